    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; 16-bit sums and differences with carries and digit carries
    movlw 0xF8
    movwf 0x20
    movlw 0x01
    movwf 0x21
    movlw 0x0C
    addwf 0x20, f
    btfsc STATUS, C
    incf 0x21, f
    movlw 0x3A
    subwf 0x20, f
    btfss STATUS, C
    decf 0x21, f
    movlw 0x05
    sublw 0x03
    movwf 0x22
    addlw 0x0F
    movwf 0x23
    movlw 0x80
    addwf 0x23, w
    movwf 0x24
    clrw
    sublw 0
    clrf 0x25
    decf 0x25, f
    incf 0x25, f
    movf 0x25, f
    addlw 0x09
    addlw 0x07
    goto $
    end
