/* Provides an empty main function and includes no header file. */
void main(void)
{
}
