/*
 * Guarded definitions that switch an LED through one port bit and raise a byte to at least a table
 * entry.
 */
#ifndef CONFIG_H
#define CONFIG_H
#include <stdint.h>
#include "pins.h"
#define LED_PORT PORTB
#define LED_MASK (1<<3)
#define MAX(a,b) ((a)>(b)?(a):(b))
#define SWAP(a,b) do { \
  uint8_t t=(a); (a)=(b); (b)=t; \
} while (0)
#define TIMER_DEFAULTS { 1, 1000 }
typedef struct {
  uint8_t mode;
  uint16_t period;
} timer_config;
#if defined(USE_PWM)
  #define PWM_ON 1
  #include "pwm.h"
#else
  #define PWM_ON 0
#endif
static const uint8_t table[4] = { 1, 2, 4, 8 };
void led_set(int on)
{
#ifdef LED_INVERTED
  on = !on;
#endif
  if (on)
    LED_PORT |= LED_MASK;
  else
    LED_PORT &= ~LED_MASK;
}
uint8_t scale(uint8_t v)
{
   /* The low two bits pick the floor: 2 gives table[2] = 4, while 9 picks 2 and stays 9. */
   return MAX(v,table[v&3]);
}
#endif
