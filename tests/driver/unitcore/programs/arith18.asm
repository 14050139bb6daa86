    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; 16-bit sums and differences with carries; overflow, negative and digit carry
    movlw 0xF8
    movwf 0x20, A
    movlw 0x01
    movwf 0x21, A
    movlw 0x0C
    addwf 0x20, f, A
    movlw 0
    addwfc 0x21, f, A
    movlw 0x3A
    subwf 0x20, f, A
    movlw 0
    subwfb 0x21, f, A
    movlw 0x7F
    addlw 1
    sublw 0x10
    negf 0x21, A
    movlw 0x05
    subfwb 0x20, w, A
    incf 0x22, f, A
    decf 0x22, f, A
    decf 0x22, f, A
    movlw 0x38
    addlw 0x45
    daw
    movlw 0x99
    addlw 0x01
    daw
    movlw 0x12
    mullw 0x34
    movlw 0x0F
    mulwf 0x20, A
    goto $
    end
