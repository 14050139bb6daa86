/*
 * Runs an exported command inside one common frame. RunCommand looks up the command's row by its
 * exported name, then takes the busy flag or, for some rows without it, refuses to run nested. It
 * next checks the link and the unit type, and only then calls the routine. The busy flag and the
 * name of the running command live in the driver context's state, so a command started from within
 * another one sees them too. Refusals and standard exceptions both end as a text in the caller's
 * error buffer and a false result.
 */
#include "driver/connection/commandframe.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "common/abi/shortstring.h"
#include "driver/runtime/drivercontext.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// Shorthands for the steps column: L takes the busy flag, C demands an open transport, LC does
// both. A row without L never sets the flag, so its Nesting value decides whether it may run while
// another command holds it.
constexpr std::uint8_t L = kFrameLock;
constexpr std::uint8_t C = kFrameConnection;
constexpr std::uint8_t LC = kFrameLock | kFrameConnection;

// Every export that runs through the frame. Rows without L name whether they run nested.
constexpr ExportRow kExportRows[] = {
    {"DBG_GET_OPTIONS", "DBG_GET_OPTIONS", kFrameNone, Gate::None, Nesting::Refused},
    {"DBG_SET_DIRECTORY", "DBG_SET_DIRECTORY", kFrameNone, Gate::None, Nesting::Allowed},
    {"DBG_SET_WARNING_CALLBACK", "DBG_SET_WARNING_CALLBACK", L, Gate::None, Nesting::Refused},
    {"DBG_SET_TARGET_ERROR_CALLBACK", "DBG_SET_TARGET_ERROR_CALLBACK", L, Gate::None,
     Nesting::Refused},
    {"DBG_ESTABLISH_COMMUNICATION", "DBG_ESTABLISH_COMMUNICATION", L, Gate::None,
     Nesting::Refused},
    {"DBG_ESTABLISH_COMMUNICATION1", "DBG_ESTABLISH_COMMUNICATION", L, Gate::None,
     Nesting::Refused},
    {"DBG_ICD_RESET", "DBG_ICD_RESET", LC, Gate::None, Nesting::Refused},
    {"DBG_FORCE_CHIP", "DBG_FORCE_CHIP_ID", LC, Gate::G14, Nesting::Refused},
    // Its gate is its own: IcdType 0 answers an empty name.
    {"DBG_GET_TARGET_NAME", "DBG_GET_TARGET_NAME", LC, Gate::None, Nesting::Refused},
    {"DBG_GET_SUPPORTED_TARGETS", "DBG_GET_SUPPORTED_TARGETS", LC, Gate::None, Nesting::Refused},
    {"DBG_TEST_ICD", "DBG_TEST_ICD", LC, Gate::G14, Nesting::Refused},
    {"DBG_TEST_ICD1", "DBG_TEST_ICD1", LC, Gate::G14, Nesting::Refused},
    {"DBG_TEST_TARGET", "DBG_TEST_TARGET", LC, Gate::G14, Nesting::Refused},
    {"DBG_TEST_COMM", "DBG_TEST_COMM", LC, Gate::None, Nesting::Refused},
    {"DBG_TEST_PRODUCTION", "DBG_TEST_PRODUCTION", LC, Gate::G14, Nesting::Refused},
    {"DBG_TAVRO_PRODUCTION_TEST", "DBG_TAVRO_PRODUCTION_TEST", LC, Gate::G4, Nesting::Refused},
    // Downloads branch on IcdType themselves: the MC unit answers no identification.
    {"DBG_DOWNLOAD_TO_TARGET", "DBG_DOWNLOAD_TO_TARGET", LC, Gate::None, Nesting::Refused},
    {"DBG_DOWNLOAD_TO_TARGET1", "DBG_DOWNLOAD_TO_TARGET1", LC, Gate::None, Nesting::Refused},
    {"DBG_VERIFY_HEX_FILE", "DBG_VERIFY_HEX_FILE", LC, Gate::G14, Nesting::Refused},
    {"DBG_UPLOAD_FROM_TARGET", "DBG_UPLOAD_FROM_TARGET", LC, Gate::G14, Nesting::Refused},
    {"DBG_ERASE_CHIP", "DBG_ERASE_CHIP", LC, Gate::G14, Nesting::Refused},
    {"DBG_VERIFY_BLANK", "DBG_VERIFY_BLANK", LC, Gate::G14, Nesting::Refused},
    {"DBG_READ_CONFIGURATION", "DBG_READ_CONFIGURATION", LC, Gate::G14, Nesting::Refused},
    {"DBG_CALC_CHECKSUM", "DBG_CALC_CHECKSUM", LC, Gate::G14, Nesting::Refused},
    {"DBG_CALIBRATE_TARGET", "DBG_CALIBRATE_TARGET", LC, Gate::None, Nesting::Refused},
    {"DBG_SET_ERASE_MODE", "DBG_SET_ERASE_MODE", LC, Gate::G14, Nesting::Refused},
    {"DBG_SET_BURN_MODE", "DBG_SET_BURN_MODE", LC, Gate::G14, Nesting::Refused},
    {"DBG_SET_PROGRAMMING_VOLTAGE", "DBG_SET_PROGRAMMING_VOLTAGE", LC, Gate::G14,
     Nesting::Refused},
    // Reads only the driver's own results: safe inside another command.
    {"DBG_GET_VERIFICATION_RESULTS", "DBG_GET_VERIFICATION_RESULTS", kFrameNone, Gate::G14,
     Nesting::Allowed},
    // The unit itself. The update branches on IcdType; the revision read has its own gate.
    {"DBG_UPDATE_FIRMWARE", "DBG_UPDATE_FIRMWARE", LC, Gate::None, Nesting::Refused},
    {"DBG_START_BOOTLOADER", "DBG_START_BOOTLOADER", LC, Gate::G1, Nesting::Refused},
    {"DBG_READ_REVISION", "DBG_READ_REVISION", LC, Gate::None, Nesting::Refused},
    {"DBG_WRITE_REVISION", "DBG_WRITE_REVISION", LC, Gate::G1, Nesting::Refused},
    {"DBG_DISCONNECT", "DBG_DISCONNECT", L, Gate::None, Nesting::Refused},
    // The flag keeps the link to itself while the control program owns the unit.
    {"DBG_LAUNCH_CONFIGURATION", "DBG_LAUNCH_CONFIGURATION", L, Gate::None, Nesting::Refused},
    {"DBG_TAVRO_SET_TARGET", "DBG_TAVRO_SET_TARGET", LC, Gate::G4, Nesting::Refused},
    {"DBG_TAVRO_DEACTIVATE", "DBG_TAVRO_DEACTIVATE", LC, Gate::G4, Nesting::Refused},
    // Only listens for a report the unit sends on its own.
    {"DBG_TAVRO_BUTTON_PRESSED", "DBG_TAVRO_BUTTON_PRESSED", C, Gate::G4, Nesting::Allowed},
    {"DBG_TAVRO_SET_STATUS", "DBG_TAVRO_SET_STATUS", LC, Gate::G4, Nesting::Refused},
    {"DBG_TAVRO_BUTTON_CONTROL", "DBG_TAVRO_BUTTON_CONTROL", LC, Gate::G4, Nesting::Refused},
    {"DBG_TAVRO_PRODUCTION", "DBG_TAVRO_PRODUCTION", LC, Gate::G4, Nesting::Refused},
    {"DBG_SEND_LL_COMMAND", "DBG_SEND_LL_COMMAND", L, Gate::None, Nesting::Refused},
    {"DBG_STARTLOG", "DBG_STARTLOG", kFrameNone, Gate::None, Nesting::Allowed},
    {"DBG_FINISHLOG", "DBG_FINISHLOG", kFrameNone, Gate::None, Nesting::Allowed},
    // Debugging. The stop, the target input and output only mark or queue: they serve the
    // host's handlers while a go holds the flag. The rest would send packets into the run.
    {"DBG_RESET", "DBG_RESET", LC, Gate::G14, Nesting::Refused},
    {"DBG_HALT", "DBG_HALT", LC, Gate::G14, Nesting::Refused},
    {"DBG_RUN", "DBG_MCLR_VDD", LC, Gate::G14, Nesting::Refused},
    {"DBG_MCLR_VDD", "DBG_MCLR_VDD", LC, Gate::G14, Nesting::Refused},
    {"DBG_GO", "DBG_GO", LC, Gate::G14, Nesting::Refused},
    {"DBG_GO1", "DBG_GO1", LC, Gate::G14, Nesting::Refused},
    {"DBG_GO2", "DBG_GO2", LC, Gate::G14, Nesting::Refused},
    {"DBG_STEP", "DBG_STEP", LC, Gate::G14, Nesting::Refused},
    {"DBG_STEP2", "DBG_STEP2", LC, Gate::G14, Nesting::Refused},
    {"DBG_STOP", "DBG_STOP", C, Gate::G14, Nesting::Allowed},
    {"DBG_SET_BREAK", "DBG_SET_BREAK", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_SET_BREAK1", "DBG_SET_BREAK1", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_CLEAR_BREAK", "DBG_CLEAR_BREAK", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_CLEAR_BREAK1", "DBG_CLEAR_BREAK1", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_SET_RAM_BREAK", "DBG_SET_RAM_BREAK", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_CLEAR_RAM_BREAK", "DBG_CLEAR_RAM_BREAK", kFrameNone, Gate::G14, Nesting::Refused},
    {"DBG_SET_BREAK_MODE", "DBG_SET_BREAK_MODE", LC, Gate::G14, Nesting::Refused},
    {"DBG_READ_RAM", "DBG_READ_RAM", LC, Gate::G14, Nesting::Refused},
    {"DBG_WRITE_RAM", "DBG_WRITE_RAM", C, Gate::G14, Nesting::Refused},
    {"DBG_VALID_RAM", "DBG_VALID_RAM", LC, Gate::G14, Nesting::Refused},
    {"DBG_READ_ROM", "DBG_READ_ROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_WRITE_ROM", "DBG_WRITE_ROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_READ_EEPROM", "DBG_READ_EEPROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_WRITE_EEPROM", "DBG_WRITE_EEPROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_MODIFY_ROM", "DBG_MODIFY_ROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_MODIFY_EEPROM", "DBG_MODIFY_EEPROM", LC, Gate::G14, Nesting::Refused},
    {"DBG_READ_STACK", "DBG_READ_STACK", C, Gate::G14, Nesting::Refused},
    {"DBG_READ_HSTACK", "DBG_READ_HSTACK", LC, Gate::G14, Nesting::Refused},
    {"DBG_WRITE_HSTACK", "DBG_WRITE_STACK", LC, Gate::G14, Nesting::Refused},
    {"DBG_SET_TARGET_OUTPUT", "DBG_SET_TARGET_OUTPUT", kFrameNone, Gate::G14, Nesting::Allowed},
    {"DBG_SEND_TARGET_INPUT", "DBG_SEND_TARGET_INPUT", kFrameNone, Gate::G14, Nesting::Allowed},
    {"DBG_GET_CLOCK_SPEED", "DBG_GET_CLOCK_SPEED", LC, Gate::None, Nesting::Refused},
    {"DBG_READ_VDD", "DBG_READ_VDD", C, Gate::G14, Nesting::Refused},
    {"DBG_GET_DEVICE_ID", "DBG_GET_DEVICE_ID", C, Gate::G14, Nesting::Refused},
    {"DBG_SET18FJCHIP", "DBG_SET18FJCHIP", LC, Gate::G14, Nesting::Refused},
};

// Hands out a reference, so what the functions below write lands in the shared driver state and
// not in a copy.
DriverState &state()
{
    return driverContext().state;
}

} // namespace

// A null buffer means there is nowhere to put a message: the text is dropped and the caller's
// false result is the only sign of failure.
void ErrorText::Write(std::string_view text) const
{
    if (m_buffer)
        WriteShortString(m_buffer, text, m_max);
}

// A null buffer reads back as an empty string, the counterpart of Write ignoring it.
std::string ErrorText::Text() const
{
    return m_buffer ? ReadShortString(m_buffer) : std::string();
}

// Matches the exported name exactly, not the recorded one: "DBG_RUN" finds its own row although
// that row records "DBG_MCLR_VDD". The returned reference points into the static table and stays
// valid for the life of the driver.
const ExportRow &ExportRowFor(std::string_view cName)
{
    const auto row = std::find_if(std::begin(kExportRows), std::end(kExportRows),
                                  [&](const ExportRow &r) { return r.cName == cName; });
    // A name without a row is a programming error. RunCommand does this lookup ahead of its try
    // block, so the exception reaches RunCommand's caller and does not become an error text.
    if (row == std::end(kExportRows))
        throw std::logic_error("no export row for " + std::string(cName));
    return *row;
}

// Returns true only to the call that found the flag clear; that caller, and no other, must later
// call Unlock.
bool TryLock(std::string_view name)
{
    DriverState &s = state();
    const bool wasFree = !s.CommandBusy;
    // The name changes only on success, so a refused attempt leaves the holder's name for
    // BusyText. With DBG_GO running, TryLock("DBG_HALT") returns false and the name stays DBG_GO.
    if (wasFree)
        s.RunningCommand = name;
    s.CommandBusy = true;
    return wasFree;
}

// Clears the flag without asking who set it, so call it only after a successful TryLock.
// RunningCommand keeps the old name.
void Unlock()
{
    state().CommandBusy = false;
}

// Meaningful only while the flag is set, because the recorded name outlives the command.
std::string BusyText()
{
    return std::string(texts::kBusy) + state().RunningCommand;
}

// On true the caller owns the flag and has to release it. On false the busy text is already
// written and there is nothing to release.
bool BeginCommand(std::string_view name, const ErrorText &error)
{
    if (TryLock(name))
        return true;
    error.Write(BusyText());
    return false;
}

// Looks only at whether a transport is present; nothing is sent to the unit.
bool CheckConnected(const ErrorText &error)
{
    if (driverContext().comms.Transport)
        return true;
    error.Write(texts::kNoCommunication);
    return false;
}

// The production programmer passes G14 and G4 but not G1; the debugger passes G14 and G1 but not
// G4.
bool GateAllows(Gate gate, std::uint8_t icdType)
{
    switch (gate) {
    case Gate::None: return true;
    case Gate::G14: return icdType == kIcdDebugger || icdType == kIcdProductionProgrammer;
    case Gate::G1: return icdType == kIcdDebugger;
    case Gate::G4: return icdType == kIcdProductionProgrammer;
    }
    // A gate value outside the enumeration is refused.
    return false;
}

// True comes only from the routine itself; a refusal, an exception and a routine's own false look
// alike to the caller apart from the text.
bool RunCommand(std::string_view cName, const ErrorText &error,
                const std::function<bool()> &routine)
{
    const ExportRow &row = ExportRowFor(cName);
    const bool locks = row.steps & kFrameLock;
    if (locks) {
        // Locks under the recorded name, so while DBG_ESTABLISH_COMMUNICATION1 runs, a refused
        // command reports DBG_ESTABLISH_COMMUNICATION as the holder.
        if (!BeginCommand(row.recordedName, error))
            return false;
    } else if (row.nesting == Nesting::Refused && state().CommandBusy) {
        // The row takes no flag itself but must not run inside a holder: DBG_SET_BREAK is turned
        // away during DBG_GO, while DBG_STOP, marked Allowed, goes on.
        error.Write(BusyText());
        return false;
    }
    // Frees the flag on every way out below, including the early returns. It is created only after
    // the busy checks, so a refused command cannot clear the holder's flag. Rows without L carry
    // held = false: a DBG_STOP that ends inside a DBG_GO leaves the flag set.
    struct Release {
        bool held;
        ~Release()
        {
            if (held)
                Unlock();
        }
    } release{locks};
    try {
        // Comes before the gate, so without a transport the caller reads the no-communication text
        // and not a gate refusal. Rows without C skip the test.
        if ((row.steps & kFrameConnection) && !CheckConnected(error))
            return false;
        if (!GateAllows(row.gate, state().IcdType)) {
            error.Write(texts::kGateRefused);
            return false;
        }
        // A false from the routine passes through with no text added here, so the routine has to
        // write its own reason.
        return routine();
    } catch (const std::exception &failure) {
        error.Write(failure.what());
    } catch (...) {
    }
    // Reached after either handler. Only exceptions derived from std::exception leave their
    // message in the buffer.
    return false;
}

} // namespace qvx
