/*
 * Reads a fuse value from a record and finds an information record by scanning the device
 * database.
 */
#include "driver/runtime/deviceinfo.h"

#include "common/zk_chipr.h"

namespace qvx {

std::uint16_t GetFuseValue(const DeviceRecord &Device, int Index)
{
    return Device.fuseValue(Index);
}

bool FindInfoRecord(std::uint8_t Selector, DeviceRecord &Info)
{
    // Each call opens the file anew, so a search never continues from an earlier match.
    auto file = DeviceDatabaseFile::openIfPresent(GetDeviceDatabaseFile());
    if (!file)
        return false;
    while (!file->atEnd()) {
        ReadDeviceRecord(*file, Info);
        if (Info.kind() == kInfoKind && Info.infoRecordSelector() == Selector)
            return true;
    }
    return false;
}

} // namespace qvx
