// The two look-ups in the device database that only the driver makes: the value word of a fuse
// entry and the programming-information record of a device.
#pragma once

#include <cstdint>

#include "common/devicerecord.h"

namespace qvx {

// The value word of fuse entry index (1-150); 0 for any other index.
std::uint16_t GetFuseValue(const DeviceRecord &Device, int Index);

// Reads the database in force from its first record until the 'I' record whose selector
// (byte 2814) is selector; each record read becomes the reader's DeviceRecordNumber, so a
// found record leaves it on that record. False when the file is missing or does not open, or
// when no record matches (Info then holds the last record read). A read error after the file
// opened raises qvx::IoError.
bool FindInfoRecord(std::uint8_t Selector, DeviceRecord &Info);

} // namespace qvx
