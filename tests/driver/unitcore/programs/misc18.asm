    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; the rest of the set: NOP, CLRWDT, TBLWT, SUBLW/IORLW/XORLW/ANDLW, MOVWF to STATUS
    nop
    clrwdt
    movlw 0x12
    movwf TABLAT, A
    clrf TBLPTRU, A
    movlw 0x40
    movwf TBLPTRL, A
    tblwt*+
    tblwt*-
    tblwt+*
    tblwt*
    rcall handler
    movlw 0x1F
    movwf STATUS, A
    sublw 0x1F
    iorlw 0x30
    xorlw 0x0F
    andlw 0xF3
    goto $
handler:
    movlw 0x42
    return
    end
