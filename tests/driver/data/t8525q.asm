; A PIC18F8525 program whose configuration bytes are raw data from 0x300000: byte 1 has the
; low nibble 6, which the part takes in two writes.
        processor 18f8525
        radix   hex
        errorlevel -220

        org     0
        goto    start
        org     0x40
start:
        movlw   0x3C
        movwf   0x20, 0
        bra     start

        org     0x300000
        db      0xFF, 0x26, 0xFE, 0x1E, 0x83, 0x00, 0x81, 0x00
        db      0x0F, 0xC0, 0x0F, 0xE0
        end
