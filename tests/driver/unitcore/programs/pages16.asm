    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; gotos and calls into another program page through PCLATH
    movlw HIGH far
    movwf PCLATH
    call far
    clrf PCLATH
    movwf 0x20
    movlw HIGH farjump
    movwf PCLATH
    goto farjump
back:
    incf 0x21, f
    goto $
    org 0x0900
far:
    incf 0x22, f
    retlw 0x5C
farjump:
    movlw 0x0
    movwf PCLATH
    goto back
    end
