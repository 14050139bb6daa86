    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; calls, returns and RETLW, nested three deep
    clrf 0x20
    call one
    movwf 0x21
    call three
    movwf 0x22
    goto $
one:
    incf 0x20, f
    call two
    incf 0x20, f
    return
two:
    incf 0x20, f
    call three
    addwf 0x20, f
    return
three:
    retlw 0x10
    end
