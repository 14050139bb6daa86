    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; banked and access-bank operands, MOVLB, MOVFF across banks and into SFRs
    movlb 2
    movlw 0x21
    movwf 0x10, BANKED      ; 0x210
    movlb 5
    movlw 0x52
    movwf 0xF0, BANKED      ; 0x5F0
    movff 0x210, 0x3A0
    movff 0x5F0, 0x060
    movlb 3
    incf 0xA0, f, BANKED    ; 0x3A0
    movf 0x60, w, A         ; access 0x060
    movwf 0xF3, A           ; access 0xFF3, PRODL
    movff 0x3A0, TBLPTRL
    movff BSR, 0x061
    movlb 0
    addwf 0x61, f, BANKED
    goto $
    end
