; A J-series PIC18 program: its configuration lies in the last 8 bytes of program memory.
        processor 18f67j60
        include <p18f67j60.inc>
        errorlevel -302

        config  WDT = OFF, XINST = OFF, FOSC = HS, DEBUG = OFF

        org     0
        goto    start
        org     0x40
start:
        movlw   0xAA
        movwf   LATD, ACCESS
        bra     start
        end
