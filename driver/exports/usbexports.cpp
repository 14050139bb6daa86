// The exports that list and check the attached USB units without a connection.
#include "common/abi/qvxdbg.h"
#include "common/exportframe.h"
#include "driver/usb/usbdevices.h"
#include "platform/export.h"

using namespace qvx;

// Lists and checks attached USB units under exportFrame alone, so no command frame is involved and
// no error text is returned.
extern "C" QVX_EXPORT std::uint8_t DBG_GET_DEVICE_INFO(std::uint32_t *Count,
                                                      TUsbDeviceInfo *Devices)
{
    return exportFrame("DBG_GET_DEVICE_INFO", std::uint8_t(0), [&]() -> std::uint8_t {
        if (!Count)
            return 0;
        *Count = 0;
        // Count is already zeroed at this point, so a caller that passes no array reads 0 units
        // beside the failure.
        if (!Devices)
            return 0;
        // Count goes in as 0 and is filled in place; no array capacity is passed, so the caller
        // must provide enough entries.
        return GetDeviceInfo(*Count, Devices) ? 1 : 0;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_ICDV_CHECK()
{
    return exportFrame("DBG_ICDV_CHECK", std::uint8_t(0),
                       []() -> std::uint8_t { return IcdvCheck() ? 1 : 0; });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_CHECK()
{
    return exportFrame("DBG_TAVRO_CHECK", std::uint8_t(0),
                       []() -> std::uint8_t { return TavroCheck() ? 1 : 0; });
}
