/* Keypad scanner written with braces at the ends of lines. */
#include "keypad.h"

static int last_key = -1;

int keypad_scan(void) {
  int row, col;
  for (row = 0; row < 4; row++) {
    PORTB = ~(1 << row);
    for (col = 0; col < 4; col++) {
      if (!(PORTD & (1 << col))) {
        /* A key still held from the previous scan gives -1; row 1, column 2 is code 6. */
        if (last_key == row * 4 + col) {
          return -1;
        } else {
          last_key = row * 4 + col;
          return last_key;
        }
      }
    }
  }
  /* With no key down the memory is cleared, so the same key can be reported again. */
  last_key = -1;
  return -1;
}

void keypad_wait(void) {
  do {
    delay_ms(10);
  } while (keypad_scan() < 0);
}

static const struct { int key; char ch; } map[] = { { 0, '1' }, { 1, '2' } };
