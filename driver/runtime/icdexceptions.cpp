/*
 * Builds the text of the no-answer exception from the bytes the link received. The EICDQVXNoRsp
 * constructor gathers them from the transport and RxLog while its base is being initialized, so
 * the waiting is over before the exception is thrown. noResponseMessage only formats what it is
 * given.
 */
#include "driver/runtime/icdexceptions.h"

#include "driver/runtime/comms.h"
#include "platform/textkit.h"
#include "driver/runtime/itransport.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// More waiting bytes than this are cut off and marked with "...".
constexpr int kMaxDrained = 201;

ByteString drain(ITransport *transport, bool &cut)
{
    ByteString drained;
    cut = false;
    if (!transport)
        return drained;
    while (transport->CharReady()) {
        drained += static_cast<char>(transport->ReadByte());
        if (static_cast<int>(drained.size()) >= kMaxDrained) {
            cut = true;
            break;
        }
    }
    return drained;
}

std::string buildNoResponseMessage(const std::string &message, ITransport *transport)
{
    Delay(100); // let the rest of a late answer arrive
    bool cut = false;
    const ByteString drained = drain(transport, cut);
    // Taking the log, not just reading it, keeps these bytes out of the next failure's message.
    return noResponseMessage(message, TakeRxLog(), drained, cut);
}

void appendPairs(std::string &text, std::string_view bytes)
{
    for (const char byte : bytes) {
        // Without the cast, a signed char holding 0xFF would widen to FFFFFFFF instead of giving
        // FF.
        appendHex(text, static_cast<std::uint8_t>(byte), 2);
        text += ' ';
    }
}

} // namespace

std::string noResponseMessage(const std::string &message, std::string_view received,
                              std::string_view drained, bool cut)
{
    std::string pairs;
    // Each byte takes three characters: two digits and a space.
    pairs.reserve(3 * (received.size() + drained.size()) + texts::kDataCut.size());
    appendPairs(pairs, received);
    appendPairs(pairs, drained);
    if (cut)
        pairs += texts::kDataCut;
    // Bytes 0A and FF give "0A FF " before this loop and "0A FF" after it.
    while (!pairs.empty() && pairs.back() == ' ')
        pairs.pop_back();
    if (pairs.empty())
        return message;
    std::string text = message;
    text += texts::kDataInBuffer;
    text += pairs;
    return text;
}

EICDQVXNoRsp::EICDQVXNoRsp(const std::string &message, ITransport *transport)
    : EICDQVXLinkLevel(buildNoResponseMessage(message, transport))
{
}

} // namespace qvx
