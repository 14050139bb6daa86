// The serial driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"

__attribute__((constructor)) static void loadLibrary()
{
    qvx::loadDriverLibrary();
    try {
        // The serial build's own communication log file.
        qvx::driverContext().CommunicationLog().SetFileName(qvx::kSerialLogFileName);
    } catch (...) {
    }
}

__attribute__((destructor)) static void unloadLibrary()
{
    qvx::unloadDriverLibrary();
}
