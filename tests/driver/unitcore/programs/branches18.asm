    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; every conditional branch taken and not taken, relative branches, rotates, swap,
    ; complement, SETF and BTG
    movlw 0x81
    movwf 0x20, A
    rlcf 0x20, f, A         ; 0x02, C
    bnc $+4                 ; not taken
    bc carried              ; taken
    setf 0x21, A
carried:
    rrcf 0x20, f, A         ; 0x81, no C
    bc $+4                  ; not taken
    bnc nocarry             ; taken
    btg 0x22, 3, A
nocarry:
    rlncf 0x20, w, A        ; 0x03, not negative
    bn $+4                  ; not taken
    bnn positive            ; taken
    bra $
positive:
    rrncf WREG, w, A        ; 0x81, negative
    bnn $+4                 ; not taken
    bn negative             ; taken
    bra $
negative:
    swapf WREG, w, A        ; 0x18
    comf WREG, w, A         ; 0xE7
    bz $+4                  ; not taken
    bnz notzero             ; taken
    bra $
notzero:
    movlw 0x7F
    addlw 1                 ; overflow
    bnov $+4                ; not taken
    bov overflow            ; taken
    bra $
overflow:
    setf 0x21, A
    btg 0x22, 3, A
    btg 0x22, 0, A
    andlw 0
    bnz $+4                 ; not taken
    bz zero                 ; taken
    bra $
zero:
    addlw 1                 ; no overflow
    bov $+4                 ; not taken
    bnov done               ; taken
    bra $
done:
    movf 0x20, w, A
    iorlw 0x0F
    xorlw 0x55
    andwf 0x20, w, A
    iorwf 0x21, f, A
    xorwf 0x22, f, A
    comf 0x22, f, A
    swapf 0x22, f, A
    rrncf 0x22, f, A
    goto $
    end
