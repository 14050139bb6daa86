// The command frame every export of the driver runs its routine in: the busy flag that keeps a
// second command out while one runs (also one entered from the host's message pump inside a
// wait), the connection check and the unit-type gate, with the texts of each refusal. Each
// export has one row in the export table; the frame reads its steps from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qvx {

// The failure text of an export: the caller's ErrBuf and ErrLen. A nil buffer takes no text.
class ErrorText {
public:
    ErrorText() = default;
    ErrorText(std::uint8_t *buffer, std::int32_t maxLength) : m_buffer(buffer), m_max(maxLength)
    {
    }
    // At most the low byte of ErrLen characters, and the length byte.
    void Write(std::string_view text) const;
    // What the buffer holds now.
    std::string Text() const;

private:
    std::uint8_t *m_buffer = nullptr;
    std::int32_t m_max = 0;
};

enum FrameStep : std::uint8_t {
    kFrameNone = 0,
    kFrameLock = 1,       // L: takes the busy flag under the recorded name, U releases it
    kFrameConnection = 2, // C: a transport must exist
};

enum class Gate : std::uint8_t {
    None,
    G14, // IcdType 1 or 4
    G1,
    G4,
};

// Whether an export that takes no flag may run while another export holds it. Those that would
// talk to the unit may not: their packets would land between the holder's.
enum class Nesting : std::uint8_t { Refused, Allowed };

struct ExportRow {
    std::string_view cName;
    std::string_view recordedName; // what the lock records
    std::uint8_t steps;
    Gate gate;
    Nesting nesting; // for rows without the lock
};

// The row of an export; std::logic_error for a name the table lacks.
const ExportRow &ExportRowFor(std::string_view cName);

// Records name when the flag is free, sets it in every case; whether it was free.
bool TryLock(std::string_view name);
void Unlock();
// TryLock, or the busy text into error.
bool BeginCommand(std::string_view name, const ErrorText &error);
// A transport exists, or the no-connection text into error.
bool CheckConnected(const ErrorText &error);
bool GateAllows(Gate gate, std::uint8_t icdType);
// "Cannot perform command, ...: " and the holder's name.
std::string BusyText();

// Runs routine inside the frame of the export's row: refusals give false with their text, any
// exception gives false with its text, and a flag taken here is released on every path.
bool RunCommand(std::string_view cName, const ErrorText &error,
                const std::function<bool()> &routine);

} // namespace qvx
