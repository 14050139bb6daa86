// The serial driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include "driver/runtime/drivercontext.h"

namespace {

__attribute__((constructor)) void loadDriverLibrary()
{
    try {
        qvx::startDriver();
    } catch (...) {
        // Started on first use instead; a library never fails its host's load.
    }
}

__attribute__((destructor)) void unloadDriverLibrary()
{
    try {
        qvx::stopDriver();
    } catch (...) {
    }
}

} // namespace
