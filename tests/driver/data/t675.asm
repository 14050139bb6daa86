; A PIC12F675 program that loads the factory oscillator calibration from the last program
; word, as the calibration tests need; its configuration word keeps the band-gap bits set.
        processor 12f675
        include <p12f675.inc>

        __config _CP_OFF & _CPD_OFF & _BODEN_OFF & _MCLRE_OFF & _PWRTE_ON & _WDT_OFF & _INTRC_OSC_NOCLKOUT

        org     0
start:
        bsf     STATUS, RP0
        call    0x3FF
        movwf   OSCCAL
        clrf    TRISIO
        bcf     STATUS, RP0
loop:
        bsf     GPIO, 0
        bcf     GPIO, 0
        goto    loop

        org     0x2100
        de      0x5A, 0xA5
        end
