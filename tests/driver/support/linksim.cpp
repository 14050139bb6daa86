/*
 * Supplies the fixture that runs the driver in the test process against a simulated unit, and the
 * log that keeps the driver's entries as lines. Construction resets the simulator, starts the
 * driver, attaches a unit and then clears the trace. Afterwards a test reads the unit's side
 * through the trace helpers, which all filter the same trace text.
 */
#include "tests/driver/support/linksim.h"

#include <sstream>

#include "driver/usb/d2comm.h"

namespace qvx::test {

namespace {

std::string pairs(const ByteString &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty())
            text += ' ';
        // The cast comes before the shift because a signed char of 0x80 or more would give a
        // negative index.
        text += kDigits[static_cast<std::uint8_t>(byte) >> 4];
        text += kDigits[static_cast<std::uint8_t>(byte) & 0xF];
    }
    return text;
}

} // namespace

void RecordingLog::LogPcPacket(const ByteString &bytes)
{
    lines.push_back("pc " + pairs(bytes));
}

void RecordingLog::LogUnitPacket(const ByteString &bytes)
{
    lines.push_back("unit " + pairs(bytes));
}

void RecordingLog::LogText(std::string_view text)
{
    lines.push_back("text " + std::string(text));
}

// The comma makes the reset run before the driver starts. The library settings and sim are
// declared ahead of driver, so they already exist here.
LinkOverSim::LinkOverSim() : driver((sim.reset(), startDriver()))
{
    attachUnit();
    SetDebugLog(&log);
    // Drops the lines that attaching the unit left, so a test sees just its own traffic.
    sim.clearTrace();
}

void LinkOverSim::attachUnit()
{
    unit = sim.addDevice(sim::icdV40());
    sim.setLink(unit, true);
    auto transport = std::make_unique<TD2Comm>();
    transport->SetBaudRate(19200);
    EXPECT_TRUE(transport->Open(0));
    driver.comms.Transport = std::move(transport);
}

LinkOverSim::~LinkOverSim()
{
    // The members outlive this body, so the log and the simulator still exist while the driver
    // stops.
    stopDriver();
}

std::vector<std::string> LinkOverSim::traced(const std::string &what)
{
    std::vector<std::string> found;
    std::istringstream lines(sim.trace());
    for (std::string line; std::getline(lines, line);)
        if (line.find(what) != std::string::npos)
            found.push_back(line);
    return found;
}

std::vector<long> LinkOverSim::tracedAt(const std::string &what)
{
    std::vector<long> times;
    for (const std::string &line : traced(what))
        times.push_back(std::stol(line));
    return times;
}

std::vector<std::string> LinkOverSim::commandPayloads(const std::string &code)
{
    std::vector<std::string> found;
    for (const std::string &line : traced("link executes packet " + code)) {
        // A command without a payload still gets an entry, an empty one, so positions match the
        // order of the commands.
        const std::size_t colon = line.find(" : ");
        found.push_back(colon == std::string::npos ? "" : line.substr(colon + 3));
    }
    return found;
}

std::vector<std::size_t> LinkOverSim::commandDataLengths(const std::string &code,
                                                         std::size_t addressWidth)
{
    std::vector<std::size_t> found;
    // A payload of n bytes is shown in 3n - 1 characters: "00 00 30 FF" has 11, so (11 + 1) / 3 =
    // 4 bytes, and 2 remain after a two-byte address.
    for (const std::string &payload : commandPayloads(code))
        found.push_back((payload.size() + 1) / 3 - addressWidth);
    return found;
}

} // namespace qvx::test
