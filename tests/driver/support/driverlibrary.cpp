#include "tests/driver/support/driverlibrary.h"

#include <memory>
#include <stdexcept>

#include "common/abi/shortstring.h"

namespace qvx::test {

namespace {

int g_pumpCalls = 0;

DynamicLibrary loadDriver(const std::string &path)
{
    auto library = DynamicLibrary::load(path);
    if (!library)
        throw std::runtime_error(library.error().text());
    return std::move(*library);
}

} // namespace

ShortStringBuffer shortString(std::string_view text)
{
    ShortStringBuffer buffer{};
    WriteShortString(buffer.data(), text);
    return buffer;
}

std::string fromShortString(const std::uint8_t *buffer)
{
    return ReadShortString(buffer);
}

std::vector<ListedUnit> listedUnits(const TUsbDeviceInfo *records, std::uint32_t count)
{
    std::vector<ListedUnit> units;
    for (std::uint32_t i = 0; i < count; ++i)
        units.push_back({fromShortString(records[i].Description),
                         fromShortString(records[i].SerialNumber), records[i].Index});
    return units;
}

DriverLibrary::DriverLibrary(const std::string &path) : m_library(loadDriver(path)) {}

template <class Function>
Function DriverLibrary::required(const char *name) const
{
    const auto function = bind<Function>(name);
    if (!function)
        throw std::runtime_error(m_library.path() + " lacks " + name);
    return function;
}

#define QVX_DRIVER_EXPORT(name) required<decltype(&name)>(#name)

std::string DriverLibrary::name() const
{
    ShortStringBuffer result{};
    QVX_DRIVER_EXPORT(DBG_NAME)(result.data());
    return fromShortString(result);
}

std::string DriverLibrary::version() const
{
    ShortStringBuffer result{};
    QVX_DRIVER_EXPORT(DBG_DLL_VERSION)(result.data());
    return fromShortString(result);
}

void DriverLibrary::setMessagePump(TMessagePump pump) const
{
    QVX_DRIVER_EXPORT(DBG_SET_MESSAGE_PUMP)(pump);
}

DriverLibrary::DeviceList DriverLibrary::deviceInfo() const
{
    DeviceList list{};
    list.count = 0xDEADBEEF;
    list.result = QVX_DRIVER_EXPORT(DBG_GET_DEVICE_INFO)(&list.count, list.devices.data()) != 0;
    return list;
}

bool DriverLibrary::icdvCheck() const
{
    return QVX_DRIVER_EXPORT(DBG_ICDV_CHECK)() != 0;
}

bool DriverLibrary::tavroCheck() const
{
    return QVX_DRIVER_EXPORT(DBG_TAVRO_CHECK)() != 0;
}

#undef QVX_DRIVER_EXPORT

void countingPump()
{
    ++g_pumpCalls;
}

int pumpCount()
{
    return g_pumpCalls;
}

void resetPumpCount()
{
    g_pumpCalls = 0;
}

} // namespace qvx::test
