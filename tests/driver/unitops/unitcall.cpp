#include "tests/driver/unitops/unitcall.h"

namespace qvx::test {

std::vector<ProgressEvent> &progressEvents()
{
    static std::vector<ProgressEvent> events;
    return events;
}

std::uint8_t recordingProgress(std::int32_t percent, std::int32_t, const std::uint8_t *text)
{
    progressEvents().push_back({percent, fromShortString(text)});
    return 1;
}

} // namespace qvx::test
