// A driver library as the IDE sees it: loaded by path and bound by export name with the types
// of the driver's C header. Loading starts the driver; unloading stops it.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/abi/qvxdbg.h"
#include "platform/dynlib.h"

namespace qvx::test {

using ShortStringBuffer = std::array<std::uint8_t, QVX_SHORT_STRING_SIZE>;

// A short string holding text (cut to 255 characters).
ShortStringBuffer shortString(std::string_view text);
// The text of a short string.
std::string fromShortString(const std::uint8_t *buffer);
inline std::string fromShortString(const ShortStringBuffer &buffer)
{
    return fromShortString(buffer.data());
}

// A record of DBG_GET_DEVICE_INFO as texts, for comparing.
struct ListedUnit {
    std::string description;
    std::string serialNumber;
    std::int32_t index;
    friend bool operator==(const ListedUnit &, const ListedUnit &) = default;
    friend std::ostream &operator<<(std::ostream &out, const ListedUnit &unit)
    {
        return out << '"' << unit.description << "\" \"" << unit.serialNumber << "\" #"
                   << unit.index;
    }
};
std::vector<ListedUnit> listedUnits(const TUsbDeviceInfo *records, std::uint32_t count);

class DriverLibrary {
public:
    // std::runtime_error with the loader's text when the library does not load.
    explicit DriverLibrary(const std::string &path);

    // The export of that name as Function, or nullptr when the library lacks it.
    template <class Function>
    Function bind(const char *name) const
    {
        return m_library.function<Function>(name);
    }
    bool exports(const char *name) const { return m_library.symbol(name) != nullptr; }

    // The exports this far; each throws std::runtime_error when the library lacks it.
    std::string name() const;
    std::string version() const;
    void setMessagePump(TMessagePump pump) const;
    // DBG_GET_DEVICE_INFO into the 129 records the IDE passes.
    struct DeviceList {
        bool result;
        std::uint32_t count;
        std::array<TUsbDeviceInfo, 129> devices;
    };
    DeviceList deviceInfo() const;
    bool icdvCheck() const;
    bool tavroCheck() const;

    void unload() { m_library.unload(); }

private:
    template <class Function>
    Function required(const char *name) const;

    DynamicLibrary m_library;
};

// A message pump that counts its calls.
void countingPump();
int pumpCount();
void resetPumpCount();

} // namespace qvx::test
