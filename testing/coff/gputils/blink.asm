; A PIC16F877A program assembled and linked by gputils: a reset vector, an interrupt
; routine, a main loop with a delay subroutine, variables in two banks and the config word.
        list    p=16f877a
#include <p16f877a.inc>
        __config _CP_OFF & _WDT_OFF & _HS_OSC & _LVP_OFF

        udata
counter res 1
delay1  res 1
delay2  res 1

        udata_shr
w_save  res 1

reset   code    0x0000
        pagesel start
        goto    start

isr     code    0x0004
        movwf   w_save
        bcf     PIR1, TMR1IF
        movf    w_save, w
        retfie

main    code
start
        banksel TRISB
        clrf    TRISB
        banksel PORTB
loop
        incf    counter, f
        movf    counter, w
        movwf   PORTB
        call    wait
        goto    loop

wait
        movlw   0xFF
        movwf   delay1
wait1   movlw   0x10
        movwf   delay2
wait2   decfsz  delay2, f
        goto    wait2
        decfsz  delay1, f
        goto    wait1
        return
        end
