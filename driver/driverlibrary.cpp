// The USB driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include <memory>

#include "driver/connection/librarystart.h"
#include "driver/connection/usbvariant.h"
#include "platform/processexit.h"

__attribute__((constructor)) static void loadLibrary()
{
    qvx::WatchForProcessExit();
    try {
        qvx::StartDriverLibrary(std::make_unique<qvx::UsbBuildVariant>());
    } catch (...) {
    }
}

__attribute__((destructor)) static void unloadLibrary()
{
    // At exit the libraries the driver loaded (D2XX, serial layer, clock) may have ended
    // already: none of them is called, and the process's end closes what the driver holds.
    if (qvx::ProcessIsExiting())
        return;
    qvx::StopDriverLibrary();
}
