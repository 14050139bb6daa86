; A PIC16F877A program whose code spans two pages: a lookup table, a routine in page 1 and
; global labels, so that the linked file holds several code sections and symbols.
        list    p=16f877a
#include <p16f877a.inc>

        udata
index   res 1
value   res 1

        global  lookup, index, value

reset   code    0x0000
        pagesel start
        goto    start

main    code
start
        clrf    index
next
        movf    index, w
        pagesel lookup
        call    lookup
        pagesel next
        movwf   value
        incf    index, f
        movlw   0x08
        subwf   index, w
        btfss   STATUS, Z
        goto    next
        goto    $

page1   code    0x0800
lookup
        addwf   PCL, f
        retlw   0x01
        retlw   0x02
        retlw   0x04
        retlw   0x08
        retlw   0x10
        retlw   0x20
        retlw   0x40
        retlw   0x80
        end
