/*
 * Carries out the debugging commands: run control, breakpoints, memory access, the target
 * program's character stream and measurements. A typical command checks the link, takes the
 * current chip model from GetPic, asks for its TDebugCapable side and lets that object do the
 * work, while attempt turns its EICDException into a prefixed text. ResetForDebugging detects the
 * target and puts it into debug mode; the run and step commands then work on the current model
 * without detecting again. Memory operations share memoryAccess, steered by one table row each.
 * Flags such as TargetIsJSeries are shared with the connection code through DriverState.
 */
#include "driver/connection/debugging.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "common/abi/shortstring.h"
#include "driver/chips/debugcapable.h"
#include "driver/chips/families.h"
#include "driver/chips/getpic.h"
#include "driver/chips/memoryspace.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/connection/connection.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kLinkFailed = "Communication failed ";
constexpr std::string_view kNoDebugging = "There is no support for debugging the current target "
                                          "chip. Contact QVX to add this support";
constexpr std::string_view kTargetNoDebugging = "The target chip does not support debugging";
constexpr std::string_view kEnterDebugFailed = "Could not enter debug mode: ";
constexpr std::string_view kStartFailed = "Could not start target: ";
constexpr std::string_view kOscillatorHint =
    " Check the target oscillator and MCLR."
    "Make sure the target clock match the clock fuse and that the target is oscillating."
    "Use View | Valid fuses to find the correct clock fuse.";
constexpr std::string_view kHoldFailed = "Could not hold the target in reset : ";
constexpr std::string_view kReleaseFailed = "Could not release the target from reset: ";
constexpr std::string_view kRunFailed = "Could not run the target: ";
constexpr std::string_view kStepFailed = "Could not single step the target: ";
constexpr std::string_view kStopFailed = "Could not stop target: ";
constexpr std::string_view kTooManyBreaks = "The target chip does not support more than ";
constexpr std::string_view kTooManyBreaksTail = " breakpoints";
constexpr std::string_view kAddBreakFailed = "Could not add breakpoint address: ";
constexpr std::string_view kMemoryNotModified = ", could not modify memory";
constexpr std::string_view kAlreadySet = " it is already set";
constexpr std::string_view kRemoveBreakFailed = "Could not remove breakpoint address: ";
constexpr std::string_view kBreakNotSet = "Could not remove, breakpoint address: ";
constexpr std::string_view kBreakNotSetTail = " was not set";
constexpr std::string_view kRemoveRamBreakFailed = "Could not remove ram breakpoint address: ";
constexpr std::string_view kInvalidRange = "Invalid address or count";
constexpr std::string_view kReadStackFailed = "Could not read target stack: ";
constexpr std::string_view kClockNoDebugging =
    "Cannot calculate the clock speed for a target that does not support debugging";

constexpr std::int32_t kBeforeIdReadsMs = 1000;
constexpr std::uint32_t kTopOfWindow = 0x10000;
constexpr std::int64_t kLargestByteCount = 0xFFFF;
// The programming-mode ROM read takes at most this many bytes a call.
constexpr std::uint32_t kRomReadChunk = 0x8000;

// What each memory operation needs and how its failure begins.
struct MemoryRow {
    MemoryOp op;
    bool wideArguments; // Address and Count are signed 32-bit values
    // Debug support is required even when the caller does not ask for the debugger.
    bool needsDebugAlways;
    // Debug support is required only for a call with useDebugger; without it the programming-mode
    // functions of the plain chip model serve.
    bool needsDebugWithDebugger;
    std::string_view prefix;
    // When empty, holdsRange lets the range through untested.
    std::optional<ChipMemory> memory; // the chip memory the range must lie in
};

// Each MemoryOp needs a row here, because memoryRow dereferences the result of its search without
// a test. The failure message is appended directly to the prefix, so the prefix brings its own
// colon and space.
constexpr MemoryRow kMemoryRows[] = {
    {MemoryOp::ReadRam, false, true, true, "Could not read from target's RAM: ", ChipMemory::Ram},
    {MemoryOp::WriteRam, false, true, true, "Could not write to target's RAM: ", ChipMemory::Ram},
    {MemoryOp::ValidRam, false, true, true, "Could not get valid RAM: ", {}},
    {MemoryOp::ReadRom, true, false, true, "Could not read target's ROM: ", ChipMemory::Program},
    {MemoryOp::WriteRom, true, false, true, "Could not write to target's ROM: ",
     ChipMemory::Program},
    {MemoryOp::ReadEeprom, false, false, true, "Could not read target's EEPROM: ",
     ChipMemory::Eeprom},
    {MemoryOp::WriteEeprom, false, false, true, "Could not write to target's EEPROM: ",
     ChipMemory::Eeprom},
    {MemoryOp::ModifyRom, true, false, false, "Could not modify target's ROM: ", {}},
    {MemoryOp::ModifyEeprom, false, false, false, "Could not modify target's EEPROM: ", {}},
    // Both hardware-stack operations carry the ROM patch's prefix.
    {MemoryOp::WriteHardwareStack, true, false, false, "Could not modify target's ROM: ", {}},
    {MemoryOp::ReadHardwareStack, true, false, false, "Could not modify target's ROM: ", {}},
};

const MemoryRow &memoryRow(MemoryOp op)
{
    return *std::find_if(std::begin(kMemoryRows), std::end(kMemoryRows),
                         [&](const MemoryRow &row) { return row.op == op; });
}

DriverState &state()
{
    return driverContext().state;
}

std::string joined(std::string_view head, std::string_view tail)
{
    return std::string(head) + std::string(tail);
}

// Runs a model operation: its EICDException becomes prefix and text in error.
template <class Operation>
bool attempt(std::string_view prefix, const ErrorText &error, Operation &&operation)
{
    // Only EICDException is worded here; other exceptions pass to the caller. Outputs that the
    // operation set before it failed keep their values.
    try {
        operation();
        return true;
    } catch (const EICDException &failure) {
        error.Write(joined(prefix, failure.Message()));
        return false;
    }
}

bool linkUp(const ErrorText &error, std::string_view prefix = kLinkFailed)
{
    return attempt(prefix, error, [] { CheckLink(); });
}

// Does not start a detection: without a current chip the command fails, even if a target is
// attached.
TFPIC *currentModel(const ErrorText &error)
{
    TFPIC *chip = GetPic().CurrentChip();
    if (!chip)
        error.Write(texts::kCouldNotDetect);
    return chip;
}

TDebugCapable *debugModel(const ErrorText &error, std::string_view refusal = kNoDebugging)
{
    TFPIC *chip = currentModel(error);
    if (!chip)
        return nullptr;
    // The cast separates two refusals: a missing chip already has its text from currentModel,
    // while a chip without debug support gets the refusal chosen by the caller.
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    if (!debuggable)
        error.Write(refusal);
    return debuggable;
}

// The link checked and the current model debug-capable.
TDebugCapable *debugReady(const ErrorText &error)
{
    // The link is tested first, so a dead link is reported as such and not as a missing chip or
    // missing debug support.
    return linkUp(error) ? debugModel(error) : nullptr;
}

// W after a run or a step: the 24-bit family's wide W takes its high byte from a second read.
std::uint16_t workingRegister(TDebugCapable &chip, bool wideW)
{
    const auto byteOf = [](const memdata &read, std::size_t i) {
        return i < read.Data.size() ? byteAt(read.Data, i) : std::uint8_t(0);
    };
    memdata first;
    chip.ReadWorkingRegister(first);
    std::uint16_t w = byteOf(first, 0);
    if (wideW && chip.GetDevice().compilerId() == kFamily24Bit) {
        memdata second;
        chip.ReadWorkingRegister(second);
        // The low byte comes from byte 0 of the first read and the high byte from byte 1 of the
        // second: 0x34 and 0x12 give 0x1234. Without wideW, or on another family, the result stays
        // at or below 0xFF, and a byte absent from a read counts as 0.
        w = static_cast<std::uint16_t>(w | byteOf(second, 1) << 8);
    }
    return w;
}

// The refusal of an added breakpoint, worded by the model's capacity.
std::string addFailedText(int capacity, std::int32_t address)
{
    const std::string text = joined(kAddBreakFailed, hexText(static_cast<std::uint32_t>(address), 8, HexCase::Lower));
    // A capacity of -1 means no fixed limit, and its text speaks of the memory write. A capacity
    // of 1 says the one breakpoint is already set, and a larger one gives the address alone, for
    // example 000001f0 for 0x1F0.
    if (capacity == -1)
        return text + std::string(kMemoryNotModified);
    if (capacity == 1)
        return text + std::string(kAlreadySet);
    return text;
}

// The capacity test and the add of a program or RAM breakpoint.
template <class Add>
bool addBreakpoint(std::int32_t address, const ErrorText &error, Add &&add)
{
    TDebugCapable *chip = debugReady(error);
    if (!chip)
        return false;
    const int capacity = chip->BreakpointCapacity();
    // The limit is tested before the model is asked to add anything: with a capacity of 3 and
    // three entries, the call is refused and the text names the 3. Program and RAM breakpoints are
    // both tested against this list.
    if (capacity != -1 && chip->Breakpoints.Count() >= capacity) {
        error.Write(joined(kTooManyBreaks, std::to_string(capacity)) +
                    std::string(kTooManyBreaksTail));
        return false;
    }
    bool added = false;
    try {
        // A false result and a raised EICDException end in the same text below; the exception's
        // own message is not passed on.
        added = add(*chip);
    } catch (const EICDException &) {
        // A write that failed half way is what the capacity's text reports.
    }
    if (!added)
        error.Write(addFailedText(capacity, address));
    return added;
}

ByteString bytesOf(const std::uint8_t *data, std::uint32_t count)
{
    // With a count of 0 the pointer is not used, so it may be nil then.
    return count == 0 ? ByteString() : ByteString(reinterpret_cast<const char *>(data), count);
}

// A window of 16-bit addresses ends at 0xFFFF rather than wrapping to address 0.
std::uint32_t windowCount(std::int64_t address, std::int64_t count)
{
    // Address 0xFFF0 with count 0x20 gives 0x10000 - 0xFFF0 = 0x10, while a count that fits is
    // returned unchanged. The address must not lie beyond 0x10000, or the difference turns
    // negative before the cast.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(count, kTopOfWindow - address));
}

void readProgramMode(TFPIC &chip, std::uint32_t address, std::uint32_t bytes, std::uint8_t *into)
{
    // ReadProgram is given a 16-bit count, so a larger read has to be split: 0x12000 bytes go as
    // 0x8000, 0x8000 and 0x2000. With 0 bytes nothing is read.
    for (std::uint32_t done = 0; done < bytes;) {
        const std::uint32_t count = std::min(kRomReadChunk, bytes - done);
        chip.ReadProgram(address + done, static_cast<std::uint16_t>(count), into + done);
        done += count;
    }
}

// Relies on the tests in memoryAccess: debuggable is used without a nil test in the branches whose
// table row demands debug support, and data and buffer may be nil only for a count of 0.
void runMemoryOp(TFPIC &chip, TDebugCapable *debuggable, MemoryOp op, bool useDebugger,
                 std::uint32_t address, std::uint32_t count, const std::uint8_t *data,
                 std::uint8_t *buffer)
{
    // Programming-mode ROM calls count 16-bit words while the chip functions used for them take
    // bytes: 0x100 words become 0x200 bytes. The debugger's ROM calls get count as it is.
    const auto words = [&] { return static_cast<std::uint32_t>(2 * std::uint64_t(count)); };
    const auto block = [&] { return memdata{address, bytesOf(data, count), kDataBlock}; };
    switch (op) {
    case MemoryOp::ReadRam:
        debuggable->ReadRam(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(count),
                            buffer);
        break;
    case MemoryOp::WriteRam: debuggable->WriteRam(block()); break;
    case MemoryOp::ValidRam:
        debuggable->ValidRam(static_cast<std::uint16_t>(address),
                             static_cast<std::uint16_t>(count), buffer);
        break;
    case MemoryOp::ReadRom:
        if (useDebugger)
            debuggable->ReadRomDebugRange(address, count, buffer);
        else
            readProgramMode(chip, address, words(), buffer);
        break;
    case MemoryOp::WriteRom:
        if (useDebugger)
            debuggable->WriteRomDebugBlock(block());
        else
            chip.WriteProgram(nullptr, {}, address, words(), data);
        break;
    case MemoryOp::ReadEeprom:
        if (useDebugger) {
            memdata read;
            debuggable->ReadEepromDebug(static_cast<std::uint16_t>(address),
                                        static_cast<std::uint16_t>(count), read);
            // Copies the shorter of the two lengths, so a block longer than asked for cannot run
            // past the caller's count bytes.
            std::memcpy(buffer, read.Data.data(), std::min<std::size_t>(read.Data.size(), count));
        } else {
            chip.ReadEeprom(address, static_cast<std::uint16_t>(count), buffer);
        }
        break;
    case MemoryOp::WriteEeprom:
        if (useDebugger)
            debuggable->WriteEepromDebug(block());
        else
            chip.WriteEeprom(nullptr, {}, address, count, data);
        break;
    case MemoryOp::ModifyRom: chip.StageRomPatch(address, count, data); break;
    case MemoryOp::ModifyEeprom: chip.StageEepromPatch(address, count, data); break;
    case MemoryOp::WriteHardwareStack: chip.WriteStack(address, count, data); break;
    case MemoryOp::ReadHardwareStack: chip.ReadStack(address, count, buffer); break;
    }
}

// The listed operations fill buffer and the others take data. memoryAccess chooses the pointer it
// tests by this, so a new reading operation has to be added here as well.
bool isRead(MemoryOp op)
{
    return op == MemoryOp::ReadRam || op == MemoryOp::ValidRam || op == MemoryOp::ReadRom ||
           op == MemoryOp::ReadEeprom || op == MemoryOp::ReadHardwareStack;
}

// Whether the chip has the whole range the call names, in the units the call counts: the
// programming-mode ROM calls count 16-bit words, every other call bytes.
bool holdsRange(const TFPIC &chip, const MemoryRow &row, bool useDebugger, std::int64_t address,
                std::int64_t count)
{
    if (!row.memory)
        return true;
    // The 16-bit calls cannot take more than 0xFFFF bytes at a time.
    if (!row.wideArguments && count > kLargestByteCount)
        return false;
    const DeviceRecord &device = chip.GetDevice();
    // For RAM and EEPROM the span stays the byte count. For program memory the bytes are first
    // converted to addresses, with the words of a programming-mode call doubled beforehand.
    auto span = static_cast<std::uint64_t>(count);
    if (*row.memory == ChipMemory::Program)
        span = ProgramAddressSpan(device, useDebugger ? span : 2 * span);
    // A model without a valid device record cannot vouch for a range, so the call is refused for
    // it.
    return chip.DeviceValid &&
           ChipHoldsRange(device, *row.memory, static_cast<std::uint64_t>(address), span);
}

// Refuses in a fixed order: bad arguments, a range the current chip lacks, a dead link, no current
// chip, missing debug support. The operation runs only after all of these, and each refusal leaves
// its text in error.
bool memoryAccess(MemoryOp op, bool useDebugger, std::int64_t address, std::int64_t count,
                  const std::uint8_t *data, std::uint8_t *buffer, const ErrorText &error)
{
    const MemoryRow &row = memoryRow(op);
    const bool reads = isRead(op);
    // A count of 0 passes with nil pointers; otherwise a read needs buffer and a write needs data.
    // Address and count are 64-bit here, so a negative 32-bit argument is still seen as negative.
    if (address < 0 || count < 0 || (count > 0 && !(reads ? buffer != nullptr : data != nullptr))) {
        error.Write(joined(row.prefix, kInvalidRange));
        return false;
    }
    // length is what the operation gets, clipped for the 16-bit calls. count stays as the caller
    // gave it, for the range test and for the zero fill at the end.
    const std::uint32_t length = row.wideArguments ? static_cast<std::uint32_t>(count)
                                                   : windowCount(address, count);
    // A range the current chip does not have is refused before anything goes to the unit.
    if (const TFPIC *known = GetPic().CurrentChip();
        known && !holdsRange(*known, row, useDebugger, address, count)) {
        error.Write(joined(row.prefix, kInvalidRange));
        return false;
    }
    if (!linkUp(error))
        return false;
    TFPIC *chip = currentModel(error);
    if (!chip)
        return false;
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    // For ROM and EEPROM the caller's useDebugger decides: in programming mode a model without
    // debug support will do.
    const bool needsDebug = row.needsDebugAlways || (useDebugger && row.needsDebugWithDebugger);
    if (needsDebug && !debuggable) {
        error.Write(kNoDebugging);
        return false;
    }
    return attempt(row.prefix, error, [&] {
        runMemoryOp(*chip, debuggable, op, useDebugger, static_cast<std::uint32_t>(address),
                    length, data, buffer);
        // The part of a read window past 0xFFFF holds no memory: it reads 0.
        if (reads && op != MemoryOp::ValidRam && length < count)
            std::fill(buffer + length, buffer + count, 0);
    });
}

} // namespace

// ---- Run control -----------------------------------------------------------------------------

bool ResetForDebugging(const ErrorText &error)
{
    if (!linkUp(error, kEnterDebugFailed))
        return false;
    // Detection runs again even when a chip is current, and it keeps the voltage on because debug
    // mode is entered next. Its detailed text is replaced by the short one below.
    TFPIC *chip = DetectTarget(true, error);
    if (!chip) {
        error.Write(texts::kCouldNotDetect);
        return false;
    }
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    if (!debuggable) {
        error.Write(kNoDebugging);
        return false;
    }
    try {
        debuggable->EnterDebugMode();
        return true;
    } catch (const EICDException &failure) {
        // The oscillator hint belongs to a failed EnterDebugMode alone; link and detection
        // failures have returned above with their own texts.
        error.Write(joined(kStartFailed, failure.Message()) + std::string(kOscillatorHint));
        return false;
    }
}

// Needs a live link but neither a chip model nor debug support.
bool HoldTargetInReset(const ErrorText &error)
{
    return linkUp(error) && attempt(kHoldFailed, error, [] { HoldReset(); });
}

bool ReleaseDetectedTarget(const ErrorText &error)
{
    if (!linkUp(error))
        return false;
    // With keepPower false, the ordinary detection has switched the programming voltage off by the
    // time a chip is returned, before the target is let go.
    if (!DetectTarget(false, error)) {
        error.Write(joined(kReleaseFailed, texts::kCouldNotDetect));
        return false;
    }
    return attempt(kReleaseFailed, error, [] {
        // A J-series target is put into reset first, so that the release below ends a reset begun
        // here.
        if (state().TargetIsJSeries)
            HoldReset();
        ReleaseReset();
    });
}

// Unlike ReleaseDetectedTarget, this runs no detection, so it also works for a target without a
// known model. The access follows the J-series flag alone, with the same pairs as the J-series and
// PIC16 id reads of the connection code. Access and voltage are set before the release, and the
// voltage step is left out for a J-series target or once TavroBootSeen is set.
bool PowerAndReleaseTarget(const ErrorText &error)
{
    if (!linkUp(error))
        return false;
    return attempt(kReleaseFailed, error, [] {
        const DriverState &s = state();
        if (s.TargetIsJSeries)
            SetTargetRomAccess(1, 50);
        else
            SetTargetRomAccess(0, 0);
        if (!s.TavroBootSeen && !s.TargetIsJSeries)
            SelectProgrammingVoltage(IcdRevision(), true);
        ReleaseReset();
    });
}

bool GoTarget(std::int32_t &pc, std::uint16_t &w, bool &halted, bool userStream, bool wideW,
              const ErrorText &error)
{
    TDebugCapable *chip = debugReady(error);
    return chip && attempt(kRunFailed, error, [&] {
               // halted is stored before W is read, so a failed W read gives false with the run
               // text although Go itself has returned.
               halted = chip->Go(pc, userStream);
               w = workingRegister(*chip, wideW);
           });
}

bool StepTarget(std::int32_t &pc, std::uint16_t &w, bool wideW, const ErrorText &error)
{
    TDebugCapable *chip = debugReady(error);
    return chip && attempt(kStepFailed, error, [&] {
               // The new program counter is stored before W is read; if that read fails, the
               // result is false but pc has already moved on.
               pc = static_cast<std::int32_t>(chip->Step());
               w = workingRegister(*chip, wideW);
           });
}

// Leaves out the CheckLink of GoTarget and StepTarget, which sends a version request and may reset
// the unit.
bool StopTarget(const ErrorText &error)
{
    TDebugCapable *chip = debugModel(error);
    return chip && attempt(kStopFailed, error, [&] { chip->StopGo(); });
}

// ---- Breakpoints -----------------------------------------------------------------------------

bool SetBreakpoint(std::int32_t address, std::uint8_t kind, std::uint8_t mode,
                   const ErrorText &error)
{
    return addBreakpoint(address, error, [&](TDebugCapable &chip) {
        return chip.AddBreakpoint(address, kind, mode);
    });
}

bool ClearBreakpoint(std::int32_t address, std::uint8_t mode, const ErrorText &error)
{
    TDebugCapable *chip = debugReady(error);
    if (!chip)
        return false;
    // Address -1 stands for all breakpoints: the chip goes back to hardware breaks and the whole
    // list is emptied. mode is not used then, and RemoveBreakpoint is not called.
    if (address == -1) {
        chip->SetBreakMode(kHardwareBreaks);
        chip->Breakpoints.Clear();
        return true;
    }
    bool removed = false;
    try {
        removed = chip->RemoveBreakpoint(address, mode);
    } catch (const EICDException &) {
        // Reported below as a breakpoint that could not be removed.
    }
    if (removed)
        return true;
    // The capacity picks the text, as in addFailedText. With a fixed capacity, a removal that
    // raised is therefore also worded as a breakpoint that was not set.
    if (chip->BreakpointCapacity() == -1)
        error.Write(joined(kRemoveBreakFailed, hexText(static_cast<std::uint32_t>(address), 8, HexCase::Lower)) +
                    std::string(kMemoryNotModified));
    else
        error.Write(joined(kBreakNotSet, hexText(static_cast<std::uint32_t>(address), 8)) + std::string(kBreakNotSetTail));
    return false;
}

bool SetRamBreakpoint(std::uint16_t address, std::uint8_t access, std::uint8_t value,
                      std::uint8_t slot, std::uint8_t passCount, const ErrorText &error)
{
    return addBreakpoint(address, error, [&](TDebugCapable &chip) {
        return chip.AddRamBreakpoint(address, access, value, slot, passCount);
    });
}

// A 16-bit address cannot be -1, so there is no form that clears everything: 0xFFFF is passed on
// like any other address.
bool ClearRamBreakpoint(std::uint16_t address, std::uint8_t mode, const ErrorText &error)
{
    TDebugCapable *chip = debugReady(error);
    if (!chip)
        return false;
    bool removed = false;
    try {
        removed = chip->RemoveRamBreakpoint(address, mode);
    } catch (const EICDException &) {
        // Reported below.
    }
    if (!removed)
        error.Write(joined(kRemoveRamBreakFailed, hexText(static_cast<std::uint32_t>(address), 8, HexCase::Lower)));
    return removed;
}

bool SetBreakpointMode(std::uint8_t mode, const ErrorText &error)
{
    TGetPic &models = GetPic();
    // The models get the mode before the chip is looked up, so it has been handed to them even
    // when the result is false. A current chip also takes it into its own breakpoint list.
    models.SetBreakMode(mode);
    TFPIC *chip = models.CurrentChip();
    if (!chip) {
        error.Write(texts::kCouldNotDetectShort);
        return false;
    }
    chip->Breakpoints.Mode = mode;
    return true;
}

// ---- Memories --------------------------------------------------------------------------------

bool AccessMemory(MemoryOp op, bool useDebugger, std::int64_t address, std::int64_t count,
                  const std::uint8_t *data, std::uint8_t *buffer, const ErrorText &error)
{
    return memoryAccess(op, useDebugger, address, count, data, buffer, error);
}

bool ReadTargetStackEntries(std::uint16_t &depth, std::uint8_t *buffer, const ErrorText &error)
{
    if (!linkUp(error))
        return false;
    TDebugCapable *chip = debugModel(error, kTargetNoDebugging);
    if (!chip)
        return false;
    return attempt(kReadStackFailed, error, [&] {
        std::uint16_t found = 0;
        // The first call, with a nil buffer, gives the depth that sizes the vector, and the second
        // fills it. depth is set only after both succeeded, so a failed read leaves the caller's
        // value alone.
        chip->ReadTargetStack(found, nullptr);
        std::vector<std::uint8_t> bytes(found);
        chip->ReadTargetStack(found, bytes.data());
        depth = found;
        if (!buffer)
            return;
        // Each entry widens to four bytes, low byte first: 05 07 becomes 05 00 00 00 07 00 00 00.
        // The caller's buffer must therefore hold 4 * depth bytes; a nil buffer asks for the depth
        // only.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint8_t entry[4] = {bytes[i], 0, 0, 0};
            std::memcpy(buffer + 4 * i, entry, sizeof entry);
        }
    });
}

// Sends a RAM write through the same tests as AccessMemory, preceded by the connection check and
// the unit-type gate, and without taking the busy flag. Failures derived from std::exception come
// back as text in failure, which is left untouched on success.
bool WriteRamForModel(const memdata &block, std::string &failure)
{
    // Room for the length byte and kShortStringMax characters. The zero fill makes the text read
    // as empty until something is written, which the test for a gate refusal below depends on.
    std::array<std::uint8_t, kShortStringMax + 1> text{};
    const ErrorText error(text.data(), kShortStringMax);
    try {
        if (CheckConnected(error) && GateAllows(Gate::G14, state().IcdType)) {
            const auto *data = reinterpret_cast<const std::uint8_t *>(block.Data.data());
            if (memoryAccess(MemoryOp::WriteRam, false, block.Address,
                             static_cast<std::int64_t>(block.Data.size()), data, nullptr, error))
                return true;
        } else if (error.Text().empty()) {
            error.Write(texts::kGateRefused);
        }
    } catch (const std::exception &raised) {
        error.Write(raised.what());
    }
    failure = error.Text();
    return false;
}

// ---- The target program's character stream ---------------------------------------------------

bool SetTargetOutput(TTargetOutputProc callback)
{
    // Stored before the chip is looked up, so the callback stays recorded even when the result is
    // false.
    state().TargetOutputProc = callback;
    TFPIC *chip = GetPic().CurrentChip();
    if (!chip)
        return false;
    auto *debuggable = dynamic_cast<TDebugCapable *>(chip);
    // A chip without debug support has no stream to connect, and the call still counts as done.
    if (!debuggable)
        return true;
    try {
        debuggable->SetStreamCallback(callback);
        return true;
    } catch (const EICDException &) {
        return false;
    }
}

// Works without a link check, like StopTarget. The prefix is empty, so the model's message stands
// alone in error.
bool SendTargetInput(std::uint8_t value, const ErrorText &error)
{
    TDebugCapable *chip = debugModel(error, kTargetNoDebugging);
    return chip && attempt({}, error, [&] { chip->SendTargetInput(value); });
}

// ---- Measurements ----------------------------------------------------------------------------

bool GetClockSpeed(bool measure, double &megahertz, const ErrorText &error)
{
    // Not wrapped in attempt: a failure here, in the preparation or in the measurement leaves as
    // an exception and not as a text in error.
    CheckLink();
    TDebugCapable *chip = nullptr;
    // With measure set, the target is detected, kept powered, given the debug executive and put
    // into debug mode, in that order. Without it the current model is used as it stands, so the
    // target must already be in a state that can be measured.
    if (measure) {
        TFPIC *detected = DetectTarget(true, error);
        if (!detected) {
            error.Write(texts::kCouldNotDetectShort);
            return false;
        }
        chip = dynamic_cast<TDebugCapable *>(detected);
        if (chip) {
            chip->DownloadDebugExecutive(nullptr, false, false, 0, 0, 0, 0);
            chip->EnterDebugMode();
        }
    } else {
        chip = dynamic_cast<TDebugCapable *>(GetPic().CurrentChip());
    }
    // Without measure, a missing current chip also ends here, because the cast of a nil pointer
    // gives nil.
    if (!chip) {
        error.Write(kClockNoDebugging);
        return false;
    }
    megahertz = chip->MeasureClock();
    return true;
}

bool ReadTargetVdd(std::uint8_t selector, double &volts, const ErrorText &error)
{
    CheckLink();
    if (state().IcdType == kIcdProductionProgrammer) {
        // The production programmer's reading is in hundredths of a volt: 512 gives 5.12. selector
        // matters only in this branch.
        volts = ReadTavroVdd(selector) / 100.0;
        return true;
    }
    if (state().IcdType == kIcdDebugger) {
        volts = ReadVdd();
        return true;
    }
    error.Write(texts::kGateRefused);
    return false;
}

// What fails raises, and the frame words it.
bool GetDeviceIds(std::uint8_t families, std::uint8_t *text, std::int32_t textLength)
{
    struct Line {
        std::uint8_t bit;
        std::uint8_t family;
        std::string_view head;
    };
    // The bits are those GetSupportedTargets returns in targets, not the unit's family mask. A
    // request of 0x14 gives the PIC18 line and then the DSPIC line, since the table order sets the
    // order of the text.
    constexpr Line kLines[] = {{0x02, kFamilyPic16, "PIC16="},
                               {0x04, kFamilyPic18, "PIC18="},
                               {0x10, kFamilyDspic, "DSPIC="}};
    CheckLink();
    const DriverState &s = state();
    std::string lines;
    try {
        // Prepares the target as the ordinary detection does: voltage first, then a second of
        // waiting. When the voltage step is left out, the wait still takes place.
        if (!s.TavroBootSeen && !s.TargetIsJSeries)
            SelectProgrammingVoltage(IcdRevision(), true);
        Delay(kBeforeIdReadsMs);
        for (const Line &line : kLines) {
            if (!(families & line.bit))
                continue;
            lines += std::string(line.head) + hexText(ReadFamilyDeviceId(line.family), 4) + "\r\n";
        }
        ProgrammingVoltageOff();
    } catch (const EICDException &) {
        // The target is not left powered behind a failed read.
        try {
            ProgrammingVoltageOff();
        } catch (const EICDException &) {
        }
        // Passes on the failure of the read: an EICDException from the power-down above has been
        // dropped, so it cannot take the place of the first one.
        throw;
    }
    // With a nil text the reads still run and their failures still raise; only the result is not
    // handed over.
    if (text)
        WriteShortString(text, lines.substr(0, kShortStringMax), textLength);
    return true;
}

// Sets the flag without contacting the unit. It takes effect at the next detection, id read or
// release, and a new connection to a working unit clears it again in identify.
bool SetJSeries(std::uint8_t isJSeries)
{
    state().TargetIsJSeries = isJSeries;
    return true;
}

} // namespace qvx
