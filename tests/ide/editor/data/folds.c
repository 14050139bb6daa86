/* folds.c: the fold regions of the C editor's region definitions.
   A brace in a block comment { opens nothing. */
#include <16F877A.h>

#region Setup
void setup(void)
{
    int i;              // a brace in a line comment: {
    for (i = 0; i < 8; i++) { /* count up */
        if (i == 4) {
            output_high(PIN_B0);
        }
    }
}
#endregion

namespace motor
{
    int speed;          /* a brace } in a one-line comment */
    public {
        void start(void) { speed = 1; }
        void stop(void)
        {
            speed = 0;
        }
    }
    private {
        int limit;
    }
}

namespace sensors {
    /* a comment
       spanning lines { with a brace
    */
    int level;
}

#region Main
void main(void)
{
    setup();
    while (TRUE) {
        delay_ms(10);
    }
}
#endregion
