// The serial layer: the few C entry points the serial port object calls on a device. The
// driver's own layer works on tty devices through termios; when the environment variable
// QVX_SERIAL names a library exporting the same entry points, that library is bound in its
// place when the driver starts (tests name the simulated unit's library). Every entry answers
// 0 for success or an errno value; none of them waits for data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dynlib.h"

extern "C" {
using QvxSerialHandle = std::int64_t;
// Opens the device at path for this process alone: raw 8 data bits, no parity, one stop bit,
// no flow control, the lines left as they are on close, reads that return at once.
using QvxSerialOpen = int (*)(const char *path, QvxSerialHandle *handle);
using QvxSerialClose = int (*)(QvxSerialHandle handle);
// What has arrived, up to size bytes; *count 0 when nothing has.
using QvxSerialRead = int (*)(QvxSerialHandle handle, std::uint8_t *buffer, std::uint32_t size,
                              std::uint32_t *count);
// Writes the bytes; *written tells how many were taken.
using QvxSerialWrite = int (*)(QvxSerialHandle handle, const std::uint8_t *bytes,
                               std::uint32_t count, std::uint32_t *written);
using QvxSerialSetBaud = int (*)(QvxSerialHandle handle, std::uint32_t baud);
// A device without modem lines takes the line changes as done and reads CTS low.
using QvxSerialSetLine = int (*)(QvxSerialHandle handle, int high);
using QvxSerialGetCts = int (*)(QvxSerialHandle handle, int *high);
using QvxSerialPurge = int (*)(QvxSerialHandle handle);
// How many received bytes wait to be read, without reading them.
using QvxSerialWaiting = int (*)(QvxSerialHandle handle, std::uint32_t *count);
}

namespace qvx {

inline constexpr const char *kSerialVariable = "QVX_SERIAL";

// The entry points, in the order they are bound.
struct SerialEntries {
    QvxSerialOpen open = nullptr;
    QvxSerialClose close = nullptr;
    QvxSerialRead read = nullptr;
    QvxSerialWrite write = nullptr;
    QvxSerialSetBaud setBaud = nullptr;
    QvxSerialSetLine setDtr = nullptr;
    QvxSerialSetLine setRts = nullptr;
    QvxSerialGetCts getCts = nullptr;
    QvxSerialPurge purgeInput = nullptr;
    QvxSerialPurge purgeOutput = nullptr;
    QvxSerialWaiting waiting = nullptr;
};

// The driver's own entries over termios.
const SerialEntries &TermiosSerialEntries();

// The layer of one loaded driver library, kept in its driver context.
class SerialLayer {
public:
    // Reads QVX_SERIAL: unset, the termios layer; set, that library's entries.
    SerialLayer() { load(); }
    SerialLayer(const SerialLayer &) = delete;
    SerialLayer &operator=(const SerialLayer &) = delete;

    void load();
    void unload();

    // False when QVX_SERIAL names a library that does not load or lacks an entry: then no
    // device opens, rather than the machine's own ports being used behind the test's back.
    bool available() const { return m_available; }
    const SerialEntries &entries() const { return m_entries; }

private:
    std::optional<DynamicLibrary> m_library;
    SerialEntries m_entries;
    bool m_available = false;
};

// The running driver's serial layer.
SerialLayer &SerialUnit();

} // namespace qvx
