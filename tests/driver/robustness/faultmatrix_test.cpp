// The fault matrix: the driver loaded by path over the simulated unit, each operation run once
// per fault with the fault at a named point (QVX_MATRIX_TRACE="RAM read/flood" prints the
// unit's trace of that cell). Every cell must end within its virtual time, give
// the expected result with a text from the expected set, leave the busy flag free, let a new
// connection work (after a replug where the unit was unplugged), and leave a clean write audit.
// The matrix ends with one summary line per build: cells, faults applied, bytes written wrongly.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/devdb/standarddb.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/serialendtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using sim::FaultScope;
using sim::LinkFault;
using sim::TriggerAction;
using sim::TriggerPoint;
using test::DriverLibrary;
using test::fromShortString;
using test::shortString;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";
const std::string kBusyPrefix = "Cannot perform command, the ICD is still executing the last command: ";
// No cell may take longer than this in virtual time: three tries of ten receive tries of a few
// time-outs each, with room to spare.
constexpr std::int64_t kCellBoundMs = 200'000;

enum class Operation { Download, Verify, Upload, ReadRam, Go, FirmwareUpdate, TestComm, Connect };
enum class Fault {
    Flood,
    RandomBytes,
    Stall,
    BadChecksums,
    NoAnswer,
    WrongCode,
    ShortAnswer,
    Unplug,
    UnplugReplug,
    SilentReset,
    Nested,
};

const char *nameOf(Operation operation)
{
    switch (operation) {
    case Operation::Download: return "download";
    case Operation::Verify: return "verify";
    case Operation::Upload: return "upload";
    case Operation::ReadRam: return "RAM read";
    case Operation::Go: return "DBG_GO2";
    case Operation::TestComm: return "DBG_TEST_COMM";
    case Operation::Connect: return "connection";
    case Operation::FirmwareUpdate: return "firmware update";
    }
    return "?";
}

const char *nameOf(Fault fault)
{
    switch (fault) {
    case Fault::Flood: return "flood";
    case Fault::RandomBytes: return "random bytes";
    case Fault::Stall: return "stall";
    case Fault::BadChecksums: return "bad checksums";
    case Fault::NoAnswer: return "no answer";
    case Fault::WrongCode: return "wrong code";
    case Fault::ShortAnswer: return "short answer";
    case Fault::Unplug: return "unplug";
    case Fault::UnplugReplug: return "unplug and replug";
    case Fault::SilentReset: return "silent reset";
    case Fault::Nested: return "nested export";
    }
    return "?";
}

// Where an operation's fault goes: the nth frame (or answer) of a command code (-1: any).
struct FaultPoint {
    int command;
    int nth;
};

FaultPoint pointOf(Operation operation)
{
    switch (operation) {
    case Operation::Download: return {0x42, 10}; // block 10 of the program memory
    case Operation::Verify: return {0x44, 3};
    case Operation::Upload: return {0x44, 3};
    case Operation::ReadRam: return {0x60, 1};
    case Operation::Go: return {-1, 1};
    case Operation::TestComm: return {0x12, 1};
    case Operation::Connect: return {-1, 2};
    case Operation::FirmwareUpdate: return {0x32, 1}; // the first write of the unit's flash
    }
    return {-1, 1};
}

// What one cell did.
struct Outcome {
    bool result = false;
    std::string text;
    std::int64_t virtualMs = 0;
    bool busyAfter = false;
    DriverLibrary::Answer reconnect{};
    sim::AuditCounts audit{};
    std::string findings;
    int faultsApplied = 0;
    std::map<std::string, int> byKind;
    std::vector<std::string> nested; // "EXPORT: result text"
    bool firmwareIntact = true;      // an update that succeeded left the image in the flash
};

// The fault kinds the unit counts, named for the summary.
const std::pair<int, const char *> kCountedKinds[] = {
    {static_cast<int>(LinkFault::CorruptChecksum), "checksum"},
    {static_cast<int>(LinkFault::DropAnswer), "dropped"},
    {static_cast<int>(LinkFault::SplitStall), "stall"},
    {static_cast<int>(LinkFault::OtherCode), "code"},
    {static_cast<int>(LinkFault::ShortPayload), "short"},
    {static_cast<int>(LinkFault::Flood), "flood"},
    {static_cast<int>(LinkFault::RandomBytes), "random"},
    {sim::kUnplugKind, "unplug"},
    {sim::kUnplugReplugKind, "replug"},
    {sim::kSilentResetKind, "reset"},
};

// The nested calls of the host's pump and the progress callback, made once the unit has carried
// out the fault point's frame.
struct NestedCalls {
    const DriverLibrary *driver = nullptr;
    sim::Ftd2xxSim *sim = nullptr;
    int unit = 0;
    FaultPoint point{};
    bool armed = false;
    bool done = false;
    std::vector<std::string> results;
};
NestedCalls g_nested;
// The person at the IDE: a run nobody else ends is halted from the pump at this time.
std::int64_t g_userStopAt = -1;
DriverLibrary::Answer g_userStop{};
sim::Ftd2xxSim *g_pumpSim = nullptr;

template <class Function, class... Args>
std::string nestedCall(const char *name, Args... args)
{
    auto err = shortString(DriverLibrary::kUntouched);
    const bool result = g_nested.driver->bind<Function>(name)(args..., err.data(), 255) != 0;
    return std::string(name) + ": " + (result ? "True " : "False ") + fromShortString(err);
}

// Exports the host could call from a handler, those that take the busy flag and those that do
// not, with harmless arguments (DBG_STOP, which runs inside another, is the GO2 cells' stop).
void callEveryExport()
{
    NestedCalls &n = g_nested;
    std::array<std::uint8_t, 256> text{};
    double volts = -1;
    std::int32_t pc = 0;
    std::uint16_t w = 0;
    std::uint8_t halted = 0;
    std::uint8_t debugMode = 0;
    std::array<std::uint8_t, 16> ram{};
    n.results.push_back(nestedCall<decltype(&DBG_GET_DEVICE_ID)>("DBG_GET_DEVICE_ID",
                                                                 std::uint8_t(7), text.data(),
                                                                 std::int32_t(255)));
    n.results.push_back(nestedCall<decltype(&DBG_READ_VDD)>("DBG_READ_VDD", std::uint8_t(0),
                                                            &volts));
    n.results.push_back(nestedCall<decltype(&DBG_READ_RAM)>("DBG_READ_RAM", std::uint16_t(0x20),
                                                            std::uint16_t(16), ram.data()));
    n.results.push_back(nestedCall<decltype(&DBG_WRITE_RAM)>(
        "DBG_WRITE_RAM", std::uint16_t(0x20), std::uint16_t(1), ram.data()));
    n.results.push_back(nestedCall<decltype(&DBG_SET_BREAK)>("DBG_SET_BREAK", std::int32_t(0x30)));
    n.results.push_back(nestedCall<decltype(&DBG_RESET)>("DBG_RESET"));
    n.results.push_back(nestedCall<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", std::uint8_t(0)));
    n.results.push_back(nestedCall<decltype(&DBG_DOWNLOAD_TO_TARGET)>(
        "DBG_DOWNLOAD_TO_TARGET", shortString(kFixtures + "t16.hex").data(), &debugMode,
        TDownloadProgressCallback(nullptr)));
    {
        auto err = shortString(DriverLibrary::kUntouched);
        const bool result = n.driver->bind<decltype(&DBG_GO2)>("DBG_GO2")(
                                &pc, &w, &halted, err.data(), 255, std::uint8_t(0)) != 0;
        n.results.push_back(std::string("DBG_GO2: ") + (result ? "True " : "False ") +
                            fromShortString(err));
    }
    n.results.push_back(nestedCall<decltype(&DBG_ICD_RESET)>("DBG_ICD_RESET"));
    n.results.push_back(nestedCall<decltype(&DBG_DISCONNECT)>("DBG_DISCONNECT"));
    n.results.push_back(
        std::string("DBG_LOCK: ") + (n.driver->lock() ? "True" : "False"));
}

bool nestedPointReached()
{
    const NestedCalls &n = g_nested;
    if (n.point.command < 0)
        return true;
    return n.sim->executed(n.unit, static_cast<std::uint8_t>(n.point.command)) >= n.point.nth;
}

void nestingPump()
{
    if (g_pumpSim && g_userStopAt >= 0 && g_pumpSim->now() >= g_userStopAt && g_nested.driver) {
        g_userStopAt = -1;
        auto err = shortString(DriverLibrary::kUntouched);
        g_userStop.result = g_nested.driver->bind<decltype(&DBG_STOP)>("DBG_STOP")(err.data(), 255) != 0;
        g_userStop.error = fromShortString(err);
    }
    NestedCalls &n = g_nested;
    if (!n.armed || n.done || !nestedPointReached())
        return;
    n.done = true;
    callEveryExport();
}

std::uint8_t nestingProgress(std::int32_t, std::int32_t, const std::uint8_t *)
{
    nestingPump();
    return 1;
}

std::uint8_t quietProgress(std::int32_t, std::int32_t, const std::uint8_t *)
{
    return 1;
}

// The texts a failed cell may end with, by fault: the link's and the command set's causes.
std::vector<std::string> causesOf(Fault fault)
{
    switch (fault) {
    case Fault::Flood:
        return {"No response from the ICD", "Bad response from the device.",
                "Unit in wrong mode or command not supported"};
    case Fault::RandomBytes:
    case Fault::Stall:
        return {"No response from the ICD"};
    case Fault::BadChecksums:
        // The serial build's connection says more, with a remedy.
        return {"Bad response from the device.", "Bad response from icd. Try reseting the ICD"};
    case Fault::NoAnswer:
        return {"No response from the ICD", "No response from the device."};
    case Fault::WrongCode:
        return {"An unexpected response CB, Need ", "Did not ack message "};
    case Fault::ShortAnswer:
        return {"The returned address was not the one requested",
                "Invalid packet length returned from the ICD"};
    case Fault::Unplug:
    case Fault::UnplugReplug:
        // The serial transport raises on a port whose device went away.
        return {"Did not ack message ", "Check ICD power", "No response from the ICD",
                "Could not read from COM port", "Could not output to COM port",
                "The com port is not open"};
    case Fault::SilentReset:
        return {"Did not ack message ", "Unit in wrong mode or command not supported"};
    case Fault::Nested:
        return {};
    }
    return {};
}

// The prefixes naming the failed step, by operation; "" for a failure no routine turned into a
// text (a transport's, a link check's), which ends the export with its own text.
std::vector<std::string> prefixesOf(Operation operation)
{
    switch (operation) {
    case Operation::Download:
        return {"Could not write to target ROM: ", ""};
    case Operation::Verify:
    case Operation::Upload:
        return {"Could not read target ROM: ", ""};
    case Operation::ReadRam:
        return {"Could not read from target's RAM: ", "Communication failed ", ""};
    case Operation::Go:
        return {"Could not run the target: ", "Communication failed ", ""};
    case Operation::TestComm:
        return {""};
    case Operation::FirmwareUpdate:
        return {"Cannot write to ICD ROM: ", ""};
    case Operation::Connect:
        return {"Cannot get firmware version: ", "Could not change baud rate: ", ""};
    }
    return {};
}

// The texts a step gives on its own, whatever failed inside it.
std::vector<std::string> stepTextsOf(Operation operation)
{
    switch (operation) {
    case Operation::Download:
        return {"Could not detect the target chip"};
    case Operation::FirmwareUpdate:
        return {"Cannot reset ICD."};
    default:
        return {};
    }
}

// The export an operation runs under, which a refused nested export names.
const char *holderOf(Operation operation)
{
    switch (operation) {
    case Operation::Download: return "DBG_DOWNLOAD_TO_TARGET";
    case Operation::Verify: return "DBG_VERIFY_HEX_FILE";
    case Operation::Upload: return "DBG_UPLOAD_FROM_TARGET";
    case Operation::ReadRam: return "DBG_READ_RAM";
    case Operation::Go: return "DBG_GO2";
    case Operation::TestComm: return "DBG_TEST_COMM";
    case Operation::Connect: return "DBG_ESTABLISH_COMMUNICATION";
    case Operation::FirmwareUpdate: return "DBG_UPDATE_FIRMWARE";
    }
    return "?";
}

// Whether the operation succeeds despite the fault: a resend or a retry makes it harmless.
// DBG_TEST_COMM reports what failed in its text and succeeds.
bool harmless(Operation operation, Fault fault)
{
    if (operation == Operation::TestComm || fault == Fault::Nested)
        return true;
    switch (fault) {
    case Fault::RandomBytes:
    case Fault::Stall:
        return true;
    case Fault::SilentReset:
        // The connection resets the unit anyway; a bootloader talks at the boot rate, so the
        // frame lost in the reset is sent again and taken.
        return operation == Operation::Connect || operation == Operation::FirmwareUpdate;
    default:
        return false;
    }
}

// The hex pairs a no-response text quotes.
std::size_t quotedPairs(const std::string &text)
{
    const std::size_t at = text.find(" Data in buffer: ");
    if (at == std::string::npos)
        return 0;
    std::istringstream pairs(text.substr(at + 17));
    std::size_t count = 0;
    for (std::string pair; pairs >> pair;)
        count += pair.size() == 2;
    return count;
}

const Operation kOperations[] = {Operation::Download, Operation::Verify, Operation::Upload,
                                 Operation::ReadRam,  Operation::Go,     Operation::TestComm,
                                 Operation::Connect, Operation::FirmwareUpdate};
const Fault kFaults[] = {Fault::Flood,       Fault::RandomBytes, Fault::Stall,
                         Fault::BadChecksums, Fault::NoAnswer,   Fault::WrongCode,
                         Fault::ShortAnswer, Fault::Unplug,      Fault::UnplugReplug,
                         Fault::SilentReset, Fault::Nested};

void checkCell(Operation operation, Fault fault, const Outcome &o)
{
    const std::string cell = std::string(nameOf(operation)) + " / " + nameOf(fault);
    SCOPED_TRACE(cell + ": " + (o.result ? "True " : "False ") + o.text);
    EXPECT_LE(o.virtualMs, kCellBoundMs) << "no hang";
    // The serial transport raises when its device goes away; the communication test has no
    // handler for that, so the export ends with the transport's text.
    const bool transportFailure = operation == Operation::TestComm && !o.result &&
                                  (fault == Fault::Unplug || fault == Fault::UnplugReplug);
    if (!transportFailure) {
        EXPECT_EQ(o.result, harmless(operation, fault));
    }
    if (!o.result) {
        ASSERT_FALSE(o.text.empty());
        const auto prefixes = prefixesOf(operation);
        const auto causes = causesOf(fault);
        const auto steps = stepTextsOf(operation);
        const bool step = std::find(steps.begin(), steps.end(), o.text) != steps.end();
        const bool known = step || std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string &p) {
            return o.text.starts_with(p) &&
                   std::any_of(causes.begin(), causes.end(), [&](const std::string &c) {
                       return o.text.compare(p.size(), c.size(), c) == 0;
                   });
        });
        EXPECT_TRUE(known) << "a text outside the expected set";
        EXPECT_LE(quotedPairs(o.text), 201u + 16u) << "the drained bytes stay within the cap";
    }
    if (operation == Operation::TestComm && o.result) {
        EXPECT_THAT(o.text, ::testing::StartsWith("Port result: ok"));
    }
    EXPECT_FALSE(o.busyAfter) << "the busy flag is free";
    EXPECT_TRUE(o.reconnect.result) << o.reconnect.error;
    EXPECT_EQ(o.audit.wrong, 0) << o.findings;
    EXPECT_TRUE(o.firmwareIntact) << "an update that succeeded wrote its image";
    if (fault != Fault::Nested) {
        EXPECT_GT(o.faultsApplied, 0) << "the fault was applied";
        return;
    }
    // Every nested export is refused naming the running one, and the lock holds meanwhile.
    ASSERT_FALSE(o.nested.empty());
    for (const std::string &line : o.nested) {
        if (line.starts_with("DBG_LOCK"))
            EXPECT_EQ(line, "DBG_LOCK: True");
        else
            EXPECT_THAT(line, ::testing::EndsWith(": False " + kBusyPrefix + holderOf(operation)));
    }
}

// The matrix on one build's end-to-end fixture.
template <class Base>
class FaultMatrixOn : public Base {
protected:
    using Base::build;
    using Base::connect;
    using Base::driver;
    using Base::settingsFile;
    using Base::sim;
    using Base::units;
    using Base::useScenario;
    using Base::work;

    FaultMatrixOn()
    {
        g_nested = NestedCalls{};
        g_pumpSim = &sim;
    }
    ~FaultMatrixOn() override
    {
        driver.setMessagePump(nullptr);
        g_pumpSim = nullptr;
    }

    template <class Function, class... Args>
    DriverLibrary::Answer call(const char *name, Args... args)
    {
        auto err = shortString(DriverLibrary::kUntouched);
        const bool result = driver.template bind<Function>(name)(args..., err.data(), 255) != 0;
        return {result, fromShortString(err)};
    }

    int unit() const { return units.at(0); }
    // The port DBG_TEST_COMM tests: the unit's COM port in the serial build (the USB build
    // takes its connection's unit whatever the number).
    static std::int32_t testCommPort()
    {
        if constexpr (std::is_base_of_v<test::SerialDriverEndToEnd, Base>)
            return 3;
        return 0;
    }

    const std::string m_program = programFile();
    std::optional<TriggerAction> m_goUnplug;

    // The program of the download cells: 1024 words of a 14-bit PIC16F877A (32 blocks of the
    // unit's 64-byte packets), a configuration word (DEBUG bit 0x0800 clear, so that a debug
    // download can debug) and eight EEPROM bytes.
    static constexpr std::uint32_t kProgramWords = 1024;
    static constexpr std::uint16_t kConfigWord = 0x377A;
    static constexpr std::uint16_t kNoDebugBit = 0x0800;
    static std::uint16_t programWord(std::uint32_t word) { return (word * 0x1D + 7) & 0x3FFF; }
    static std::uint8_t eepromByte(std::uint32_t offset) { return static_cast<std::uint8_t>(0xA0 + offset); }

    std::string programFile()
    {
        std::string records;
        for (std::uint32_t word = 0; word < kProgramWords; word += 8) {
            std::string data;
            for (std::uint32_t i = 0; i < 8; ++i) {
                data += static_cast<char>(programWord(word + i) & 0xFF);
                data += static_cast<char>(programWord(word + i) >> 8);
            }
            records += test::hexRecord(2 * word, data);
        }
        records += test::hexRecord(0x400E, {static_cast<char>(kConfigWord & 0xFF),
                                            static_cast<char>(kConfigWord >> 8)});
        std::string eeprom;
        for (std::uint32_t offset = 0; offset < 8; ++offset) {
            eeprom += static_cast<char>(eepromByte(offset));
            eeprom += '\0';
        }
        records += test::hexRecord(0x4200, eeprom);
        return test::writeHexFile(work.dir(), "program.hex", records);
    }

    // Debugger firmware for a PIC18-based unit: 128 bytes of code and its version 1.09.
    static std::string firmwareImage()
    {
        std::string image;
        for (int i = 0; i < 128; ++i)
            image += static_cast<char>(0x20 + i);
        image.replace(0x40, 2, std::string{'\x01', '\x09'});
        return image;
    }
    std::string firmwareFile()
    {
        const std::string image = firmwareImage();
        const std::string text = test::hexRecord(0x0000, image.substr(0, 64)) +
                                 test::hexRecord(0x0040, image.substr(64)) +
                                 ":00000001FF\n;PIC18F2550\n";
        const std::string file = (work / "firmware.hex").string();
        std::ofstream(file) << text;
        return file;
    }

    // What a plain download of that file puts on the part, worked out from the file's own
    // numbers: the words at twice their addresses, the configuration word with the NODEBUG
    // bit the download forces (the test database's reserved entry keeps every bit), the EEPROM
    // bytes by offset.
    static sim::AuditImage programImage()
    {
        sim::AuditImage image;
        for (std::uint32_t word = 0; word < kProgramWords; ++word) {
            image.program[2 * word] = static_cast<std::uint8_t>(programWord(word) & 0xFF);
            image.program[2 * word + 1] = static_cast<std::uint8_t>(programWord(word) >> 8);
        }
        const std::uint16_t kept = kConfigWord | kNoDebugBit;
        image.program[0x400E] = static_cast<std::uint8_t>(kept & 0xFF);
        image.program[0x400F] = static_cast<std::uint8_t>(kept >> 8);
        for (std::uint32_t offset = 0; offset < 8; ++offset)
            image.eeprom[offset] = eepromByte(offset);
        image.programBlank = std::string("\xFF\x3F", 2);
        return image;
    }

    DriverLibrary::Answer download(std::uint8_t debugMode, TDownloadProgressCallback progress)
    {
        return call<decltype(&DBG_DOWNLOAD_TO_TARGET)>(
            "DBG_DOWNLOAD_TO_TARGET", shortString(m_program).data(), &debugMode, progress);
    }

    // The PIC16F877A's executive on the unit and its RAM map, a debug download and a reset:
    // the target halted in the debugger.
    void prepareDebugging()
    {
        const devdb::InfoData info = devdb::info877aData();
        sim.setExecutive(unit(), info.execAddress, info.execImage.substr(0, 2 * info.execLength));
        sim.setFreeRunAddress(unit(), info.execAddress);
        sim.setRamMap(unit(), devdb::ramMapBytes(info));
        const auto debug = download(1, nullptr);
        ASSERT_TRUE(debug.result) << debug.error;
        const auto reset = call<decltype(&DBG_RESET)>("DBG_RESET");
        ASSERT_TRUE(reset.result) << reset.error;
    }

    void prepare(Operation operation)
    {
        useScenario("debugger 1.05 with PIC16F877A");
        if (operation == Operation::FirmwareUpdate) {
            // A unit in its bootloader, its flash as flash behaves, the version in the image.
            useScenario("bootloader only");
            sim.setStrictFlash(unit(), false);
            sim.setFlashVersion(unit(), 0x40);
            const auto connected = connect();
            ASSERT_TRUE(connected.result) << connected.error;
            return;
        }
        if (operation == Operation::Connect) {
            driver.setDirectory("");
            return;
        }
        const auto connected = connect();
        ASSERT_TRUE(connected.result) << connected.error;
        if (operation == Operation::Verify || operation == Operation::Upload) {
            const auto clean = download(0, nullptr);
            ASSERT_TRUE(clean.result) << clean.error;
        }
        if (operation == Operation::ReadRam || operation == Operation::Go)
            prepareDebugging();
    }

    void inject(Operation operation, Fault fault)
    {
        FaultPoint point = pointOf(operation);
        // A block write is answered with a bare 0x07, which has no code, payload or second
        // half: those faults hit the first read-back of the download's verify instead.
        const bool framed =
            fault == Fault::WrongCode || fault == Fault::ShortAnswer || fault == Fault::Stall;
        if (operation == Operation::Download && framed)
            point = {0x44, 1};
        // The flash writes too: those faults hit the update's first answer of any code.
        if (operation == Operation::FirmwareUpdate && framed)
            point = {-1, 1};
        const int skip = point.nth - 1;
        switch (fault) {
        case Fault::Flood:
            // Every answer from the point on: no retry gets past it.
            sim.injectFault(unit(), LinkFault::Flood, FaultScope{100000, point.command, 300, skip});
            return;
        case Fault::RandomBytes:
            sim.injectFault(unit(), LinkFault::RandomBytes, FaultScope{1, point.command, 4, skip});
            return;
        case Fault::Stall:
            sim.injectFault(unit(), LinkFault::SplitStall,
                            FaultScope{1, point.command, 2 * 1000, skip});
            return;
        case Fault::BadChecksums:
            sim.injectFault(unit(), LinkFault::CorruptChecksum, FaultScope{100000, -1, 0, 0});
            return;
        case Fault::NoAnswer:
            sim.injectFault(unit(), LinkFault::DropAnswer, FaultScope{100000, point.command, 0, skip});
            return;
        case Fault::WrongCode:
            sim.injectFault(unit(), LinkFault::OtherCode, FaultScope{100000, point.command, 0xC4 ^ 0x0F, skip});
            return;
        case Fault::ShortAnswer:
            sim.injectFault(unit(), LinkFault::ShortPayload, FaultScope{100000, point.command, 0, skip});
            return;
        case Fault::Unplug:
        case Fault::UnplugReplug: {
            const auto action =
                fault == Fault::Unplug ? TriggerAction::Unplug : TriggerAction::UnplugReplug;
            if (operation == Operation::Go) {
                // A run sends the unit nothing while it waits: 50 ms into the wait.
                m_goUnplug = action;
                return;
            }
            sim.addTrigger(unit(), TriggerPoint{sim::TriggerKind::AtFrame, point.command, point.nth}, action, 500);
            return;
        }
        case Fault::SilentReset:
            sim.addTrigger(unit(), TriggerPoint{sim::TriggerKind::AtFrame, point.command, point.nth},
                           TriggerAction::SilentReset);
            return;
        case Fault::Nested:
            g_nested.driver = &driver;
            g_nested.sim = &sim;
            g_nested.unit = unit();
            g_nested.point = point;
            g_nested.armed = true;
            if (operation != Operation::Go)
                driver.setMessagePump(nestingPump);
            return;
        }
    }

    DriverLibrary::Answer run(Operation operation)
    {
        std::vector<std::uint8_t> ram(256, 0xEE);
        switch (operation) {
        case Operation::Download:
            return download(0, g_nested.armed ? nestingProgress : quietProgress);
        case Operation::Verify:
            return call<decltype(&DBG_VERIFY_HEX_FILE)>(
                "DBG_VERIFY_HEX_FILE", shortString(m_program).data(),
                TDownloadProgressCallback(quietProgress));
        case Operation::Upload:
            return call<decltype(&DBG_UPLOAD_FROM_TARGET)>(
                "DBG_UPLOAD_FROM_TARGET", shortString((work / "back.hex").string()).data(),
                TDownloadProgressCallback(quietProgress));
        case Operation::ReadRam:
            return call<decltype(&DBG_READ_RAM)>("DBG_READ_RAM", std::uint16_t(0),
                                                 std::uint16_t(256), ram.data());
        case Operation::Go: {
            // A target that runs until the unit halts it at its break address after 300 ms.
            sim.setRunPath(unit(), {0x20, 0x21, 0x22, 0x23, 0x10}, 60);
            std::int32_t pc = -1;
            std::uint16_t w = 0;
            std::uint8_t halted = 0;
            auto clearErr = shortString("");
            driver.template bind<decltype(&DBG_CLEAR_BREAK1)>("DBG_CLEAR_BREAK1")(-1, clearErr.data(), 255, 1);
            const auto setBreak = call<decltype(&DBG_SET_BREAK)>("DBG_SET_BREAK", std::int32_t(0x10));
            if (!setBreak.result)
                return setBreak;
            // The pump from here on: the unplug and replug at their times after the start, and
            // the person's stop after 5 s, which a run that halts by itself never sees.
            const std::int64_t start = sim.now();
            if (m_goUnplug)
                sim.addTrigger(unit(), TriggerPoint{sim::TriggerKind::AtTime, -1, 50}, *m_goUnplug,
                               500);
            g_nested.driver = &driver;
            g_userStopAt = start + 5000;
            driver.setMessagePump(nestingPump);
            auto err = shortString(DriverLibrary::kUntouched);
            const bool result =
                driver.template bind<decltype(&DBG_GO2)>("DBG_GO2")(&pc, &w, &halted, err.data(), 255,
                                                           std::uint8_t(0)) != 0;
            driver.setMessagePump(nullptr);
            g_userStopAt = -1;
            return {result, fromShortString(err)};
        }
        case Operation::TestComm: {
            auto report = shortString(DriverLibrary::kUntouched);
            const bool result =
                driver.template bind<decltype(&DBG_TEST_COMM)>("DBG_TEST_COMM")(
                    testCommPort(), report.data(), 255) != 0;
            return {result, fromShortString(report)};
        }
        case Operation::Connect:
            return driver.establishCommunication1(settingsFile(build.port, build.baud));
        case Operation::FirmwareUpdate:
            return call<decltype(&DBG_UPDATE_FIRMWARE)>(
                "DBG_UPDATE_FIRMWARE", shortString(firmwareFile()).data(),
                TDownloadProgressCallback(g_nested.armed ? nestingProgress : quietProgress));
        }
        return {};
    }

    Outcome runCell(Operation operation, Fault fault)
    {
        Outcome outcome;
        g_nested = NestedCalls{};
        g_userStopAt = -1;
        m_goUnplug.reset();
        g_userStop = {};
        prepare(operation);
        if (::testing::Test::HasFatalFailure())
            return outcome;
        sim.setWriteAudit(unit(), programImage());
        sim.clearFaultCounts(unit());
        sim.clearTrace();
        inject(operation, fault);
        const std::int64_t start = sim.now();
        const DriverLibrary::Answer answer = run(operation);
        outcome.result = answer.result;
        outcome.text = answer.error;
        outcome.virtualMs = sim.now() - start;
        if (const char *wanted = std::getenv("QVX_MATRIX_TRACE");
            wanted && std::string(wanted) == std::string(nameOf(operation)) + "/" + nameOf(fault))
            std::cout << sim.trace();
        driver.setMessagePump(nullptr);
        g_nested.armed = false;
        outcome.nested = g_nested.results;
        outcome.busyAfter = driver.lock();
        if (operation == Operation::FirmwareUpdate && outcome.result)
            outcome.firmwareIntact = sim.memory(unit(), sim::Memory::UnitFlash, 0, 128) ==
                                         firmwareImage() &&
                                     sim.memory(unit(), sim::Memory::UnitFlash, 0x40, 2) ==
                                         std::string("\x01\x09", 2);
        outcome.faultsApplied = sim.faultsApplied(unit());
        for (const auto &[kind, name] : kCountedKinds)
            if (const int count = sim.faultsApplied(unit(), kind))
                outcome.byKind[name] = count;
        outcome.audit = sim.writeAudit(unit());
        outcome.findings = sim.writeAuditFindings(unit());
        // Then the fault goes, the unit is back on the bus, and a new connection must work.
        sim.clearFaults(unit());
        sim.clearTriggers(unit());
        sim.advance(1000);
        sim.replug(unit());
        outcome.reconnect = driver.establishCommunication1(settingsFile(build.port, build.baud));
        return outcome;
    }

    // Every cell, then the build's summary line.
    void runMatrix()
    {
        int cells = 0;
        int faultsApplied = 0;
        int wrongBytes = 0;
        std::map<std::string, int> byKind;
        for (const Operation operation : kOperations) {
            for (const Fault fault : kFaults) {
                const Outcome o = runCell(operation, fault);
                if (::testing::Test::HasFatalFailure())
                    return;
                checkCell(operation, fault, o);
                ++cells;
                faultsApplied += o.faultsApplied;
                wrongBytes += o.audit.wrong;
                for (const auto &[kind, count] : o.byKind)
                    byKind[kind] += count;
            }
        }
        std::ostringstream summary;
        summary << "fault matrix " << std::filesystem::path(build.library).filename().string()
                << ": " << cells << " cells, " << faultsApplied << " faults injected (";
        bool first = true;
        for (const auto &[kind, count] : byKind) {
            summary << (first ? "" : ", ") << kind << ' ' << count;
            first = false;
        }
        summary << "), " << wrongBytes << " target bytes written wrongly";
        std::cout << summary.str() << std::endl;
        EXPECT_EQ(wrongBytes, 0);
    }
};

class UsbFaultMatrix : public FaultMatrixOn<test::DriverEndToEnd> {};
class SerialFaultMatrix : public FaultMatrixOn<test::SerialDriverEndToEnd> {};

TEST_F(UsbFaultMatrix, EveryCell)
{
    runMatrix();
}

TEST_F(SerialFaultMatrix, EveryCell)
{
    runMatrix();
}

// The cells that matter most, with what each must show beyond the matrix's common checks.
TEST_F(UsbFaultMatrix, AnUnplugDuringBlock10EndsTheDownloadAndTheReplugConnectsAtTheConfiguredRate)
{
    const Outcome o = runCell(Operation::Download, Fault::UnplugReplug);
    EXPECT_FALSE(o.result);
    EXPECT_THAT(o.text, ::testing::StartsWith("Could not write to target ROM: Did not ack message 42"));
    EXPECT_EQ(o.audit.writes, 10) << "nine blocks before it and the lost tenth";
    EXPECT_TRUE(o.reconnect.result) << o.reconnect.error;
    EXPECT_EQ(sim.hostBaud(unit()), 250000u);
    EXPECT_EQ(sim.unitBaud(unit()), 250000u);
}

TEST_F(UsbFaultMatrix, AGetDeviceIdFromTheProgressCallbackIsRefusedAndTheDownloadCompletes)
{
    const Outcome o = runCell(Operation::Download, Fault::Nested);
    ASSERT_TRUE(o.result) << o.text;
    ASSERT_FALSE(o.nested.empty());
    EXPECT_EQ(o.nested.front(), "DBG_GET_DEVICE_ID: False " + kBusyPrefix + "DBG_DOWNLOAD_TO_TARGET");
    EXPECT_EQ(o.audit.wrong, 0) << o.findings;
    // Every block of the program went out after the refused calls, with the right bytes.
    EXPECT_EQ(sim.memory(unit(), sim::Memory::Program, 0, 8),
              std::string("\x07\x00\x24\x00\x41\x00\x5E\x00", 8));
}

// The run notices that its unit is gone for good and ends with no one stopping it; before, it
// polled the dead transport until the person pressed Halt.
TEST_F(UsbFaultMatrix, AnUnplugDuringAGoWaitEndsTheRunAndFreesTheFlag)
{
    const Outcome o = runCell(Operation::Go, Fault::Unplug);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.text, "Could not run the target: No response from the ICD");
    EXPECT_LT(o.virtualMs, 1000) << "ended before the person's stop at 5 s";
    EXPECT_EQ(g_userStop.error, "") << "no stop was needed";
    EXPECT_FALSE(o.busyAfter);
    EXPECT_TRUE(o.reconnect.result) << o.reconnect.error;
}

TEST_F(UsbFaultMatrix, AFloodDuringARamReadQuotesNoMoreThanTheCap)
{
    const Outcome o = runCell(Operation::ReadRam, Fault::Flood);
    EXPECT_FALSE(o.result);
    EXPECT_THAT(o.text, ::testing::StartsWith(
                            "Could not read from target's RAM: No response from the ICD Data in buffer: "));
    EXPECT_GT(quotedPairs(o.text), 0u);
    EXPECT_LE(quotedPairs(o.text), 201u + 16u);
}

} // namespace
} // namespace qvx
