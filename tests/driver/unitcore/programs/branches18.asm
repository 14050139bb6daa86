    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; conditional and relative branches, rotates, swap, complement, SETF and BTG
    movlw 0x81
    movwf 0x20, A
    rlcf 0x20, f, A
    bc carried
    setf 0x21, A
carried:
    rrcf 0x20, f, A
    bnc nocarry
    btg 0x22, 3, A
nocarry:
    rlncf 0x20, w, A
    bn negative
    bra done
negative:
    rrncf WREG, w, A
    swapf WREG, w, A
    comf WREG, w, A
    bz done
    bnz notzero
notzero:
    movlw 0x7F
    addlw 1
    bov overflow
    bra done
overflow:
    bnov done
    bnn done
    movwf 0x23, A
    andlw 0
    bz done
    btg 0x22, 0, A
done:
    movf 0x20, w, A
    iorlw 0x0F
    xorlw 0x55
    andwf 0x20, w, A
    iorwf 0x21, f, A
    xorwf 0x22, f, A
    goto $
    end
