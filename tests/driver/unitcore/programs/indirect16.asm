    include <p16f877a.inc>
    __config _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    ; indirect addressing: FSR and INDF over banks 0/1 and, with IRP, banks 2/3
    movlw 0x30
    movwf FSR
    movlw 0x5A
    movwf INDF
    incf FSR, f
    comf INDF, f
    movlw 0xB0
    movwf FSR
    movlw 0xA5
    movwf INDF
    bsf STATUS, IRP
    movlw 0x31
    movwf INDF          ; 0x1B0
    movlw 0x20
    movwf FSR
    incf INDF, f        ; 0x120
    movf INDF, w
    bcf STATUS, IRP
    movlw 0x00
    movwf FSR
    movf INDF, w        ; INDF through INDF reads 0
    movlw 0x03
    movwf FSR
    movf INDF, w        ; STATUS through INDF
    goto $
    end
