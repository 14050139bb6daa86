    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; skips: DECFSZ, INCFSZ, BTFSC, BTFSS, taken and not
    movlw 3
    movwf 0x20
    movlw 0xFE
    movwf 0x21
    clrf 0x22
down:
    incf 0x22, f
    decfsz 0x20, f
    goto down
up:
    incfsz 0x21, f
    goto up
    btfsc 0x22, 0
    bsf 0x23, 0
    btfss 0x22, 1
    bsf 0x23, 1
    btfsc 0x22, 2
    bsf 0x23, 2
    btfss 0x22, 0
    bsf 0x23, 3
    goto $
    end
