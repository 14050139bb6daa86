/*
 * Provides an empty main function and includes the project's main.h.
 */
#include "main.h"
void main(void)
{
}
