/*
 * Checks how the reader turns the processor number of a COFF file into a device record. Each test
 * sets up a DeviceFolder with its database first, then makes a TCoff and opens a small file built
 * in memory, and that order has to be kept.
 */
#include <gtest/gtest.h>

#include "coffsupport.h"
#include "devicefolder.h"
#include "testing/coff/coffwriter.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// The file has no symbols or sections, so the processor number is all that differs between files.
std::vector<std::uint8_t> fileFor(std::uint32_t procType)
{
    CoffWriter w;
    w.optionalHeader(procType);
    return w.build().bytes;
}

class CoffDevice : public ScratchTest {};

TEST_F(CoffDevice, FindsTheStandardDatabasesPic16f877a)
{
    DeviceFolder folder(scratch.path(), devdb::standardDatabase());
    TCoff coff;
    openBytes(coff, fileFor(devdb::kNumberPic16f877a));
    ASSERT_TRUE(coff.DeviceFound());
    EXPECT_EQ(coff.Device().name(), "PIC16F877A");
    EXPECT_EQ(coff.Device().compilerId(), 1);
}

TEST_F(CoffDevice, UnknownNumbersAndNumbersAbove16BitsFindNothing)
{
    DeviceFolder folder(scratch.path(), devdb::standardDatabase());
    // 0x1877A equals 0x877A in its low 16 bits; it must not be matched by dropping the rest.
    for (const std::uint32_t procType : {0x1234u, 0x1877Au, 0u}) {
        TCoff coff;
        openBytes(coff, fileFor(procType));
        EXPECT_FALSE(coff.DeviceFound()) << std::hex << procType;
        EXPECT_EQ(coff.Device().name(), "");
    }
}

// One device of each compiler id, all with the same number, after decoys of the wrong kind or
// with a hidden name: the first of the ids 0, 1, 3, 4 and 6 is the one found.
class CoffDeviceCompilerSet : public ScratchTest, public ::testing::WithParamInterface<int> {};

TEST_P(CoffDeviceCompilerSet, TakesOnlyTheFamiliesACoffFileNames)
{
    const int id = GetParam();
    devdb::DatabaseBuilder db;
    db.add(devdb::HeaderBuilder().text("X"));
    db.add(devdb::InfoBuilder(1).deviceNumber(0x5151));
    db.add(devdb::DeviceBuilder("@HIDDEN", 1).deviceNumber(0x5151));
    db.add(devdb::DeviceBuilder("CANDIDATE", static_cast<std::uint8_t>(id)).deviceNumber(0x5151));
    // Placed last, it is reached only when CANDIDATE is refused. For id 1 both would fit, and the
    // order decides.
    db.add(devdb::DeviceBuilder("FALLBACK", 1).deviceNumber(0x5151));
    DeviceFolder folder(scratch.path(), db.bytes());

    TCoff coff;
    openBytes(coff, fileFor(0x5151));
    ASSERT_TRUE(coff.DeviceFound());
    // 0x5B is 01011011 in binary, with bits 0, 1, 3, 4 and 6 set. For id 2 the shift gives 0x16,
    // whose lowest bit is 0, so FALLBACK is expected.
    const bool inSet = (0x5B >> id) & 1;
    EXPECT_EQ(coff.Device().name(), inSet ? "CANDIDATE" : "FALLBACK") << "compiler id " << id;
}
// The end of the range is left out: ids 0 to 7 run.
INSTANTIATE_TEST_SUITE_P(Ids, CoffDeviceCompilerSet, ::testing::Range(0, 8));

TEST_F(CoffDevice, MissingDatabaseFindsNothing)
{
    DeviceFolder folder(scratch.path(), "");
    // Without a database the file itself must still load.
    std::filesystem::remove(folder.utils() / "devices4.dat");
    TCoff coff;
    openBytes(coff, fileFor(devdb::kNumberPic16f877a));
    EXPECT_TRUE(coff.IsLoaded());
    EXPECT_FALSE(coff.DeviceFound());
}

TEST_F(CoffDevice, ReadsTheNewerPatchDatabase)
{
    devdb::DatabaseBuilder patch;
    patch.add(devdb::HeaderBuilder().text("X"));
    patch.add(devdb::DeviceBuilder("PATCHED877A", 1).deviceNumber(devdb::kNumberPic16f877a));
    DeviceFolder folder(scratch.path(), devdb::standardDatabase());
    writeFile(folder.utils() / "devices4p.dat", patch.bytes());
    // Moving the main database back 100 seconds makes the patch clearly newer, however coarse the
    // file times are.
    setModifiedSecondsFromNow(folder.utils() / "devices4.dat", -100);

    TCoff coff; // the database is chosen when the reader is made
    openBytes(coff, fileFor(devdb::kNumberPic16f877a));
    EXPECT_EQ(coff.Device().name(), "PATCHED877A");
}

} // namespace
} // namespace qvx::test
