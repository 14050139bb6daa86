#include "tests/driver/support/standarddb.h"

#include <stdexcept>

#include "common/zk_chipr.h"
#include "tests/support/filetree.h"
#include "testing/devdb/standarddb.h"

namespace qvx::test {

std::string useStandardDatabase(const ScratchDir &dir)
{
    const std::string fileName = (dir / "devices4.dat").string();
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

} // namespace qvx::test
