// The stay-up word of a compile: what the compile window does once the engine has answered.
// Bits 0x80 and 0x40 hold it after a good and after a failed compile, 0x20 closes it by timer
// after the seconds in bits 8-15, and 0x80 with 0x40 open it pinned.
#pragma once

#include <cstdint>

namespace qvx {

using StayUpWord = std::uint16_t;

inline constexpr StayUpWord kHoldAfterSuccess = 0x80;
inline constexpr StayUpWord kHoldAfterErrors = 0x40;
inline constexpr StayUpWord kCloseByTimer = 0x20;
inline constexpr StayUpWord kStartPinned = kHoldAfterSuccess | kHoldAfterErrors;
// A low byte of exactly this value skips the timer after a failed compile.
inline constexpr StayUpWord kTimedOnly = kHoldAfterSuccess | kCloseByTimer;

// Both 0x80 and 0x40: the window opens with its pin in the pinned look.
constexpr bool startsPinned(StayUpWord word)
{
    return (word & kStartPinned) == kStartPinned;
}

// The seconds of the close-by-timer.
constexpr int timerSeconds(StayUpWord word)
{
    return word >> 8;
}

struct StayUpPlan {
    bool waitForUser = false;  // hold until the user reacts; then bit 0x20 is cleared
    bool closeByTimer = false; // then wait timerSeconds before hiding
    int timerSeconds = 0;
    bool hideAtOnce = true;       // no timer: the window goes as soon as any hold has ended
    StayUpWord remainingWord = 0; // the word after the hold (a hold clears bit 0x20)
};

// What happens after the engine's answer, given the pin's look when the answer came.
StayUpPlan planStayUp(StayUpWord word, bool hadError, bool pinned);

} // namespace qvx
