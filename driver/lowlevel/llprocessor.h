// The low-level commands an outside tool drives the link with while the driver stays loaded:
// handing the transport out and back, raw packets, raw reads with a time-out, acknowledge
// bytes, a unit reset and an input purge. One processor per loaded driver, in its context.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/connection/commandframe.h"
#include "driver/runtime/itransport.h"

namespace qvx {

// The longest reply: a short string's.
inline constexpr std::size_t kLowLevelReplyMax = 255;

class TLLProcessor {
public:
    TLLProcessor() = default;
    ~TLLProcessor(); // frees a transport still detached
    TLLProcessor(const TLLProcessor &) = delete;
    TLLProcessor &operator=(const TLLProcessor &) = delete;

    // Runs the command (its top bit ignored); reply gets the bytes read. False for an unknown
    // command (no text) and for a failure (its text in error).
    bool Execute(std::uint8_t command, const std::string &params, std::string &reply,
                 const ErrorText &error);

    // The transport handed out by command 0; none when nothing is detached.
    std::unique_ptr<ITransport> Detached;
};

// The running driver's processor, created on first use.
TLLProcessor &LLProcessor();

// The read loop's settings from "name=value" lines, names without regard to case: TimeOut
// (500 when absent, a negative one counts as 0) and MaxChars (none or 0: up to 255, capped
// at 255). A value that is no decimal number raises std::invalid_argument.
struct ReadLoopSettings {
    std::int32_t timeoutMs = 500;
    std::size_t maxChars = kLowLevelReplyMax;
};
ReadLoopSettings ParseReadLoopSettings(const std::string &params);

// The value of the first "name=value" line of params whose name matches without regard to
// case; none when no line names it.
std::optional<std::string_view> ParamValue(std::string_view params, std::string_view name);
// A parameter's value as a decimal number; std::invalid_argument when it is none.
std::int32_t ParamDecimal(std::string_view value);

} // namespace qvx
