/*
 * Looks a name up in the device database and drops a record of another kind.
 */
#include "ide/build/core/devicelookup.h"

#include "common/zk_chipr.h"

namespace qvx {

std::optional<DeviceRecord> FindDeviceRecord(std::string_view name)
{
    std::optional<DeviceRecord> record = FindDevice(name);
    if (record && record->kind() != kDeviceKind)
        return std::nullopt;
    return record;
}

} // namespace qvx
