/*
 * Turns packets and failed calls into plain text that tests can compare, a packet as spaced
 * upper-case hex pairs.
 */
#include "tests/driver/support/commandtrace.h"

#include "driver/runtime/icdexceptions.h"

namespace qvx::test {

std::string packetPairs(std::uint8_t code, const ByteString &payload)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text{kDigits[code >> 4], kDigits[code & 0xF]};
    if (!payload.empty())
        text += " :";
    for (const char byte : payload) {
        text += ' ';
        // Where char is signed, a byte such as 0xA8 would otherwise index kDigits with a negative
        // number.
        text += kDigits[static_cast<std::uint8_t>(byte) >> 4];
        text += kDigits[static_cast<std::uint8_t>(byte) & 0xF];
    }
    return text;
}

std::string messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EICDException &error) {
        return error.Message();
    }
    return {};
}

} // namespace qvx::test
