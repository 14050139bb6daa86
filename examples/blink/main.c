// Blink: toggles pin B0 of a PIC16F877A twice a second (an LED with a resistor to ground).
#include <16F877A.h>
#fuses HS, NOWDT, NOPROTECT, NOLVP
#use delay(clock=20000000)

void main()
{
    output_low(PIN_B0);
    while (TRUE) {
        output_toggle(PIN_B0);
        delay_ms(250);
    }
}
