/*
 * Keeps the progress events and the answer in function statics, because the callback is a plain
 * function with no object to store them in.
 */
#include "tests/driver/unitops/unitcall.h"

namespace qvx::test {

std::vector<ProgressEvent> &progressEvents()
{
    static std::vector<ProgressEvent> events;
    return events;
}

std::uint8_t &progressAnswer()
{
    static std::uint8_t answer = 1;
    return answer;
}

std::uint8_t recordingProgress(std::int32_t percent, std::int32_t, const std::uint8_t *text)
{
    progressEvents().push_back({percent, fromShortString(text)});
    return progressAnswer();
}

} // namespace qvx::test
