    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    errorlevel -224
    org 0
    ; the rest of the set: NOP, CLRWDT, OPTION, TRIS and CLRW
    nop
    clrwdt
    movlw 0xD7
    option
    movlw 0x0F
    tris PORTB
    call handler
    clrw
    goto $
handler:
    movlw 0x42
    return
    end
