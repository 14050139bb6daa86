; A PIC18F452 program in absolute mode: its config bytes lie above 64K, so gpasm writes a
; second directory for them.
        list    p=18f452
#include <p18f452.inc>
        config  OSC=HS, WDT=OFF, LVP=OFF
count   equ     0x20
flag    equ     0x21
        org     0x0000
        goto    start
        org     0x0008
        retfie  FAST
        org     0x0020
start   clrf    count
loop    incf    count, F
        btfss   STATUS, Z
        bra     loop
        bsf     flag, 2
        bra     start
        end
