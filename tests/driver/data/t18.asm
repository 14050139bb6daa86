; A PIC18F4520 program in relocatable sections: two-word instructions, the configuration bytes
; from 0x300000 and data EEPROM, which the linker places after a page record.
        processor 18f4520
        include <p18f4520.inc>
        errorlevel -302

        config  OSC = HS, WDT = OFF, LVP = OFF, PBADEN = OFF, DEBUG = OFF

RESET_VECTOR code 0x0000
        goto    start

HIGH_VECTOR code 0x0008
        retfie  FAST

MAIN    code
start:
        movlw   0x55
        movwf   LATB, ACCESS
        clrf    TRISB, ACCESS
        call    wait, 0
        lfsr    0, 0x123
        bra     start
wait:
        decfsz  0x20, F, ACCESS
        bra     wait
        return  0

EEDATA  code 0xF00000
        de      0x12, 0x34, "AB"
        end
