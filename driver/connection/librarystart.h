// What a driver library's load and unload functions do, the same in both builds but for the
// build variant each installs.
#pragma once

#include <memory>

#include "driver/runtime/buildvariant.h"

namespace qvx {

// Starts the driver's units with variant as the running build's; never raises.
void StartDriverLibrary(std::unique_ptr<BuildVariant> variant) noexcept;
// Stops them in reverse order; never raises.
void StopDriverLibrary() noexcept;

} // namespace qvx
