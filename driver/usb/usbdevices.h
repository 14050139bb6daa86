// The attached USB units, found without a connection: the listing behind DBG_GET_DEVICE_INFO
// and the single-unit checks. A device is one of the system's units when its EEPROM carries
// the maker's vendor id, one of the units' product ids and one of their descriptions.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/abi/qvxdbg.h"

namespace qvx {

inline constexpr std::uint16_t kFtdiVendorId = 0x0403;
inline constexpr std::uint16_t kIcdV40ProductId = 0xF9D0;
inline constexpr std::uint16_t kIcdVProductId = 0xF9D1;
inline constexpr std::uint16_t kTavroProductId = 0xF9D2;

// The most devices the listing examines: the records a caller provides.
inline constexpr std::uint32_t kMaxListedDevices = 129;

// Lists the units among the first 129 D2XX devices into Devices (at most 129 records, in list
// order, each with its D2XX index) and their number into Count. False with Count 0 when D2XX
// is missing or cannot count; otherwise whether the listing texts of the last device examined
// could be read (true with no devices).
bool GetDeviceInfo(std::uint32_t &Count, TUsbDeviceInfo *Devices);

// True only when exactly one D2XX device is attached, it opens, and its EEPROM carries the
// maker's vendor id with one of productIds.
bool CheckSingleUnit(std::initializer_list<std::uint16_t> productIds);
// One USB debugger attached.
bool IcdvCheck();
// One production programmer attached.
bool TavroCheck();

} // namespace qvx
