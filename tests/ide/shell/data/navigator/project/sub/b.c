/* Defines b with an empty body, matching b.h's prototype. */
void b(void)
{
}
