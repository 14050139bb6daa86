// The bytes as what a unit sends: the first picks a receiving routine of the link or a command
// whose answer it checks, the second a time-out, the rest arrive in timed chunks on a scripted
// transport. Failures must be the driver's own exceptions; what is received must hold together
// and every routine must end within the time its tries and time-outs allow.
#include <string>

#include "driver/commands/qvxcommands.h"
#include "driver/link/packet.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/fuzz/targets/driverinput.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

// Ten receive tries of four parts each with a pause, three times over, at the longest
// time-out of the commands below (2 s), and a little more. Commands with longer time-outs (the
// RAM reads' 50 s, the bootloaders' start) would make single inputs slow and add no path.
constexpr Milliseconds kLongestRoutine{3 * 10 * (4 * 2000 + 100) + 10'000};

void checkFrame(const QVXPacket &packet)
{
    const ByteString &data = packet.Data;
    const bool done = data == ByteString("\x01\x07", 2);
    if (!done && (data.empty() || static_cast<std::uint8_t>(data[0]) + 1u != data.size()))
        oracleFailed("a received packet whose length byte does not match its data");
}

void checkBlock(const memdata &block, std::size_t asked)
{
    if (block.Data.size() > asked)
        oracleFailed("a read returned more bytes than it asked for");
}

void runRoutine(std::uint8_t which, std::int32_t timeoutMs, std::uint8_t code)
{
    QVXPacket packet;
    memdata block;
    std::uint8_t first = 0;
    std::string text;
    switch (which % 11) {
    case 0:
        if (ReceivePacket(packet, timeoutMs))
            checkFrame(packet);
        return;
    case 1:
        if (ReceivePacketOrStream(packet, first, timeoutMs) && packet.Data.empty())
            oracleFailed("a stream frame without data");
        return;
    case 2:
        ExpectResponse(code, timeoutMs, packet);
        checkFrame(packet);
        return;
    case 3: {
        QVXPacket request;
        BuildPacket(request, 0x10, {});
        SendExpect(request, code, timeoutMs, packet);
        checkFrame(packet);
        return;
    }
    case 4:
        ReadTargetRom(0x100, 16, block);
        checkBlock(block, 16);
        return;
    case 5:
        ReadTargetEeprom(0x10, 8, block);
        checkBlock(block, 8);
        return;
    case 6:
        HaltTarget();
        return;
    case 7:
        CheckDebugger();
        return;
    case 8:
        GetMaxPacketSize();
        return;
    case 9:
        GetFirmwareVersion(timeoutMs, text);
        return;
    default:
        ReadIcdEeprom(0, 4, block);
        checkBlock(block, 4);
        return;
    }
}

} // namespace

int fuzzLink(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const DriverUnderFuzz fuzz = freshDriver();
    scheduleChunks(fuzz.transport, fuzz.clock,
                   std::string_view(reinterpret_cast<const char *>(data) + 3, size - 3));
    const Milliseconds start = fuzz.clock.monotonic();
    try {
        runRoutine(data[0], data[1] % 64, data[2]);
    } catch (const EICDException &) {
        // the link's or the command's failure: an answer
    }
    if (fuzz.clock.monotonic() - start > kLongestRoutine)
        oracleFailed("a routine outlasted its tries and time-outs");
    return 0;
}

} // namespace qvx::fuzz
