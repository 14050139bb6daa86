    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; rotates through carry, nibble swap and the logic operations
    movlw 0x96
    movwf 0x20
    bsf STATUS, C
    rrf 0x20, f
    rrf 0x20, f
    rlf 0x20, w
    movwf 0x21
    rlf 0x21, f
    swapf 0x21, f
    comf 0x21, w
    andlw 0x3C
    iorlw 0x81
    xorlw 0xFF
    movwf 0x22
    movlw 0x0F
    andwf 0x22, f
    iorwf 0x21, f
    xorwf 0x20, w
    xorwf 0x20, w
    xorlw 0
    clrf 0x23
    bsf 0x23, 7
    bcf 0x23, 7
    clrw
    goto $
    end
