/*
 * Chooses the table of serial functions that the port code calls and keeps it usable at all times.
 * Loading starts from a table whose functions all return an error, and replaces it with the
 * termios functions or with a complete set from the named library. Callers can therefore call
 * through any slot without a null test.
 */
#include "driver/serial/port/seriallayer.h"

#include <cerrno>
#include <cstdlib>

#include "driver/runtime/drivercontext.h"

namespace qvx {

namespace {

// The layer of a QVX_SERIAL library that could not be bound: no device exists.
int noDevice(const char *, QvxSerialHandle *)
{
    return ENODEV;
}
int noHandle(QvxSerialHandle)
{
    return EBADF;
}
int noRead(QvxSerialHandle, std::uint8_t *, std::uint32_t, std::uint32_t *)
{
    return EBADF;
}
int noWrite(QvxSerialHandle, const std::uint8_t *, std::uint32_t, std::uint32_t *)
{
    return EBADF;
}
int noBaud(QvxSerialHandle, std::uint32_t)
{
    return EBADF;
}
int noLine(QvxSerialHandle, int)
{
    return EBADF;
}
int noCts(QvxSerialHandle, int *)
{
    return EBADF;
}

int noWaiting(QvxSerialHandle, std::uint32_t *)
{
    return EBADF;
}

// Filled by position, so the order must follow the fields of SerialEntries. Slots of the same
// type, such as the two purges, could be swapped without a compile error.
constexpr SerialEntries kNoLayer{noDevice, noHandle, noRead,   noWrite,  noBaud,   noLine,
                                 noLine,   noCts,    noHandle, noHandle, noWaiting};

template <class Function>
bool bind(const DynamicLibrary &library, Function &slot, const char *name)
{
    slot = library.function<Function>(name);
    return slot != nullptr;
}

} // namespace

void SerialLayer::load()
{
    unload();
    const char *path = std::getenv(kSerialVariable);
    if (!path || !*path) {
        m_entries = TermiosSerialEntries();
        m_available = true;
        return;
    }
    m_entries = kNoLayer;
    auto library = DynamicLibrary::load(path);
    if (!library)
        return;
    SerialEntries bound;
    // Binding goes into a local table and stops at the first missing name, so a partly bound set
    // never reaches m_entries.
    const bool all = bind(*library, bound.open, "qvx_serial_open") &&
                     bind(*library, bound.close, "qvx_serial_close") &&
                     bind(*library, bound.read, "qvx_serial_read") &&
                     bind(*library, bound.write, "qvx_serial_write") &&
                     bind(*library, bound.setBaud, "qvx_serial_set_baud") &&
                     bind(*library, bound.setDtr, "qvx_serial_set_dtr") &&
                     bind(*library, bound.setRts, "qvx_serial_set_rts") &&
                     bind(*library, bound.getCts, "qvx_serial_get_cts") &&
                     bind(*library, bound.purgeInput, "qvx_serial_purge_input") &&
                     bind(*library, bound.purgeOutput, "qvx_serial_purge_output") &&
                     bind(*library, bound.waiting, "qvx_serial_waiting");
    if (!all)
        return;
    // The library is kept because the bound pointers lead into its code.
    m_library = std::move(*library);
    m_entries = bound;
    m_available = true;
}

void SerialLayer::unload()
{
    // The table is replaced before the library is released, so no entry points into unloaded code.
    m_entries = kNoLayer;
    m_available = false;
    m_library.reset();
}

SerialLayer &SerialUnit()
{
    return driverContext().serial;
}

} // namespace qvx
