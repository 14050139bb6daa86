; A small PIC16F877A program in relocatable sections: code at the reset vector and in the
; linker's choice of page, the configuration word, and data EEPROM bytes.
        processor 16f877a
        include <p16f877a.inc>
        errorlevel -302

        __config _CP_OFF & _WDT_OFF & _HS_OSC & _LVP_OFF & _PWRTE_ON

RESET_VECTOR code 0x0000
        pagesel start
        goto    start

MAIN    code
start:
        movlw   0x55
        movwf   PORTB
        clrf    STATUS
        bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
        call    wait
        goto    start
wait:
        decfsz  0x20, f
        goto    wait
        retlw   0

EEDATA  code 0x2100
        de      0x12, 0x00, "AB"
        end
