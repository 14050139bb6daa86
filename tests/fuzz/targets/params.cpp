// The bytes as what reaches the driver from its host's side: an even first byte makes the rest
// the settings file the connection reads (PORT and BAUD_RATE), an odd one a low-level command
// (its code, a length byte and that many parameter bytes, then what the unit sends). Settings
// must map to a device index and a baud-rate code the unit knows or none; a parameter text the
// command cannot read is refused with the processor's own exception; replies fit a short string.
#include <stdexcept>
#include <string>

#include "driver/commands/qvxcommands.h"
#include "driver/connection/commandframe.h"
#include "driver/connection/connection.h"
#include "driver/lowlevel/llprocessor.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/driverstate.h"
#include "driver/runtime/icdexceptions.h"
#include "platform/inifile.h"
#include "tests/fuzz/targets/driverinput.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

// A read loop waits up to its TimeOut for each byte; an outside tool may ask for days, which
// is its own wait, not the driver's.
constexpr std::int32_t kLongestReadWaitMs = 200;

void fuzzSettings(const std::uint8_t *data, std::size_t size)
{
    const std::string file = scratchFile("zdw.ini", data, size);
    DriverState state;
    Variant().ReadPortSettings(IniFile(file), state);
    const std::int32_t index = DeviceIndexOf(state.PortSetting);
    if (index < 0 || index > 9)
        oracleFailed("a PORT value names a device index outside 0-9");
    const std::uint8_t code = BaudToCode(state.BaudSetting);
    if (code != kInvalidBaudCode && CodeToBaud(code) != state.BaudSetting)
        oracleFailed("a BAUD_RATE value maps to the code of another rate");
}

void fuzzLowLevel(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return;
    const std::uint8_t command = data[0];
    const std::size_t length = std::min<std::size_t>(data[1], size - 2);
    const std::string params(reinterpret_cast<const char *>(data) + 2, length);
    const std::string_view unit(reinterpret_cast<const char *>(data) + 2 + length, size - 2 - length);
    try {
        if (ParseReadLoopSettings(params).timeoutMs > kLongestReadWaitMs)
            return;
    } catch (const std::invalid_argument &) {
        // TimeOut or MaxChars is no number: the processor's answer, and the export's text
    }
    const DriverUnderFuzz fuzz = freshDriver();
    scheduleChunks(fuzz.transport, fuzz.clock, unit);
    TLLProcessor processor;
    std::string reply;
    std::uint8_t buffer[256] = {};
    try {
        processor.Execute(command, params, reply, ErrorText(buffer, 255));
    } catch (const EICDException &) {
    } catch (const std::invalid_argument &) {
    }
    if (reply.size() > kLowLevelReplyMax)
        oracleFailed("a low-level reply longer than a short string");
    // A detached transport goes back, so the next input finds the driver as it was.
    if (processor.Detached)
        fuzz.driver.comms.Transport = std::move(processor.Detached);
}

} // namespace

int fuzzParams(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        fuzzSettings(data + 1, size - 1);
    else
        fuzzLowLevel(data + 1, size - 1);
    return 0;
}

} // namespace qvx::fuzz
