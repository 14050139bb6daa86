; The oscillator calibration program of the PIC12F629 and PIC12F675: it takes the factory
; calibration word and then runs a fixed loop whose speed the unit measures.
        processor 12f675
        include <p12f675.inc>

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
