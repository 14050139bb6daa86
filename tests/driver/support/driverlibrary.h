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

    // An export's Boolean result and what its ErrBuf holds afterwards. ErrBuf starts as
    // errorBefore, so that a call that leaves it alone shows that text.
    struct Answer {
        bool result;
        std::string error;
    };
    struct TargetName : Answer {
        std::string name;
    };
    struct SupportedTargets : Answer {
        std::uint8_t targets;
        std::uint8_t families;
    };
    struct Options {
        bool result;
        std::int32_t count;
        std::vector<std::string> rows; // the first count slots, at most 256
    };
    static constexpr std::string_view kUntouched = "untouched";

    Answer establishCommunication(const std::string &settingsFile) const;
    Answer establishCommunication1(const std::string &settingsFile) const;
    Answer icdReset() const;
    Answer forceChip(std::string_view chipName) const;
    TargetName targetName(bool keepPower = false) const;
    SupportedTargets supportedTargets() const;
    // Count starts as countBefore.
    Options options(std::int32_t countBefore = -1) const;
    bool setDirectory(std::string_view path) const;
    bool lock() const;
    Answer setWarningCallback(TIcdWarningCallback callback) const;
    Answer setTargetErrorCallback(TTargetErrorCallback callback) const;
    Answer startLog() const;
    Answer finishLog() const;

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
