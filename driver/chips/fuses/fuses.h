// The configuration-fuse operations on a device record's fuse table: entries numbered from 1,
// each a mask, a value, a keyword (a header text of the database) and a configuration-word
// number; the first entry without a keyword ends every scan. Keywords come from the header
// that the device database reader read last, the one of the file the record came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/devicerecord.h"

namespace qvx {

// The number of configuration words: 7 for the 24-bit family, else the largest word number
// of the table, at least 1.
int HighestConfigWord(const DeviceRecord &Device);

// " NAME NAME ...": a blank and the keyword of each entry of configuration word Word whose
// mask is not 0 and whose value Value selects (Value AND mask equals the entry's value), in
// table order; empty when none does.
std::string FuseNames(const DeviceRecord &Device, int Word, std::uint16_t Value);

// 14-bit family only: value AND mask of the last entry named "RESERVED", or none.
std::optional<std::uint16_t> GetReservedMask(const DeviceRecord &Device);
// 14-bit family only: value AND mask of the last entry named "NODEBUG", or none.
std::optional<std::uint16_t> GetNoDebugValue(const DeviceRecord &Device);

} // namespace qvx
