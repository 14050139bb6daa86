    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; computed gotos: a jump table through PCL with PCLATH, and a RETLW table
    clrf 0x20, A
    clrf 0x21, A
next:
    movf 0x20, w, A
    rcall table
    addwf 0x21, f, A
    incf 0x20, f, A
    movlw 4
    cpfseq 0x20, A
    bra next
    movlw 2
    rcall jump
    movwf 0x22, A
    goto $
    org 0x200
table:
    movwf 0x24, A
    movlw HIGH table        ; gpsim 0.31 does not load PCLATH when PCL is read
    movwf PCLATH, A
    rlncf 0x24, w, A
    addwf PCL, f, A
    retlw 0x01
    retlw 0x02
    retlw 0x04
    retlw 0x08
jump:
    movwf 0x23, A
    movlw HIGH jumps
    movwf PCLATH, A
    rlncf 0x23, w, A
    rlncf WREG, w, A
    addlw LOW jumps
    movwf PCL, A
jumps:
    goto away
    retlw 0x31
    goto away
away:
    retlw 0x32
    end
