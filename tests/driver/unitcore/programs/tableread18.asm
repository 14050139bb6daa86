    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; table reads: TBLRD*, *+, *- and +* over a bytes table, into an array
    movlw UPPER bytes
    movwf TBLPTRU, A
    movlw HIGH bytes
    movwf TBLPTRH, A
    movlw LOW bytes
    movwf TBLPTRL, A
    lfsr 0, 0x40
    movf FSR0L, f, A        ; gpsim 0.31 uses an FSR set by LFSR only once it is written
copy:
    tblrd*+
    movff TABLAT, POSTINC0
    movlw 0x46
    cpfseq FSR0L, A
    bra copy
    tblrd*-
    movff TABLAT, 0x50
    tblrd*
    movff TABLAT, 0x51
    tblrd+*
    movff TABLAT, 0x52
    clrf TBLPTRL, A
    clrf TBLPTRH, A
    tblrd*
    movff TABLAT, 0x53
    goto $
    org 0x300
bytes:
    db 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87
    end
