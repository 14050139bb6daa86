// The debug-capable chip in this process, through the command set and the link, against the
// simulated unit's debug executive, RAM map and run model, driven by the debug test family.
#include "driver/chips/debugcapable.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "driver/chips/optimizealiases.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/deviceinfo.h"
#include "driver/runtime/icdexceptions.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/devdb/standarddb.h"
#include "tests/driver/chips/debugfamily.h"
#include "tests/driver/support/linksim.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using sim::Memory;
using sim::StreamAction;
using sim::StreamKey;
using test::TDebugTestFamily;

// The 14-bit configuration word with the in-circuit debugger on (DEBUG, bit 11, clear).
const std::string kDebugConfig = "\x72\x37"s;
// Drives a debug-capable chip against a simulated unit and checks both sides: what the chip
// reports, and what the unit holds, has executed or has traced. The fixture selects a device and
// its debug record; a test that enters debug mode must also put the executive and a configuration
// word with debugging on into the unit. The progress, output and message-pump callbacks are plain
// functions, so they share their state with the tests through globals. The unit's counters run on,
// so a test working in rows compares differences or clears the trace.
constexpr std::uint32_t kConfigAddress = 0x400E;

// One call of the progress callback. The calls are kept in order, so tests can check the first,
// the last and how many there were.
struct ProgressCall {
    std::int32_t percent;
    std::string caption;
};
std::vector<ProgressCall> g_progress;
int g_cancelAt = -1; // answer False on this call (from 0); -1: never

std::uint8_t recordProgress(std::int32_t percent, std::int32_t, const std::uint8_t *text)
{
    // The first byte of the text is its length and the characters follow, so the string is built
    // from the second byte on.
    g_progress.push_back({percent, std::string(reinterpret_cast<const char *>(text) + 1, text[0])});
    // The call is stored before the comparison, so its own index is the size less one. With
    // g_cancelAt at 2 the third call answers 0.
    return static_cast<int>(g_progress.size()) - 1 == g_cancelAt ? 0 : 1;
}

std::string g_output;
void collectOutput(std::uint8_t value)
{
    g_output += static_cast<char>(value);
}

// Turns a built record into the type SetDebugInfo takes. The copy runs for the length of the
// source, so the target must be at least as long.
DeviceRecord recordOf(const devdb::InfoBuilder &builder)
{
    DeviceRecord record;
    const std::string_view bytes = builder.record().view();
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
    return record;
}

class DebugChip : public test::LinkOverSim {
protected:
    DebugChip()
    {
        // The database has to be in force before use() looks the device up by name.
        test::useStandardDatabase(scratch);
        // These globals outlive a test, so results left by the previous one are cleared here.
        g_progress.clear();
        g_cancelAt = -1;
        g_output.clear();
        sim.setPacketSize(unit, 64);
        use("PIC16F877A", test::standardInfo(1));
        chip.SetStreamCallback(collectOutput);
    }
    // The pump is a global pointer to a function that may stop this chip. A test that ends early
    // could leave it set, so it is taken away before the chip is destroyed.
    ~DebugChip() override { SetMessagePump(nullptr); }

    // Device and debug record are changed together, because a record belongs to one part. Tests
    // also call this to switch parts midway.
    void use(std::string_view device, const DeviceRecord &info)
    {
        chip.SetDevice(test::standardDevice(device));
        chip.SetDebugInfo(info);
    }

    // The unit knows record 21's executive from the builder's data, not from the record.
    void executiveOnUnit(const devdb::InfoData &info)
    {
        // The length counts words of two bytes each, so 0x80 words keep 0x100 bytes of the image.
        sim.setExecutive(unit, info.execAddress, info.execImage.substr(0, 2 * info.execLength));
        // Without a configuration word that has debugging on, a reset would not halt in the
        // executive.
        sim.setMemory(unit, Memory::Program, kConfigAddress, kDebugConfig);
    }

    test::ScratchDir scratch;
    TDebugTestFamily chip;
};

TEST_F(DebugChip, TheExecutiveAndItsJumpAreWrittenVerifiedAndTheUnitResetsIntoIt)
{
    devdb::InfoData partExample = devdb::info877aData();
    partExample.execLength = 0x80;
    // Cut to match the new length: 0x80 words are 0x100 bytes.
    partExample.execImage = partExample.execImage.substr(0, 0x100);
    const struct {
        const char *name;
        devdb::InfoData info;
        DeviceRecord record;
    } rows[] = {
        {"record 21", devdb::info877aData(), test::standardInfo(1)},
        {"0x80 words", partExample, recordOf(devdb::infoBuilder(partExample))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        g_progress.clear();
        chip.SetDebugInfo(row.record);
        executiveOnUnit(row.info);

        // The write reports from 10 to 50 percent and the verify from 50 to 90, which is why the
        // first call below shows 10 and the last 90.
        chip.DownloadDebugExecutive(recordProgress, true, true, 10, 50, 50, 90);
        const std::size_t bytes = 2u * row.info.execLength;
        EXPECT_EQ(sim.memory(unit, Memory::Program, 0x3E00, bytes), row.info.execImage.substr(0, bytes));
        EXPECT_EQ(sim.memory(unit, Memory::Program, 0x4008, 2), "\x00\x2F"s);
        // The size includes the jump's two bytes, so 0x80 words give 256 + 2 = 258.
        EXPECT_EQ(chip.DebugExecutiveSize(), static_cast<int>(bytes + 2));
        EXPECT_EQ(chip.Caption, "Debugger");
        ASSERT_FALSE(g_progress.empty());
        EXPECT_EQ(g_progress.front().caption, "Downloading Debugger");
        EXPECT_EQ(g_progress.front().percent, 10);
        EXPECT_EQ(g_progress.back().caption, "Verify Data: Debugger");
        EXPECT_EQ(g_progress.back().percent, 90);
        EXPECT_EQ(chip.mismatches, 0);

        chip.EnterDebugMode();
        // Starts at 99 so that the zero checked below can only have come from the unit.
        std::uint32_t counter = 99;
        EXPECT_FALSE(sim.targetRunning(unit, &counter));
        EXPECT_EQ(counter, 0u);
        EXPECT_EQ(chip.LastPc, 1u);
    }
    // A byte changed on the target is a difference of the executive.
    sim.setMemory(unit, Memory::Program, 0x3E21, "\xEE"s);
    chip.VerifyDebugExecutive(nullptr, false, 0, 100, true);
    EXPECT_EQ(chip.mismatches, 1);
}

TEST_F(DebugChip, AResetIntoTheExecutiveIsRefusedUnlessItIsInPlaceAndDebuggingIsOn)
{
    const devdb::InfoData info = devdb::info877aData();
    // Each row changes one thing in a unit that is otherwise ready. The rows for the counter
    // rewrite the image's first byte with its own value and so change no memory. Debugging off is
    // 0x3F in place of 0x37 in the high byte, which sets bit 11 of the word.
    const struct {
        const char *name;
        std::uint32_t address;
        std::string bytes;
        std::uint32_t resetCounter;
        std::string expected;
    } rows[] = {
        {"in place", 0x3E00, info.execImage.substr(0, 1), 0, "no exception"},
        {"counter 2", 0x3E00, info.execImage.substr(0, 1), 2, "no exception"},
        {"image altered", 0x3E10, "\xEE"s, 0, "The target was not halted after reset"},
        {"debugging off", kConfigAddress, "\x72\x3F"s, 0, "The target was not halted after reset"},
        {"jump elsewhere", 0x4008, "\x01\x2F"s, 0, "The target was not halted after reset"},
        {"counter 3", 0x3E00, info.execImage.substr(0, 1), 3, "The target was not reset"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        executiveOnUnit(info);
        // Memory is kept from row to row, so image, jump and configuration are restored before
        // this row's change is applied; the other order would undo it.
        sim.setMemory(unit, Memory::Program, 0x3E00, info.execImage);
        sim.setMemory(unit, Memory::Program, 0x4008, "\x00\x2F"s);
        sim.setMemory(unit, Memory::Program, row.address, row.bytes);
        // A counter of 0 or 2 after the reset is accepted, while 3 is reported as a target that
        // was not reset.
        sim.setResetCounter(unit, row.resetCounter);
        const std::string message = test::failure<EICDException>([&] { chip.EnterDebugMode(); });
        EXPECT_TRUE(message.starts_with(row.expected)) << message;
    }
}

TEST_F(DebugChip, ACancelOfTheWriteOrOfTheVerifyFailsTheDownload)
{
    // The call numbers run on from the write into the verify: call 2 falls in the write, call 10
    // at the start of the verify and call 13 inside it.
    const struct {
        const char *name;
        int cancelAt;
        std::string caption;
    } rows[] = {
        {"write", 2, "Downloading Debugger"},
        {"verify start", 10, "Verify Data: Debugger"},
        {"verify half way", 13, "Verify Data: Debugger"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The callback takes its call number from the size of this list, so the list must be empty
        // before each row.
        g_progress.clear();
        g_cancelAt = row.cancelAt;
        const int powerDowns = sim.executed(unit, 0x47);
        const std::string message = test::failure<EICDException>(
            [&] { chip.DownloadDebugExecutive(recordProgress, true, true, 0, 50, 50, 100); });
        EXPECT_EQ(message, "Canceled by the user");
        // The refused call must be the last one: the download makes no further progress call after
        // the answer 0.
        ASSERT_EQ(static_cast<int>(g_progress.size()), row.cancelAt + 1);
        EXPECT_EQ(g_progress.back().caption, row.caption);
        // The exception must not skip the way out of programming mode, so the count has to rise
        // although the download failed.
        EXPECT_GT(sim.executed(unit, 0x47), powerDowns) << "the unit stays in programming mode";
    }
}

TEST_F(DebugChip, APartWithoutAnExecutiveWritesNothingAndProgressStaysInItsRange)
{
    devdb::InfoData none = devdb::info877aData();
    // Length and image are emptied together so that the record stays consistent.
    none.execLength = 0;
    none.execImage.clear();
    use("PIC24FJ128GA010", recordOf(devdb::infoBuilder(none)));
    chip.DownloadDebugExecutive(recordProgress, true, true, 10, 50, 50, 90);
    // No jump is counted either, since with one the size would be 2.
    EXPECT_EQ(chip.DebugExecutiveSize(), 0);
    EXPECT_EQ(sim.executed(unit, 0x42), 0);
    // With nothing to write or verify, the percentages allowed are 10 and 50, where the two phases
    // start. The loop also accepts no calls at all.
    for (const ProgressCall &call : g_progress)
        EXPECT_TRUE(call.percent == 10 || call.percent == 50) << call.caption << " at " << call.percent;
}

// The byte each real RAM cell of the tests holds.
std::uint8_t cellValue(std::uint32_t real)
{
    // The result wraps to one byte: cell 0x7F gives 127 * 7 + 3 = 892, kept as 0x7C. Neighbouring
    // cells differ by 7, so a read shifted by one address shows.
    return static_cast<std::uint8_t>(real * 7 + 3);
}

TEST_F(DebugChip, RamIsReadThroughTheMapEachRealCellOnceAndMirrorsGetTheirCellsByte)
{
    // The unit needs the same map as the chip's record, or the two would disagree on which cell an
    // address means.
    sim.setRamMap(unit, devdb::ramMapBytes(devdb::info877aData()));
    for (std::uint32_t real = 0; real < 0x200; ++real)
        sim.setMemory(unit, Memory::Ram, real, std::string(1, static_cast<char>(cellValue(real))));

    // Filled with 0xEE so that an address the read leaves out shows up in the comparison.
    std::vector<std::uint8_t> buffer(0x200, 0xEE);
    chip.ReadRam(0x00, 0x200, buffer.data());

    // By hand from the map: the top 16 bytes of banks 1-3 mirror bank 0's.
    TOptimizeAliases expectedGroups;
    for (std::uint32_t a = 0; a < 0x200; ++a) {
        std::uint32_t real = a;
        if (a >= 0xF0 && a < 0x100)
            real = a - 0x80;
        else if (a >= 0x170 && a < 0x180)
            real = a - 0x100;
        else if (a >= 0x1F0)
            real = a - 0x180;
        else
            expectedGroups.Add(a, 1);
        ASSERT_EQ(buffer[a], cellValue(real)) << std::hex << "address 0x" << a;
        // Cells 0x70-0x7F are wanted four times, once directly and three times through mirrors,
        // yet the unit may be asked for each of them once.
        if (real == a) {
            EXPECT_EQ(sim.ramReads(unit, real), 1) << std::hex << "cell 0x" << real;
        }
    }
    // The same grouping is done here with a gap of 5 and at most 60 cells a read. The 240 cells
    // from 0x00 make four reads, and the runs of 112 from 0x100 and 0x180 make two each, so eight
    // in all.
    expectedGroups.Optimize(5, 60);
    EXPECT_EQ(expectedGroups.Count(), 8);
    EXPECT_EQ(sim.executed(unit, 0x60), expectedGroups.Count());

    memdata w;
    chip.ReadWorkingRegister(w);
    // The working register is expected from cell 0x7F, which holds 0x7C.
    EXPECT_EQ(w.Data, std::string(1, static_cast<char>(cellValue(0x7F))));
}

TEST_F(DebugChip, RamReadsUseTheFamilysCommandAndNoneForAWindowOfZeros)
{
    const struct {
        const char *name;
        const char *device;
        std::uint8_t selector;
        std::uint16_t address;
        std::uint16_t count;
        int reads8;
        int reads16;
    } rows[] = {
        {"zero range", "PIC16F505", 5, 0x00, 1, 0, 0},
        {"14-bit", "PIC16F877A", 1, 0x20, 4, 1, 0},
        {"24-bit", "PIC24FJ128GA010", 6, 0x00, 4, 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        use(row.device, test::standardInfo(row.selector));
        // Command counts run on through the rows, so they are noted after the switch of parts and
        // only the difference is compared.
        const int before8 = sim.executed(unit, 0x60);
        const int before16 = sim.executed(unit, 0x69);
        std::vector<std::uint8_t> buffer(row.count, 0xEE);
        chip.ReadRam(row.address, row.count, buffer.data());
        EXPECT_EQ(sim.executed(unit, 0x60) - before8, row.reads8);
        EXPECT_EQ(sim.executed(unit, 0x69) - before16, row.reads16);
        // When no command is sent the chip has to fill the buffer itself; zeros in place of 0xEE
        // prove that it did.
        if (row.reads8 + row.reads16 == 0) {
            EXPECT_EQ(buffer, std::vector<std::uint8_t>(row.count, 0));
        }
    }
}

TEST_F(DebugChip, ProgramCounterAndZeroRangesAndValidRamFollowTheSmallPartsMap)
{
    use("PIC16F505", test::standardInfo(5));
    const devdb::InfoData info = devdb::info505Data();
    sim.setRamMap(unit, devdb::ramMapBytes(info));
    for (std::uint32_t real = 0; real < 0x80; ++real)
        sim.setMemory(unit, Memory::Ram, real, std::string(1, static_cast<char>(cellValue(real))));
    // The program counter's address is answered from LastPc and not from the unit's RAM. Its low
    // byte, 0x34, is expected at address 0x02.
    chip.LastPc = 0x1234;

    std::vector<std::uint8_t> buffer(0x10, 0xEE);
    chip.ReadRam(0x00, 0x10, buffer.data());
    EXPECT_EQ(buffer[0x00], 0) << "INDF";
    EXPECT_EQ(buffer[0x01], cellValue(0x01));
    EXPECT_EQ(buffer[0x02], 0x34) << "PCL";
    EXPECT_EQ(buffer[0x0F], cellValue(0x0F));
    // The kind-6 alias of bank 1 reads the bank 0 cells.
    chip.ReadRam(0x23, 2, buffer.data());
    EXPECT_EQ(buffer[0], cellValue(0x03));
    EXPECT_EQ(buffer[1], cellValue(0x04));

    // Indexed by address: nothing is written below Start.
    std::vector<std::uint8_t> valid(0x82, 0xEE);
    chip.ValidRam(0x7E, 4, valid.data());
    EXPECT_EQ(valid[0x7D], 0xEE);
    EXPECT_EQ(std::vector<std::uint8_t>(valid.begin() + 0x7E, valid.end()),
              (std::vector<std::uint8_t>{1, 1, 0, 0}));
    // Address 0x00 is the zero range and counts as invalid, while the program counter's address
    // 0x02 counts as valid.
    chip.ValidRam(0x00, 4, valid.data());
    EXPECT_EQ(std::vector<std::uint8_t>(valid.begin(), valid.begin() + 4),
              (std::vector<std::uint8_t>{0, 1, 1, 1}));
}

TEST_F(DebugChip, RamAndEepromGoInPiecesOfSixteenAndAMirrorWriteReachesItsCell)
{
    sim.setRamMap(unit, devdb::ramMapBytes(devdb::info877aData()));
    // The lengths lie just below the limit, on it and well above it; 40 splits into 16, 16 and a
    // rest of 8.
    const struct {
        std::size_t length;
        std::vector<std::size_t> pieces;
    } rows[] = {{15, {15}}, {16, {16}}, {40, {16, 16, 8}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.length);
        std::string bytes;
        // Each byte is different, so pieces that are swapped or written to the wrong address are
        // noticed.
        for (std::size_t i = 0; i < row.length; ++i)
            bytes += static_cast<char>(0x80 + i);
        // Cleared for each row, so the lengths and packets counted below belong to this row alone.
        sim.clearTrace();
        chip.WriteRam(memdata{0x20, bytes, kDataBlock});
        chip.WriteEepromDebug(memdata{0x08, bytes, kDataBlock});
        memdata read;
        chip.ReadEepromDebug(0x08, static_cast<std::uint16_t>(row.length), read);
        EXPECT_EQ(commandDataLengths("61", 2), row.pieces);
        EXPECT_EQ(commandDataLengths("63", 2), row.pieces);
        EXPECT_EQ(traced("link executes packet 62").size(), row.pieces.size());
        EXPECT_EQ(sim.memory(unit, Memory::Ram, 0x20, row.length), bytes);
        EXPECT_EQ(read.Address, 0x08u);
        EXPECT_EQ(read.Data, bytes);
    }
    chip.WriteRam(memdata{0x1F5, "\x5A"s, kDataBlock});
    // 0x1F5 mirrors a bank 0 cell: 0x1F5 - 0x180 = 0x75, and the byte must land there.
    EXPECT_EQ(sim.memory(unit, Memory::Ram, 0x75, 1), "\x5A"s);
}

TEST_F(DebugChip, AUserStreamRunShowsOutputAnswersInputInOrderAndKeepsTheStack)
{
    std::uint16_t depth = 99;
    std::uint8_t stack[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // No run has taken place yet, so the depth is 0 and the caller's buffer keeps its 0xEE.
    chip.ReadTargetStack(depth, stack);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(stack[0], 0xEE);

    sim.setRunPath(unit, {0x10, 0x11, 0x12, 0x13, 0x14, 0x20}, 3);
    // The target pushes 0x41, 0x42 and 0x43 and pops the last again, which leaves two bytes. Its
    // two requests for input come at 0x12 and 0x14.
    sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Display, 'H'},
                               {StreamKey::ProgramCounter, 0x11, StreamAction::Push, 0x41},
                               {StreamKey::ProgramCounter, 0x12, StreamAction::Input},
                               {StreamKey::ProgramCounter, 0x12, StreamAction::Display, 'i'},
                               {StreamKey::ProgramCounter, 0x13, StreamAction::Push, 0x42},
                               {StreamKey::ProgramCounter, 0x13, StreamAction::Push, 0x43},
                               {StreamKey::ProgramCounter, 0x14, StreamAction::Pop},
                               {StreamKey::ProgramCounter, 0x14, StreamAction::Input}});
    // Both answers are queued before the run starts and must be handed out in the order they were
    // sent.
    chip.SendTargetInput('y');
    chip.SendTargetInput('n');
    ASSERT_TRUE(chip.AddBreakpoint(0x20, 0, 0));

    std::int32_t pc = 0;
    // True means that the run ended at a breakpoint; a run ended by StopGo returns false, as a
    // later test shows.
    EXPECT_TRUE(chip.Go(pc, true));
    EXPECT_EQ(pc, 0x20);
    EXPECT_EQ(chip.LastPc, 0x20u);
    EXPECT_FALSE(chip.Running);
    EXPECT_EQ(g_output, "Hi");
    EXPECT_EQ(sim.unitInput(unit), "yn");
    chip.ReadTargetStack(depth, stack);
    // The oldest byte comes first. Only as many bytes as the depth are written, so the third still
    // holds 0xEE.
    ASSERT_EQ(depth, 2);
    EXPECT_EQ(stack[0], 0x41);
    EXPECT_EQ(stack[1], 0x42);
    EXPECT_EQ(stack[2], 0xEE);
}

// Stops the run from inside the driver's waits, as the host's stop export does.
TDebugTestFamily *g_stopped = nullptr;
int g_pumpsLeft = 0;
void stopAfterSomePumps()
{
    // The pointer is tested first, so nothing is counted down without a chip. The comparison with
    // zero makes StopGo run once; later calls take the counter below zero.
    if (g_stopped && --g_pumpsLeft == 0)
        g_stopped->StopGo();
}

TEST_F(DebugChip, AStopEndsARunAlsoWhileTheTargetWaitsForInput)
{
    sim.setRunPath(unit, {0x10, 0x11, 0x12}, 2);
    sim.setFreeRunAddress(unit, devdb::info877aData().execAddress);
    const struct {
        const char *name;
        bool userStream;
        std::uint32_t counter;
    } rows[] = {{"waiting for input", true, 0x11}, {"running free", false, 0x12}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Only the run with the user stream is held at 0x11 by this request; the other goes on
        // past it.
        sim.setStreamScript(unit, {{StreamKey::ProgramCounter, 0x11, StreamAction::Input}});
        g_stopped = &chip;
        // Sixty waits let the target reach its request for input before the stop arrives.
        g_pumpsLeft = 60;
        SetMessagePump(stopAfterSomePumps);
        const int stops = sim.unitStops(unit);
        std::int32_t pc = 0;
        EXPECT_FALSE(chip.Go(pc, row.userStream));
        SetMessagePump(nullptr);
        EXPECT_EQ(sim.unitStops(unit), stops + 1);
        EXPECT_EQ(sim.unitInput(unit), "") << "no input was queued";
        EXPECT_FALSE(sim.targetRunning(unit));
        // The address is certain only for the target held at its request. Where a free run stops
        // is compared just with LastPc.
        if (row.userStream) {
            EXPECT_EQ(pc, static_cast<std::int32_t>(row.counter));
        }
        EXPECT_EQ(chip.LastPc, static_cast<std::uint32_t>(pc));
    }
}

TEST_F(DebugChip, APopOfAnEmptyStackEndsTheRunAndHaltsTheTarget)
{
    sim.setRunPath(unit, {0x10, 0x20}, 2);
    // The pop comes at the start of the run with nothing pushed before it, so it meets an empty
    // stack.
    sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Pop}});
    ASSERT_TRUE(chip.AddBreakpoint(0x20, 0, 0));
    std::int32_t pc = 0;
    const int stops = sim.unitStops(unit);
    // Go passes the exception on, but must first clear Running and stop the unit, as the checks
    // below require.
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Go(pc, true); }), "The TByteStack was empty");
    EXPECT_FALSE(chip.Running);
    EXPECT_EQ(sim.unitStops(unit), stops + 1);
    EXPECT_FALSE(sim.targetRunning(unit)) << "the next exports must not meet a running target";
}

TEST_F(DebugChip, TheClockComesFromTheBootloadersDivisorOrTheUnitsFamily)
{
    sim.setTargetSpeed(unit, 8);
    EXPECT_DOUBLE_EQ(chip.MeasureClock(), 160.0);
    // The flag is set only before the second measurement, so the two calls take the divisor from
    // different sources.
    driver.state.IcdBootSeen = true;
    sim.setTargetSpeed(unit, 16);
    EXPECT_DOUBLE_EQ(chip.MeasureClock(), 80.0);
}

TEST_F(DebugChip, WhatTheBaseLeavesToTheFamilies)
{
    std::uint16_t cal = 0;
    double frequency = 0;
    // Calibration is refused with an exception, whereas the RAM breakpoint calls below just answer
    // false.
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Calibrate(cal, frequency); }),
              "Cannot calibrate target, the device does not support this functionality.");
    EXPECT_FALSE(chip.AddRamBreakpoint(0x20, 1, 0, 0, 0));
    EXPECT_FALSE(chip.RemoveRamBreakpoint(0x20, 0));
    // Fills the block that GetConfigBlock returns, so it has to be called first. The data holds
    // the word 0x3184 with its low byte first.
    chip.SetCalibrationConfig();
    EXPECT_EQ(chip.GetConfigBlock().Address, 0x400Eu);
    EXPECT_EQ(chip.GetConfigBlock().Data, "\x84\x31"s);
}

} // namespace
} // namespace qvx
