; A PIC16F877A program in absolute mode: gpasm writes its COD file and listing itself, with a
; memory map of several ranges, the config word in a second code page and long symbols.
        list    p=16f877a
#include <p16f877a.inc>
        __config _CP_OFF & _WDT_OFF & _HS_OSC & _LVP_OFF
counter equ     0x20
        org     0x0000
        goto    start
        org     0x0004
        retfie
        org     0x0010
start   clrf    counter
loop    incf    counter, f
        btfss   STATUS, Z
        goto    loop
        bsf     counter, 2
        goto    start
        end
