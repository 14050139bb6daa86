/*
 * Writes the generated test database to disk and directs device lookups to it, then turns a lookup
 * that finds nothing into an exception, so that a test stops there instead of going on with a
 * blank record.
 */
#include "tests/driver/support/standarddb.h"

#include <stdexcept>

#include "common/zk_chipr.h"
#include "driver/runtime/deviceinfo.h"
#include "tests/support/filetree.h"
#include "testing/devdb/standarddb.h"

namespace qvx::test {

std::string useStandardDatabase(const ScratchDir &dir)
{
    const std::string fileName = (dir / "devices4.dat").string();
    // Written before it is named, so the path refers to a complete file.
    writeFile(fileName, devdb::standardDatabase());
    SetDeviceDatabaseFile(fileName);
    return fileName;
}

DeviceRecord standardDevice(std::string_view name)
{
    DeviceRecord record;
    if (!FindDevice(name, record))
        throw std::runtime_error("no device " + std::string(name) + " in the database");
    return record;
}

DeviceRecord standardInfo(std::uint8_t selector)
{
    DeviceRecord info;
    if (!FindInfoRecord(selector, info))
        throw std::runtime_error("no 'I' record " + std::to_string(selector));
    return info;
}

} // namespace qvx::test
