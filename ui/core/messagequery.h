// The question box's button byte: which box a set of wanted buttons gives, and the answer
// number of the button that closed it. The box itself is shown in ui/messagequery.h.
#pragma once

#include <cstdint>

namespace qvx {

// Bits of the button byte.
inline constexpr std::uint8_t kQueryOk = 1;
inline constexpr std::uint8_t kQueryCancel = 2;
inline constexpr std::uint8_t kQueryNo = 4;
inline constexpr std::uint8_t kQueryYes = 8;

// The buttons of the box shown for `buttons`, in the same bits: OK/Cancel, OK, Yes/No/Cancel,
// Yes/No, else OK, the first rule that matches winning (13 is a plain OK box).
std::uint8_t queryBoxButtons(std::uint8_t buttons);
// The answer for the button that closed the box (one bit, or 0 when none did): 0 OK,
// 1 Cancel, 2 No, 3 Yes, 4 any other close.
std::uint8_t queryAnswer(std::uint8_t pressed);

} // namespace qvx
