#include "driver/usb/usbdevices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/abi/shortstring.h"
#include "driver/texts.h"
#include "driver/usb/d2xx.h"

namespace qvx {

namespace {

// A listing text: the characters before the first zero byte, at most 254.
constexpr std::size_t kMaxListText = 254;

// What FT_EE_Read fills, with the four text buffers the block points at.
struct EepromData {
    std::array<char, 32> manufacturer{};
    std::array<char, 16> manufacturerId{};
    std::array<char, 64> description{};
    std::array<char, 16> serialNumber{};
    D2xxProgramData block;

    EepromData()
    {
        block.Manufacturer = manufacturer.data();
        block.ManufacturerId = manufacturerId.data();
        block.Description = description.data();
        block.SerialNumber = serialNumber.data();
    }
    // The EEPROM description, bounded by its buffer even when the library left no zero.
    std::string descriptionText() const
    {
        return std::string(description.data(), strnlen(description.data(), description.size()));
    }
};

// The EEPROM of the open device, or false when it cannot be read.
bool readEeprom(D2xxHandle handle, EepromData &data)
{
    return D2xx().FT_EE_Read(handle, &data.block) == kD2xxOk;
}

bool isUnitDescription(const std::string &description)
{
    return description == texts::kIcdV40Description || description == texts::kIcdVDescription ||
           description == texts::kTavroDescription;
}

bool isUnit(const EepromData &data)
{
    const std::uint16_t product = data.block.ProductId;
    return data.block.VendorId == kFtdiVendorId &&
           (product == kIcdV40ProductId || product == kIcdVProductId ||
            product == kTavroProductId) &&
           isUnitDescription(data.descriptionText());
}

// One listing text of device index by form; false when the library refuses.
bool listText(std::uint32_t index, D2xxWord form, std::string &text)
{
    std::array<char, 256> buffer{};
    const D2xxStatus status = D2xx().FT_ListDevicesByIndex(
        reinterpret_cast<void *>(static_cast<std::uintptr_t>(index)), buffer.data(), form);
    if (status != kD2xxOk)
        return false;
    text.assign(buffer.data(), strnlen(buffer.data(), kMaxListText));
    return true;
}

// Whether device index opens and its EEPROM makes it one of the units.
bool examineDevice(std::uint32_t index)
{
    const D2xxEntries &d2xx = D2xx();
    D2xxHandle handle = nullptr;
    if (d2xx.FT_Open(static_cast<int>(index), &handle) != kD2xxOk)
        return false; // held open by another program, for instance
    EepromData data;
    const bool unit = readEeprom(handle, data) && isUnit(data);
    d2xx.FT_Close(handle);
    return unit;
}

bool countDevices(std::uint32_t &count)
{
    D2xxWord number = 0;
    if (D2xx().FT_ListDevices(&number, nullptr, kListNumberOnly) != kD2xxOk)
        return false;
    count = number;
    return true;
}

} // namespace

bool GetDeviceInfo(std::uint32_t &Count, TUsbDeviceInfo *Devices)
{
    std::uint32_t attached = 0;
    if (!DriversLoaded() || !countDevices(attached)) {
        Count = 0;
        return false;
    }
    bool listed = true;
    std::vector<TUsbDeviceInfo> found;
    // Only as many devices as the caller has records for are examined.
    for (std::uint32_t index = 0; index < std::min(attached, kMaxListedDevices); ++index) {
        std::string serialNumber, description;
        listed = listText(index, kListByIndexSerialNumber, serialNumber) &&
                 listText(index, kListByIndexDescription, description);
        if (!examineDevice(index) || description.empty())
            continue;
        TUsbDeviceInfo &info = found.emplace_back();
        WriteShortString(info.Description, description);
        WriteShortString(info.SerialNumber, serialNumber);
        info.Index = static_cast<std::int32_t>(index);
    }
    std::copy(found.begin(), found.end(), Devices);
    Count = static_cast<std::uint32_t>(found.size());
    return listed;
}

bool CheckSingleUnit(std::initializer_list<std::uint16_t> productIds)
{
    std::uint32_t attached = 0;
    if (!DriversLoaded() || !countDevices(attached) || attached != 1)
        return false;
    const D2xxEntries &d2xx = D2xx();
    D2xxHandle handle = nullptr;
    if (d2xx.FT_Open(0, &handle) != kD2xxOk)
        return false;
    EepromData data;
    const bool matches =
        readEeprom(handle, data) && data.block.VendorId == kFtdiVendorId &&
        std::find(productIds.begin(), productIds.end(), data.block.ProductId) != productIds.end();
    d2xx.FT_Close(handle);
    return matches;
}

bool IcdvCheck()
{
    return CheckSingleUnit({kIcdV40ProductId, kIcdVProductId});
}

bool TavroCheck()
{
    return CheckSingleUnit({kTavroProductId});
}

} // namespace qvx
