// A shared library under a driver's file name that is no driver at all.
extern "C" __attribute__((visibility("default"))) int NOT_A_DRIVER(void)
{
    return 0;
}
