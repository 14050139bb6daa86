    include <p18f4520.inc>
    config WDT=OFF, LVP=OFF, XINST=OFF, OSC=HS
    org 0
    ; CALL, RCALL, RETURN, RETLW, fast call and return, PUSH, POP and the TOS registers
    clrf 0x20, A
    call one
    movwf 0x21, A
    rcall three
    movlw 0x44
    movlb 1
    bsf STATUS, C, A
    call fast, FAST
    movwf 0x22, A
    push
    movlw LOW tail
    movwf TOSL, A
    movlw HIGH tail
    movwf TOSH, A
    return
tail:
    push
    pop
    movff STKPTR, 0x23
    goto $
one:
    incf 0x20, f, A
    rcall two
    incf 0x20, f, A
    return
two:
    incf 0x20, f, A
    call three
    addwf 0x20, f, A
    return
three:
    retlw 0x10
fast:
    movlw 0x99
    movlb 7
    bcf STATUS, C, A
    return FAST
    end
