    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; TMR0 on the instruction clock in 8-bit mode, 1:1 then 1:2, and its overflow flag
    movlw 0xF0
    movwf TMR0L, A
    movlw 0xC8              ; on, 8-bit, instruction clock, no prescaler
    movwf T0CON, A
wait:
    btfss INTCON, TMR0IF, A
    bra wait
    movff TMR0L, 0x20
    movlw 0xC0              ; prescaler 1:2
    movwf T0CON, A
    clrf TMR0L, A
    nop
    nop
    nop
    nop
    nop
    movf TMR0L, w, A
    goto $
    end
