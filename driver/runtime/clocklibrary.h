// The C interface of a clock library: a shared library named by the environment variable
// QVX_CLOCK that supplies the driver's time. The simulated debugger unit exports these two so
// that it and the driver share one virtual time.
#pragma once

#include <cstdint>

extern "C" {
// Monotonic milliseconds since an arbitrary start; never goes back.
using QvxClockNowMs = std::int64_t (*)(void);
// Returns after ms milliseconds (at once for 0 or less).
using QvxClockSleepMs = void (*)(std::int64_t ms);
}

namespace qvx {

inline constexpr const char *kClockVariable = "QVX_CLOCK";
inline constexpr const char *kClockNowFunction = "qvx_clock_now_ms";
inline constexpr const char *kClockSleepFunction = "qvx_clock_sleep_ms";

} // namespace qvx
