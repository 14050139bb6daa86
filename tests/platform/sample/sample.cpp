// A library for the dynamic-library tests: one exported function and one exported number.
extern "C" {

__attribute__((visibility("default"))) int sample_answer()
{
    return 42;
}

__attribute__((visibility("default"))) int sample_number = 7;
}
