; A PIC12F509 program for an INHX8M file; its configuration word sits at the top of program
; memory's address space (byte address 0x1FFE).
        processor 12f509
        include <p12f509.inc>

        __config _MCLRE_OFF & _CP_OFF & _WDT_OFF & _IntRC_OSC

        org     0
start:
        movwf   OSCCAL
        movlw   0x0F
        tris    GPIO
loop:
        bsf     GPIO, 1
        nop
        bcf     GPIO, 1
        goto    loop
        end
