    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; TMR0 on the instruction clock, 1:1 and then with a 1:4 prescaler; its overflow flag
    bsf STATUS, RP0
    movlw 0xC8          ; T0CS clear, prescaler to the watchdog
    movwf OPTION_REG
    bcf STATUS, RP0
    movlw 0xF0
    movwf TMR0
wait:
    btfss INTCON, T0IF
    goto wait
    movf TMR0, w
    movwf 0x20
    bsf STATUS, RP0
    movlw 0xC1          ; prescaler 1:4 on TMR0
    movwf OPTION_REG
    bcf STATUS, RP0
    clrf TMR0
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    movf TMR0, w
    goto $
    end
