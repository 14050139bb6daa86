/* Defines one macro, LED, and declares no functions or types. */
#define LED 1
