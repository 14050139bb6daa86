// The USB driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include <memory>

#include "driver/chips/getpic.h"
#include "driver/connection/debugging.h"
#include "driver/connection/usbvariant.h"
#include "driver/runtime/drivercontext.h"

__attribute__((constructor)) static void loadLibrary()
{
    qvx::loadDriverLibrary();
    try {
        qvx::SetBuildVariant(std::make_unique<qvx::UsbBuildVariant>());
        // The PIC18 model writes its break registers as DBG_WRITE_RAM would, without the
        // busy test: it does so in the middle of other exports.
        qvx::GetPic().RamWriteRoutine = qvx::WriteRamForModel;
    } catch (...) {
    }
}

__attribute__((destructor)) static void unloadLibrary()
{
    qvx::unloadDriverLibrary();
}
