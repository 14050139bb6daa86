    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; a loop over an array: fill 0x40-0x47 with 7n+200, then sum it into 16 bits
    movlw 0x40
    movwf FSR
    movlw D'200'
    movwf 0x30
store:
    movf 0x30, w
    movwf INDF
    movlw 7
    addwf 0x30, f
    incf FSR, f
    movlw 0x48
    subwf FSR, w
    btfss STATUS, Z
    goto store
    clrf 0x31
    clrf 0x32
    movlw 0x40
    movwf FSR
sum:
    movf INDF, w
    addwf 0x31, f
    btfsc STATUS, C
    incf 0x32, f
    incf FSR, f
    btfss FSR, 3
    goto sum
    goto $
    end
