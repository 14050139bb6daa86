; Relinking test program: CODEBASE and RAMBASE move the code and the variables.
        list    p=18f452, st=off, mm=off
BANKED  equ     1
FAST    equ     1
        errorlevel -302
        cblock  RAMBASE
count
temp
flags
        endc
        org     CODEBASE
start   movlb   RAMBASE >> 8
        movlw   0x05
        movwf   count, BANKED
        movff   count, temp
        clrf    flags, BANKED
loop    decfsz  count, f, BANKED
        bra     loop
        btfsc   flags, 0, BANKED
        bz      start
        rcall   delay
        call    delay, 0
#if CHANGED
        incf    temp, f, BANKED
#else
        decf    temp, f, BANKED
#endif
        goto    start
delay   movlb   RAMBASE >> 8
        movf    temp, w, BANKED
        retfie  FAST
        end
