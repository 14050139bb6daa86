// Calling an export that ends in ErrBuf and ErrLen through the loaded driver, and the progress
// a firmware update reports, for the tests of the exports that work on the unit itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/driver/support/driverlibrary.h"

namespace qvx::test {

// The export bound by name with the arguments before ErrBuf; ErrBuf starts as kUntouched.
template <class Function, class... Arguments>
DriverLibrary::Answer callExport(const DriverLibrary &driver, const char *name,
                                 Arguments... arguments)
{
    const auto function = driver.bind<Function>(name);
    if (!function)
        return {false, std::string("no export ") + name};
    auto error = shortString(DriverLibrary::kUntouched);
    const bool result = function(arguments..., error.data(), 255) != 0;
    return {result, fromShortString(error)};
}

struct ProgressEvent {
    std::int32_t percent;
    std::string text;
};
std::vector<ProgressEvent> &progressEvents();
// What recordingProgress answers: 1 goes on, 0 asks to stop.
std::uint8_t &progressAnswer();
std::uint8_t recordingProgress(std::int32_t percent, std::int32_t canCancel,
                               const std::uint8_t *text);

} // namespace qvx::test
