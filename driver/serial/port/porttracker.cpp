#include "driver/serial/port/porttracker.h"

#include "driver/runtime/drivercontext.h"
#include "driver/serial/port/comdevices.h"
#include "driver/serial/port/seriallayer.h"

namespace qvx {

TPortTracker &PortTracker()
{
    return driverContext().portTracker;
}

bool PortExists(std::int32_t port)
{
    // This test must come first: the termios layer locks a device on open, so probing a port this
    // library already holds would fail and report it absent.
    if (PortTracker().IsInUse(port))
        return true;
    const auto path = ComDevicePath(port);
    if (!path)
        return false;
    const SerialEntries &layer = SerialUnit().entries();
    QvxSerialHandle handle = -1;
    if (layer.open(path->c_str(), &handle) != 0)
        return false;
    layer.close(handle);
    return true;
}

} // namespace qvx
