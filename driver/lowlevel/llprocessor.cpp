/*
 * Runs the numbered link commands that Execute receives, each with its parameters as text.
 * Commands 0 to 3 go to the build variant, since they hand over, replace, open or close the
 * transport and so must work when the driver holds none. The later ones need a transport in the
 * driver's context and send a packet, collect raw bytes, acknowledge, reset or purge. Detached
 * carries the transport from a detach to the next attach. Bad numbers in the parameters leave
 * Execute as std::invalid_argument, not as false with a text.
 */
#include "driver/lowlevel/llprocessor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "driver/link/packet.h"
#include "driver/link/qvxll.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kInternalError = "Internal error";
constexpr std::string_view kAlreadyDetached = "A transport is already detached";
constexpr std::string_view kCannotReset = "Cannot reset: the port was not opened";
constexpr std::string_view kCannotSend = "Cannot send: the port was not opened";
constexpr std::string_view kCannotRead = "Cannot read: the port was not opened";
constexpr std::string_view kCannotPurge = "Cannot purge: the port was not opened";
constexpr std::int32_t kAnswerByteTimeoutMs = 1000;
constexpr std::int32_t kAcknowledgePauseMs = 100;
constexpr std::uint8_t kCommandMask = 0x7F;

enum Command : std::uint8_t {
    kDetach = 0,
    kAttach = 1,
    kOpen = 2,
    kClose = 3,
    kReset = 4,
    kSendAndRead = 5,
    kSend = 6,
    kReadAndAcknowledge = 7,
    kRead = 8,
    kAcknowledge = 9,
    kPurge = 10,
};

// Accepts a whole decimal number between optional blanks: " 42 " gives 42, while "", "12ab" and
// "+5" throw, because from_chars takes no plus sign and last must reach the end. Reading into 64
// bits lets a value such as 3000000000 be parsed first and then refused by the 32-bit range check.
std::int32_t decimal(std::string_view value)
{
    const std::string_view digits = trimWhitespace(value);
    std::int64_t number = 0;
    const char *end = digits.data() + digits.size();
    const auto [last, failure] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || failure != std::errc() || last != end ||
        number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("'" + std::string(value) + "' is not a valid integer value");
    return static_cast<std::int32_t>(number);
}

// Writes the packet that Params stands for: its first character the code, the rest the payload.
bool sendParamsPacket(const std::string &params, const ErrorText &error)
{
    // Without a first character there is no packet code, and substr(1) on an empty string would
    // throw std::out_of_range.
    if (params.empty()) {
        error.Write(kInternalError);
        return false;
    }
    QVXPacket packet;
    BuildPacket(packet, static_cast<std::uint8_t>(params[0]), ByteString(params.substr(1)));
    const ByteString frame = LinkFrame(packet);
    DebugLog().LogPcPacket(frame);
    CurrentTransport().WriteString(frame);
    return true;
}

// Asks for one byte at a time, so the time-out applies to each byte and not to the whole reply;
// the first empty read ends the loop. With acknowledge, a 100 ms pause follows each read, the
// empty one included, and a single acknowledge byte closes the exchange even when nothing was
// read. Three bytes with MaxChars=3 thus cost 300 ms of pauses.
std::string readLoop(const std::string &params, bool acknowledge)
{
    const ReadLoopSettings settings = ParseReadLoopSettings(params);
    std::string reply;
    while (reply.size() < settings.maxChars) {
        const ByteString byte = ReadBytes(1, settings.timeoutMs);
        if (acknowledge)
            Delay(kAcknowledgePauseMs);
        if (byte.empty())
            break;
        reply += byte;
    }
    if (acknowledge)
        CurrentTransport().WriteByte(kLinkAck);
    return reply;
}

// The text of a command that needs a transport when none exists.
std::string_view missingTransportText(std::uint8_t command)
{
    switch (command) {
    case kReset: return kCannotReset;
    case kReadAndAcknowledge:
    case kRead: return kCannotRead;
    case kPurge: return kCannotPurge;
    // Covers both packet sends and the lone acknowledge byte.
    default: return kCannotSend;
    }
}

} // namespace

// The result is a view into params, so it must not outlive that text, and it keeps its blanks:
// "TimeOut = 20" yields " 20". CR and LF each end a line, so a CR LF pair produces an empty line,
// which is skipped for having no '='.
std::optional<std::string_view> ParamValue(std::string_view params, std::string_view name)
{
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = params.size();
        const std::string_view line = params.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equalsIgnoringCase(trimWhitespace(line.substr(0, equals)), name))
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::int32_t ParamDecimal(std::string_view value)
{
    return decimal(value);
}

ReadLoopSettings ParseReadLoopSettings(const std::string &params)
{
    ReadLoopSettings settings;
    if (const auto timeout = ParamValue(params, "TimeOut"))
        settings.timeoutMs = std::max(decimal(*timeout), 0);
    if (const auto maxChars = ParamValue(params, "MaxChars")) {
        const std::int32_t count = decimal(*maxChars);
        // The sign is tested before the conversion to size_t, where -1 would become a huge count.
        // Counts of 0 and 300 both give 255; 10 stays 10.
        settings.maxChars =
            count <= 0 ? kLowLevelReplyMax : std::min<std::size_t>(count, kLowLevelReplyMax);
    }
    return settings;
}

TLLProcessor::~TLLProcessor() = default;

bool TLLProcessor::Execute(std::uint8_t command, const std::string &params, std::string &reply,
                           const ErrorText &error)
{
    reply.clear();
    const BuildVariant &variant = Variant();
    // With the top bit cleared, 0x85 runs as command 5.
    command &= kCommandMask;
    switch (command) {
    case kDetach:
        // A second detach would lose the transport detached first.
        if (Detached) {
            error.Write(kAlreadyDetached);
            return false;
        }
        variant.LowLevelDetach(Detached);
        return true;
    case kAttach:
        // The default variant moves Detached over the transport in use, which frees that one; with
        // nothing detached the driver is left without a transport.
        variant.LowLevelAttach(Detached);
        return true;
    case kOpen:
        variant.LowLevelOpen(params);
        return true;
    case kClose:
        variant.LowLevelClose();
        return true;
    default:
        break;
    }
    // Tested before the transport, so an unknown number returns false without a text whether or
    // not a transport exists.
    if (command > kPurge)
        return false;
    if (!driverContext().comms.Transport) {
        error.Write(missingTransportText(command));
        return false;
    }
    ITransport &transport = CurrentTransport();
    switch (command) {
    case kReset:
        ResetIcd();
        IdentifyUnit();
        return true;
    case kSendAndRead:
        if (!sendParamsPacket(params, error))
            return false;
        // An empty read still counts as success; the caller tells it by the empty reply.
        reply = ReadBytes(1, kAnswerByteTimeoutMs);
        return true;
    case kSend:
        return sendParamsPacket(params, error);
    case kReadAndAcknowledge:
    case kRead:
        reply = readLoop(params, command == kReadAndAcknowledge);
        return true;
    case kAcknowledge:
        transport.WriteByte(kLinkAck);
        return true;
    case kPurge:
        transport.PurgeInput();
        return true;
    default:
        return false;
    }
}

TLLProcessor &LLProcessor()
{
    return driverContext().LowLevelProcessor();
}

} // namespace qvx
