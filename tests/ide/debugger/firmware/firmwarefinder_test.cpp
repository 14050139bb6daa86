// The firmware finder over a product folder with an archive and plain files: the maker's
// firmware list, descriptions, facts, the newest firmware for a model and the question asked
// on attaching to a unit.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ide/debugger/firmware/firmwarefinder.h"
#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "tests/ide/debugger/firmware/productfolder.h"
#include "tests/ide/debugger/support/firmwarefiles.h"
#include "common/zk_dirs.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The base fixture builds the product folder and points the install folder and TMPDIR at it before
// the test body runs. The finder is a reference to the one GetFirmwareFinder() gives out, so it is
// not rebuilt for each test; the files it extracts are released in the base destructor.
class Finder : public test::ProductFolderTest {
protected:
    std::string member(const char *name) const { return product + "firmware.fw|" + name; }
    TFirmwareFinder &finder = GetFirmwareFinder();
};

TEST_F(Finder, ListsHexFilesThenArchiveMembers)
{
    // Plain files come sorted by name, not in the order they were written, and '.' sorts before
    // '4', so qvxicd.hex precedes qvxicd40.hex. Archive members follow, archive by archive, in
    // archive order. notes.txt, readme.txt, the link and the truncated cut.hex do not appear.
    EXPECT_THAT(finder.ListFirmwareFiles(product),
                ElementsAre(product + "mpl876.hex", product + "other.hex", product + "qvxicd.hex",
                            product + "qvxicd40.hex", product + "damaged.fw|ok.hex",
                            member("qvxicd40.hex"), member("../evil.hex"), member("OLD.HEX")));
    EXPECT_THAT(finder.ListFirmwareFiles(product + "missing/"), IsEmpty());
}

TEST_F(Finder, TheMakersFirmwareIsWhatIsDescribedAsQvx)
{
    const std::set<std::string> outside = test::filesBelow(scratch.path(), temp);
    // mpl876.hex, other.hex and OLD.HEX drop out because their descriptions do not name QVX.
    EXPECT_THAT(finder.ListMakerFirmware(),
                ElementsAre(product + "qvxicd.hex", product + "qvxicd40.hex",
                            product + "damaged.fw|ok.hex", member("qvxicd40.hex"),
                            member("../evil.hex")));
    EXPECT_EQ(test::filesBelow(scratch.path(), temp), outside) << "nothing written outside";
    // The four are ok.hex, qvxicd40.hex, ../evil.hex and OLD.HEX. A member must be extracted
    // before it can be described, so OLD.HEX is extracted although the list leaves it out.
    EXPECT_THAT(tempFiles(), SizeIs(4)) << "each archive member once";
    finder.ListMakerFirmware();
    EXPECT_THAT(tempFiles(), SizeIs(4));
    // The finder extracts through the shared archive access, so releasing there empties the
    // temporary folder.
    GetFWArchiveAccess().ReleaseAll();
    EXPECT_THAT(tempFiles(), IsEmpty());
}

struct DescribeRow {
    const char *file; // in the product folder, or a member of firmware.fw after '|'
    const char *description;
};
// Keys win over the file name: the member's 0x02 and 0x10 give v02.10, while qvxicd.hex has no
// keys and is described by its name. In merged.hex the major 0xZZ reads as -1 and prints as
// FFFFFFFF, five types yield three names, and the targets 0x4,0x1 come out in bit order, PIC16
// first.
const DescribeRow kDescriptions[] = {
    {"|qvxicd40.hex", "QVX ICDV-40 or ICDV-40 for PIC16, PIC18 targets v02.10"},
    {"qvxicd40.hex", "QVX ICDV-40 Firmware v02.09"},
    {"qvxicd.hex", "QVX ICDJ Firmware v00.00"},
    {"mpl876.hex", "Microchip MPLAB Firmware"},
    {"other.hex", ""},
    {"|OLD.HEX", ""},
    {"missing.hex", ""},
    {"merged.hex", "QVX ICDJ or ICDJ-20 or ICDJ-40 for PIC16, DSPIC targets vFFFFFFFF.01"},
};

TEST_F(Finder, DescribesByKeysOrByName)
{
    // Written here and not in writeProductFolder, since one more HEX file there would change the
    // lists the other tests expect.
    test::writeFile(product + "merged.hex",
                    test::firmwareHex("", {"0xZZ", "0x01", "0x80,0x20,0x00,0x99,0xA3", "0x4,0x1"}));
    for (const DescribeRow &row : kDescriptions) {
        const std::string name = row.file;
        const std::string file = name.starts_with('|') ? member(row.file + 1) : product + name;
        EXPECT_EQ(finder.DescribeFirmware(file), row.description) << row.file;
    }
}

struct InfoRow {
    const char *file;
    FirmwareInfo info;
};
// Types stay as text, with 0x when they come from the keys and without it when they come from the
// name. A QVX file without keys has the version ".", although its description prints v00.00.
const InfoRow kInfos[] = {
    {"|qvxicd40.hex", {true, "02.10", 3, "0x60,0x61"}},
    {"qvxicd40.hex", {true, "02.09", 3, "60,A0"}},
    {"qvxicd.hex", {true, ".", 3, "00,80"}},
    {"mpl876.hex", {false, "MPL", 1, "00"}},
    {"other.hex", {false, "", 0, ""}},
};

TEST_F(Finder, GivesTheFactsOfEachFile)
{
    for (const InfoRow &row : kInfos) {
        const std::string name = row.file;
        const std::string file = name.starts_with('|') ? member(row.file + 1) : product + name;
        const FirmwareInfo info = finder.GetFirmwareInfo(file);
        EXPECT_EQ(info.IsFirmware, row.info.IsFirmware) << row.file;
        EXPECT_EQ(info.Version, row.info.Version) << row.file;
        EXPECT_EQ(info.TargetMask, row.info.TargetMask) << row.file;
        EXPECT_EQ(info.Types, row.info.Types) << row.file;
    }
}

TEST_F(Finder, FindsTheFirmwareOfAModelWithinTheTargetMask)
{
    EXPECT_THAT(finder.FindFirmwareFor(0x60, 0xFFFF),
                ElementsAre(product + "qvxicd40.hex", member("qvxicd40.hex"), member("../evil.hex")));
    // A firmware fits only if the mask covers all its targets. The member's mask 3 fits into
    // 0x0003, but against 0x0001 below bit 0x0002 is left over, so nothing is found.
    EXPECT_THAT(finder.FindFirmwareFor(0x61, 0x0003), ElementsAre(member("qvxicd40.hex")));
    EXPECT_THAT(finder.FindFirmwareFor(0x60, 0x0001), IsEmpty()) << "serves PIC18 too";
    EXPECT_THAT(finder.FindFirmwareFor(0x40, 0xFFFF), IsEmpty());

    // 02.10 beats 02.09 of the plain file and 01.00 of ../evil.hex.
    EXPECT_EQ(finder.FindNewestFirmware(0x60, 0xFFFF), member("qvxicd40.hex"));
    EXPECT_EQ(finder.FindNewestFirmware(0xA0, 0xFFFF), product + "qvxicd40.hex");
    EXPECT_EQ(finder.FindNewestFirmware(0x20, 0xFFFF), product + "damaged.fw|ok.hex");
    // qvxicd.hex serves 00 but has version 00.00.
    EXPECT_THAT(finder.FindFirmwareFor(0x00, 0xFFFF), ElementsAre(product + "qvxicd.hex"));
    // A version of zero does not count as newest, so the answer is empty although a candidate
    // exists.
    EXPECT_EQ(finder.FindNewestFirmware(0x00, 0xFFFF), "");
}

struct NewerRow {
    std::uint8_t model;
    std::uint16_t mask;
    const char *current;
    bool newer;
};
// The newest for 0x60 is 2.10 and for 0xA0 it is 2.09. Both parts compare as hexadecimal numbers:
// 2.0F is older than 2.10 because 0x0F is 15 and 0x10 is 16.
const NewerRow kNewer[] = {
    {0x60, 0xFFFF, "2.09", true},  {0x60, 0xFFFF, "2.10", false}, {0x60, 0xFFFF, "2.0F", true},
    {0x60, 0xFFFF, "1.FF", true},  {0x60, 0xFFFF, "3.00", false}, {0x61, 0xFFFF, "1.05", true},
    {0xA0, 0xFFFF, "2.08", true},  {0xA0, 0xFFFF, "2.09", false}, {0x60, 0x0001, "1.05", false},
    {0x40, 0xFFFF, "1.05", false},
    // A version that does not read says nothing about the unit's firmware.
    {0x60, 0xFFFF, "Q?.x", false}, {0x60, 0xFFFF, "1.Q?", false}, {0x60, 0xFFFF, "", false},
    {0x60, 0xFFFF, "105", false},  {0x60, 0xFFFF, "1.", false},
};

TEST_F(Finder, TellsWhetherANewerFirmwareExists)
{
    for (const NewerRow &row : kNewer) {
        // The cast makes the model print as a number; a std::uint8_t would go out as a character.
        EXPECT_EQ(finder.IsNewerFirmwareAvailable(row.model, row.mask, row.current), row.newer)
            << std::hex << int(row.model) << " mask " << row.mask << " current " << row.current;
    }
}

TEST(FinderWithoutProductFolder, OffersNothing)
{
    SetInstallDirForTesting("/nonexistent/product/");
    EXPECT_THAT(GetFirmwareFinder().ListMakerFirmware(), IsEmpty());
    EXPECT_FALSE(GetFirmwareFinder().IsNewerFirmwareAvailable(0x60, 0xFFFF, "0.01"));
    // The setting outlasts the test, so the nonexistent folder must not stay in place for the
    // tests that follow.
    SetInstallDirForTesting("");
}

} // namespace
} // namespace qvx
