    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; computed gotos into a RETLW table, through PCLATH
    clrf 0x20
    clrf 0x21
next:
    movf 0x20, w
    call table
    addwf 0x21, f
    incf 0x20, f
    movlw 4
    subwf 0x20, w
    btfss STATUS, Z
    goto next
    movlw HIGH jumps
    movwf PCLATH
    movlw 2
    addwf PCL, f
jumps:
    goto $
    goto $
    movlw 0x99
    movwf 0x22
    goto $
    org 0x120
table:
    movwf 0x23
    movlw HIGH table
    movwf PCLATH
    movf 0x23, w
    addwf PCL, f
    retlw 0x01
    retlw 0x02
    retlw 0x04
    retlw 0x08
    end
