    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; indirect addressing: INDF, POSTINC, POSTDEC, PREINC and PLUSW on all three FSRs
    lfsr 0, 0x100
    lfsr 1, 0x1FF
    lfsr 2, 0x300
    movf FSR0L, f, A        ; gpsim 0.31 uses an FSR set by LFSR only once it is written
    movf FSR1L, f, A
    movf FSR2L, f, A
    movlw 0x11
    movwf POSTINC0, A
    movwf POSTINC0, A
    incf INDF0, f, A
    movlw 0x22
    movwf POSTDEC1, A
    movwf PREINC1, A
    movwf INDF1, A
    movlw 3
    movwf PLUSW2, A
    movlw 0xFF
    movff PLUSW0, 0x30
    incf PREINC2, f, A
    movf POSTDEC0, w, A
    movff POSTINC0, POSTINC2
    lfsr 2, 0xFE9
    movf FSR2L, f, A
    movf INDF2, w, A        ; FSR0L through FSR2
    lfsr 1, 0xFEF
    movf FSR1L, f, A
    movf INDF1, w, A        ; INDF0 through FSR1 reads 0
    goto $
    end
