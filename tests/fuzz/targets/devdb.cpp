// The bytes as a device database ("devices4.dat"): every lookup the IDE, qvxc and the driver
// make, over a damaged or truncated file.
#include <string>
#include <vector>

#include "common/devicedatabasefile.h"
#include "common/zk_chipr.h"
#include "platform/ioerror.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

// Most results are dropped: the lookups only have to return without crashing on damaged data, and
// the few explicit checks state limits that hold for any input.
int fuzzDevdb(const std::uint8_t *data, std::size_t size)
{
    const std::string file = scratchFile("devices4.dat", data, size);
    SetDeviceDatabaseFile(file);
    // A file shorter than one record may be refused, so the check starts at one whole record.
    if (size / kDeviceRecordSize > 0 && !DeviceDatabaseFile::openIfPresent(file))
        oracleFailed("a database file that exists does not open");

    for (const char *name : {"PIC16F877A", "##00005", "@#00030", "##99999", "@#", ""}) {
        // A fresh record for each name; the fuse and register decoders run on it even when the
        // name was not found.
        DeviceRecord record;
        FindDevice(name, record);
        for (int entry : {0, 1, 75, 150, 151}) {
            GetFuseMask(record, entry);
            GetFuseKeywordIndex(record, entry);
            GetFuseWordNumber(record, entry);
        }
        if (DecodeSfrList(record).size() > 512)
            oracleFailed("the register list has more than 512 pairs");
    }
    int devices = 0;
    ForEachDevice(
        [&](const DeviceRecord &record) {
            DecodeSfrList(record);
            // Returning false ends the walk, here at the 64th device, which bounds the time spent
            // on a large input.
            return ++devices < 64;
        },
        kAllCompilers);
    for (int number = 0; number <= 1100; number += 100)
        GetHeaderString(number);
    // Only IoError is an accepted outcome; any other exception leaves the target and fails the
    // run.
    try {
        GetDeviceNameById(0x6877);
        std::vector<std::string> names;
        ListDeviceNames(names, kAllCompilers, 0x6877);
        ReadRegisterNames();
        ReadWideRegisterNames();
    } catch (const IoError &) {
        // a missing or unreadable file
    }
    return 0;
}

} // namespace qvx::fuzz
