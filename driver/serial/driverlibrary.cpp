// The serial driver library's load and unload functions: the driver's units start when the host
// loads the library and stop, in reverse order, when it unloads it.
#include <memory>

#include "driver/connection/usbvariant.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"

namespace {

// What the serial build does differently so far: its own log file. The rest follows with the
// serial transport.
class SerialBuildVariant final : public qvx::UsbBuildVariant {
public:
    std::string_view LogFileName() const override { return qvx::kSerialLogFileName; }
};

} // namespace

__attribute__((constructor)) static void loadLibrary()
{
    qvx::loadDriverLibrary();
    try {
        qvx::SetBuildVariant(std::make_unique<SerialBuildVariant>());
    } catch (...) {
    }
}

__attribute__((destructor)) static void unloadLibrary()
{
    qvx::unloadDriverLibrary();
}
