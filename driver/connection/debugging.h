// The debugging operations behind the exports: run control of the target, breakpoints, the
// target's memories and stacks, its character stream and a few measurements. Except the reset,
// the release and a measuring clock read they work on the model the last detection left, and
// they run inside the command frame, which turns what they raise into False and its text.
#pragma once

#include <cstdint>
#include <string>

#include "common/abi/qvxdbg.h"
#include "driver/chips/memdata.h"
#include "driver/connection/commandframe.h"

namespace qvx {

// Run control.
bool ResetForDebugging(const ErrorText &error);
bool HoldTargetInReset(const ErrorText &error);
bool ReleaseDetectedTarget(const ErrorText &error);
bool PowerAndReleaseTarget(const ErrorText &error);
// wideW: the 24-bit family's W is composed of two reads; otherwise W is one byte.
bool GoTarget(std::int32_t &pc, std::uint16_t &w, bool &halted, bool userStream, bool wideW,
              const ErrorText &error);
bool StepTarget(std::int32_t &pc, std::uint16_t &w, bool wideW, const ErrorText &error);
// Only marks the stop: the running go notices it on its next poll.
bool StopTarget(const ErrorText &error);

// Breakpoints; Kind, Mode, Access, Slot and PassCount are the chip model's.
bool SetBreakpoint(std::int32_t address, std::uint8_t kind, std::uint8_t mode,
                   const ErrorText &error);
// Address -1 removes every breakpoint and leaves breakpoint mode 0.
bool ClearBreakpoint(std::int32_t address, std::uint8_t mode, const ErrorText &error);
bool SetRamBreakpoint(std::uint16_t address, std::uint8_t access, std::uint8_t value,
                      std::uint8_t slot, std::uint8_t passCount, const ErrorText &error);
bool ClearRamBreakpoint(std::uint16_t address, std::uint8_t mode, const ErrorText &error);
bool SetBreakpointMode(std::uint8_t mode, const ErrorText &error);

// The memory operations, each with its row of needs and failure prefix.
enum class MemoryOp : std::uint8_t {
    ReadRam,
    WriteRam,
    ValidRam,
    ReadRom,
    WriteRom,
    ReadEeprom,
    WriteEeprom,
    ModifyRom,
    ModifyEeprom,
    WriteHardwareStack,
    ReadHardwareStack,
};
// Address and Count as the export takes them (signed for the 32-bit ones); Count counts
// 16-bit words for the programming-mode ROM read and write, bytes elsewhere. The writes take
// data, the reads fill buffer.
bool AccessMemory(MemoryOp op, bool useDebugger, std::int64_t address, std::int64_t count,
                  const std::uint8_t *data, std::uint8_t *buffer, const ErrorText &error);
// Depth bytes of the target program's stack; into buffer (when given) as one 32-bit
// little-endian entry each, the first pushed first.
bool ReadTargetStackEntries(std::uint16_t &depth, std::uint8_t *buffer, const ErrorText &error);
// DBG_WRITE_RAM's routine without the frame's busy test, for the writes a chip model makes
// in the middle of another export: false with the cause in failure.
bool WriteRamForModel(const memdata &block, std::string &failure);

// The target program's character stream.
bool SetTargetOutput(TTargetOutputProc callback);
bool SendTargetInput(std::uint8_t value, const ErrorText &error);

// Measurements.
bool GetClockSpeed(bool measure, double &megahertz, const ErrorText &error);
bool ReadTargetVdd(std::uint8_t selector, double &volts, const ErrorText &error);
// Text: a short string of at most textLength characters.
bool GetDeviceIds(std::uint8_t families, std::uint8_t *text, std::int32_t textLength);
bool SetJSeries(std::uint8_t isJSeries);

} // namespace qvx
