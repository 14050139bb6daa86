    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; banks 0-3 through RP0/RP1, SFR mirrors and the common RAM seen from every bank
    movlw 0x11
    movwf 0x20
    bsf STATUS, RP0
    movlw 0x22
    movwf 0x20          ; 0xA0
    movlw 0x0F
    movwf TRISB         ; 0x86, also 0x186
    movlw 0x77
    movwf 0x70          ; 0xF0 is 0x70
    bsf STATUS, RP1
    movlw 0x33
    movwf 0x20          ; 0x1A0
    movf 0x70, w        ; 0x1F0 is 0x70
    movwf 0x21          ; 0x1A1
    movf 0x06, w        ; TRISB again through 0x186
    movwf 0x22
    bcf STATUS, RP0
    movlw 0x44
    movwf 0x20          ; 0x120
    movwf 0x06          ; PORTB through 0x106
    movf 0x0A, w        ; PCLATH mirror
    bcf STATUS, RP1
    movf 0x20, w
    addwf 0x70, f
    goto $
    end
