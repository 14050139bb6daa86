// libFuzzer entry point of one target, named by QVX_FUZZ_ENTRY; built only by tools/fuzz with
// clang.
#include "tests/fuzz/targets/fuzztargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return qvx::fuzz::QVX_FUZZ_ENTRY(data, size);
}
