// The record of a name chosen or typed in a device list.
#pragma once

#include <optional>
#include <string_view>

#include "common/devicerecord.h"

namespace qvx {

// The device ('C') record of the name; none for any other kind, so that an empty name never
// finds a nameless programming-information record, and none when the name is not there.
std::optional<DeviceRecord> FindDeviceRecord(std::string_view name);

} // namespace qvx
