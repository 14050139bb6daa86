/*
 * Turns a HandOver into one framed byte message and back. The sender calls EncodeHandOver; the
 * receiver passes everything received so far to CheckHandOverFrame until it reports Complete, then
 * gives the same bytes to DecodeHandOver. Both receiving functions go through readHead, so they
 * apply the same version, flag and size limits. A change to the layout must be made in the encoder
 * and in readHead together.
 */
#include "ide/shell/core/instancemessage.h"

#include <algorithm>

namespace qvx {

namespace {

constexpr std::string_view kMagic = "QVXH";
constexpr std::uint16_t kComeToFront = 1;

void putLe(std::string &out, std::uint32_t value, int bytes)
{
    // Shifting keeps the layout independent of the machine's byte order: 1000 in 4 bytes becomes
    // E8 03 00 00.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller has checked that bytes bytes are there.
std::uint32_t getLe(std::string_view in, std::size_t offset, int bytes)
{
    std::uint32_t value = 0;
    // The highest byte is taken first. Without the unsigned cast, a byte of 0x80 or more could be
    // sign-extended and spoil the bits above it.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[offset + static_cast<std::size_t>(i)]);
    return value;
}

struct Head {
    std::uint16_t flags;
    std::uint32_t count;
    std::uint32_t bodySize;
};

// Needs at least kHandOverHeadSize bytes; both callers test that first.
Result<Head> readHead(std::string_view bytes)
{
    if (bytes.substr(0, 4) != kMagic)
        return Error("hand-over message: not a message of this program");
    if (getLe(bytes, 4, 2) != kHandOverVersion)
        return Error("hand-over message: version " + std::to_string(getLe(bytes, 4, 2)) +
                     " is not known");
    const Head head{static_cast<std::uint16_t>(getLe(bytes, 6, 2)), getLe(bytes, 8, 4),
                    getLe(bytes, 12, 4)};
    // Any bit other than bit 0 is refused, so flags of 2 or 3 fail.
    if (head.flags & ~kComeToFront)
        return Error("hand-over message: unknown flags");
    if (head.count > kHandOverMaxTexts)
        return Error("hand-over message: " + std::to_string(head.count) + " texts (at most " +
                     std::to_string(kHandOverMaxTexts) + ")");
    if (head.bodySize > kHandOverMaxBody)
        return Error("hand-over message: " + std::to_string(head.bodySize) + " bytes (at most " +
                     std::to_string(kHandOverMaxBody) + ")");
    return head;
}

} // namespace

Result<std::string> EncodeHandOver(const HandOver &handOver)
{
    if (handOver.Texts.size() > kHandOverMaxTexts)
        return Error("hand-over: too many texts");
    std::string body;
    for (const std::string &text : handOver.Texts) {
        // The test below keeps body within the limit, so this subtraction cannot wrap; testing
        // room < 4 first protects room - 4 in the same way. A single text can have at most 1048572
        // bytes, as its length field takes 4.
        const std::size_t room = kHandOverMaxBody - body.size();
        if (room < 4 || text.size() > room - 4)
            return Error("hand-over: texts too long");
        putLe(body, static_cast<std::uint32_t>(text.size()), 4);
        body += text;
    }
    // The head fields take 4 + 2 + 2 + 4 + 4 = 16 bytes, which must stay equal to
    // kHandOverHeadSize. Texts "ab" and "" make a body of 6 + 4 = 10 bytes, a message of 26.
    std::string message(kMagic);
    putLe(message, kHandOverVersion, 2);
    putLe(message, handOver.ComeToFront ? kComeToFront : 0, 2);
    putLe(message, static_cast<std::uint32_t>(handOver.Texts.size()), 4);
    putLe(message, static_cast<std::uint32_t>(body.size()), 4);
    return message + body;
}

FrameCheck CheckHandOverFrame(std::string_view received)
{
    if (received.size() < kHandOverHeadSize) {
        // A wrong start is known before the head is complete.
        const std::size_t known = std::min(received.size(), kMagic.size());
        // "QV" may still become a valid head and is Incomplete, as is an empty input; "QX" is
        // Invalid at once.
        if (received.substr(0, known) != kMagic.substr(0, known))
            return {FrameState::Invalid, 0};
        return {FrameState::Incomplete, 0};
    }
    const auto head = readHead(received);
    if (!head)
        return {FrameState::Invalid, 0};
    const std::size_t size = kHandOverHeadSize + head->bodySize;
    if (received.size() < size)
        return {FrameState::Incomplete, size};
    if (received.size() > size)
        return {FrameState::Invalid, size};
    // Complete speaks for the head and the total length only. The lengths of the single texts are
    // checked in DecodeHandOver, which can still fail.
    return {FrameState::Complete, size};
}

Result<HandOver> DecodeHandOver(std::string_view message)
{
    if (message.size() < kHandOverHeadSize)
        return Error("hand-over message: " + std::to_string(message.size()) +
                     " bytes, shorter than its head");
    const auto head = readHead(message);
    if (!head)
        return head.error();
    std::string_view body = message.substr(kHandOverHeadSize);
    if (body.size() != head->bodySize)
        return Error("hand-over message: " + std::to_string(body.size()) +
                     " bytes follow the head, which says " + std::to_string(head->bodySize));
    HandOver handOver;
    handOver.ComeToFront = (head->flags & kComeToFront) != 0;
    // Each round takes at least 4 bytes from body or returns an error, so a count larger than the
    // body can hold ends early.
    for (std::uint32_t n = 0; n < head->count; ++n) {
        if (body.size() < 4)
            return Error("hand-over message: text " + std::to_string(n + 1) +
                         " lies beyond the end");
        const std::uint32_t size = getLe(body, 0, 4);
        body.remove_prefix(4);
        // The length is compared with what is left after its own 4 bytes. Zero is allowed and
        // gives an empty text.
        if (size > body.size())
            return Error("hand-over message: text " + std::to_string(n + 1) + " (" +
                         std::to_string(size) + " bytes) lies beyond the end");
        handOver.Texts.emplace_back(body.substr(0, size));
        body.remove_prefix(size);
    }
    // Left-over bytes mean that the count and the body length disagree, so the whole message is
    // refused.
    if (!body.empty())
        return Error("hand-over message: " + std::to_string(body.size()) +
                     " bytes after the last text");
    return handOver;
}

} // namespace qvx
