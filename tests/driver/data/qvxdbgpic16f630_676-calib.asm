; The oscillator calibration program of the PIC16F630 and PIC16F676: it takes the factory
; calibration word and then runs a fixed loop whose speed the unit measures.
        processor 16f676
        include <p16f676.inc>

        __config _CP_OFF & _CPD_OFF & _BODEN_OFF & _MCLRE_OFF & _PWRTE_ON & _WDT_OFF & _INTRC_OSC_NOCLKOUT

        org     0
start:
        bsf     STATUS, RP0
        call    0x3FF
        movwf   OSCCAL
        bcf     STATUS, RP0
loop:
        goto    loop
        end
