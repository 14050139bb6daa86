    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; a loop over an array: fill 0x80-0x8F with 13n+100, then sum it into 16 bits
    lfsr 0, 0x80
    movf FSR0L, f, A        ; gpsim 0.31 uses an FSR set by LFSR only once it is written
    movlw D'100'
store:
    movwf POSTINC0, A
    addlw D'13'
    btfss FSR0L, 4, A
    bra store
    clrf 0x20, A
    clrf 0x21, A
    lfsr 1, 0x80
    movf FSR1L, f, A
sum:
    movf POSTINC1, w, A
    addwf 0x20, f, A
    movlw 0
    addwfc 0x21, f, A
    btfss FSR1L, 4, A
    bra sum
    goto $
    end
