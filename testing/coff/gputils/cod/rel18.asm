; A PIC18F452 program assembled into an object and linked by gplink: the linked COD file has a
; second directory for the config bytes above 64K, with line records of its own.
        list    p=18f452
#include <p18f452.inc>
        config  OSC=HS, WDT=OFF, LVP=OFF

        udata
count   res 1

rstvec  code    0x0000
        goto    start

main    code
start   clrf    count
loop    incf    count, F
        bra     loop
        end
