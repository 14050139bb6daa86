/*
 * Reduces a button mask to a supported box and maps the pressed button to its answer number.
 */
#include "ui/core/messagequery.h"

#include <array>

namespace qvx {

namespace {

bool all(std::uint8_t buttons, std::uint8_t wanted)
{
    // Extra bits do not matter, so the order of the tests below decides.
    return (buttons & wanted) == wanted;
}

} // namespace

std::uint8_t queryBoxButtons(std::uint8_t buttons)
{
    if (all(buttons, kQueryOk | kQueryCancel))
        return kQueryOk | kQueryCancel;
    if (all(buttons, kQueryOk))
        return kQueryOk;
    if (all(buttons, kQueryYes | kQueryNo | kQueryCancel))
        return kQueryYes | kQueryNo | kQueryCancel;
    if (all(buttons, kQueryYes | kQueryNo))
        return kQueryYes | kQueryNo;
    // Incomplete sets end here: Cancel with No (6) gives a plain OK box.
    return kQueryOk;
}

std::uint8_t queryAnswer(std::uint8_t pressed)
{
    // The answer is the bit's position.
    constexpr std::array<std::uint8_t, 4> kBits{kQueryOk, kQueryCancel, kQueryNo, kQueryYes};
    // Needs an exact match, so 0 or a combination such as 3 gives 4.
    for (std::uint8_t answer = 0; answer < kBits.size(); ++answer) {
        if (pressed == kBits[answer])
            return answer;
    }
    return 4;
}

} // namespace qvx
