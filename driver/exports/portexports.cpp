// The export that checks a COM port: no lock and nothing sent to the unit, so it may run
// inside another export.
#include "common/abi/qvxdbg.h"
#include "common/exportframe.h"
#include "driver/serial/port/porttracker.h"
#include "platform/export.h"

using namespace qvx;

extern "C" QVX_EXPORT std::uint8_t DBG_IS_PORT_AVALIBLE(std::int32_t Port)
{
    return exportFrame("DBG_IS_PORT_AVALIBLE", std::uint8_t(0),
                       [&]() -> std::uint8_t { return PortExists(Port) ? 1 : 0; });
}
