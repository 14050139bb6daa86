; A PIC18F8525 program for microprocessor mode: configuration byte 4 (raw data at 0x300004)
; has the mode bits 10.
        processor 18f8525
        radix   hex
        errorlevel -220

        org     0
        goto    start
        org     0x40
start:
        clrf    0x21, 0
        bra     start

        org     0x300000
        db      0xFF, 0x22, 0xFE, 0x1E, 0x82, 0x00, 0x81, 0x00
        db      0x0F, 0xC0, 0x0F, 0xE0

        org     0xF00000
        de      0x5A, 0xA5
        end
