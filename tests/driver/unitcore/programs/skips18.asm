    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; skips: compares, tests and counted skips, over one- and two-word instructions
    movlw 5
    movwf 0x20, A
    movlw 7
    cpfsgt 0x20, A
    incf 0x21, f, A
    cpfslt 0x20, A
    incf 0x21, f, A
    cpfseq 0x20, A
    movff 0x20, 0x22
    tstfsz 0x23, A
    goto $
    movlw 3
    movwf 0x24, A
count:
    incf 0x25, f, A
    decfsz 0x24, f, A
    bra count
    movlw 0xFE
    movwf 0x26, A
    infsnz 0x26, f, A
    incf 0x27, f, A
    infsnz 0x26, f, A
    incf 0x27, f, A
    dcfsnz 0x26, f, A
    incf 0x27, f, A
    btfss 0x27, 0, A
    goto $
    btfsc 0x27, 0, A
    movff 0x27, 0x28
    incfsz 0x26, f, A
    goto $
    goto $
    end
