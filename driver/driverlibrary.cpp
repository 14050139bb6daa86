// The USB driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include <memory>

#include "driver/connection/librarystart.h"
#include "driver/connection/usbvariant.h"

__attribute__((constructor)) static void loadLibrary()
{
    try {
        qvx::StartDriverLibrary(std::make_unique<qvx::UsbBuildVariant>());
    } catch (...) {
    }
}

__attribute__((destructor)) static void unloadLibrary()
{
    qvx::StopDriverLibrary();
}
