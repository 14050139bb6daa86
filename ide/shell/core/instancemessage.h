// The message a second copy of the IDE sends to a running one: its parameter texts, and whether
// the receiver should come to the front. One message per connection, as bytes:
//
//     offset  size  field
//     0       4     "QVXH"
//     4       2     version (1), little-endian
//     6       2     flags: bit 0 = come to the front; other bits 0
//     8       4     number of texts
//     12      4     length of the rest (the texts)
//     16      ...   each text: its length (4 bytes) and its bytes
//
// A receiver reads the 16-byte head first and knows from it how much follows; a message that is
// malformed, or larger than the bounds below, is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace qvx {

inline constexpr std::size_t kHandOverHeadSize = 16;
inline constexpr std::size_t kHandOverMaxBody = 1024 * 1024;
inline constexpr std::uint32_t kHandOverMaxTexts = 1000;
inline constexpr std::uint16_t kHandOverVersion = 1;

struct HandOver {
    bool ComeToFront = false;
    std::vector<std::string> Texts;
    friend bool operator==(const HandOver &, const HandOver &) = default;
};

// The message's bytes; a hand-over beyond the bounds is an error (nothing is sent then).
Result<std::string> EncodeHandOver(const HandOver &handOver);

// How far the bytes received so far go.
enum class FrameState { Incomplete, Complete, Invalid };
struct FrameCheck {
    FrameState State = FrameState::Incomplete;
    std::size_t Size = 0; // the whole message's size once the head is in
};
// Looks at the bytes received on one connection: Invalid as soon as the head is wrong or
// promises more than the bounds allow, or bytes follow the message.
FrameCheck CheckHandOverFrame(std::string_view received);

// Reads one whole message; the error says what is wrong with it.
Result<HandOver> DecodeHandOver(std::string_view message);

} // namespace qvx
