/*
 * Checks how a fuse value is read from a device record, and how the database is searched for the
 * 'I' record that a device's selector names. A search has two results: the record handed back and
 * DeviceRecordNumber, shared reader state that shows where the reading stopped. The fixture
 * supplies a standard database. Two tests point SetDeviceDatabaseFile at another path before they
 * search, to cover an absent file and one that ends inside a record.
 */
#include "driver/runtime/deviceinfo.h"

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/filetree.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/devdb/standarddb.h"

namespace qvx {
namespace {

namespace db = devdb;

using InfoRecords = test::StandardDbTest;

TEST_F(InfoRecords, FuseValueIsTheSecondWordOfTheEntry)
{
    const DeviceRecord device = test::standardDevice("PIC16F877A");
    EXPECT_EQ(GetFuseValue(device, 3), 0x0002);  // HS
    EXPECT_EQ(GetFuseValue(device, 20), 0x3FFF); // RESERVED
    // Indexes 0 and 151 give 0 instead of raising, so a caller must not read 0 as proof that an
    // entry exists.
    EXPECT_EQ(GetFuseValue(device, 0), 0);
    EXPECT_EQ(GetFuseValue(device, 151), 0);
}

struct InfoOfDevice {
    const char *device;
    std::uint32_t record;
    std::uint32_t execAddress;
};

class InfoRecordOf : public InfoRecords, public ::testing::WithParamInterface<InfoOfDevice> {};

// The selector comes from the device record; the search leaves the reader on the record found.
TEST_P(InfoRecordOf, TheDevicesSelectorFindsItsRecord)
{
    const DeviceRecord device = test::standardDevice(GetParam().device);
    DeviceRecord info;
    // Stops the test on a failed search, since info would then hold no record worth comparing.
    ASSERT_TRUE(FindInfoRecord(device.infoSelector(), info));
    EXPECT_EQ(DeviceRecordNumber, GetParam().record);
    EXPECT_EQ(info.kind(), 'I');
    EXPECT_EQ(info.infoRecordSelector(), device.infoSelector());
    EXPECT_EQ(info.infoExecAddress(), GetParam().execAddress);
}

const InfoOfDevice kInfoOfDevices[] = {
    {"PIC16F877A", db::kRecordInfo877a, 0x1F00},
    {"PIC12F675", db::kRecordInfoSmall14, 0x0360},
    {"PIC18F4520", db::kRecordInfo4520, 0x7DC0},
    {"PIC16F505", db::kRecordInfo505, 0x03E0},
    {"PIC24FJ128GA010", db::kRecordInfo24, 0x015400},
};
INSTANTIATE_TEST_SUITE_P(Rows, InfoRecordOf, ::testing::ValuesIn(kInfoOfDevices),
                         [](const auto &row) { return std::string(row.param.device); });

TEST_F(InfoRecords, AnUnknownSelectorReadsToTheEnd)
{
    DeviceRecord info;
    EXPECT_FALSE(FindInfoRecord(9, info));
    // Records are numbered from 0, so a search that reaches the end stops at the record count
    // minus one.
    EXPECT_EQ(DeviceRecordNumber, db::kStandardRecords - 1);
    // Selector 0 ("none") matches no record either.
    EXPECT_FALSE(FindInfoRecord(0, info));
}

TEST_F(InfoRecords, AMissingDatabaseFindsNothing)
{
    SetDeviceDatabaseFile((scratch / "absent.dat").string());
    DeviceRecord info;
    EXPECT_FALSE(FindInfoRecord(1, info));
}

TEST_F(InfoRecords, APartialLastRecordIsNeverTakenForOne)
{
    // The last 3000 bytes hold the kind and the selector of a matching 'I' record.
    const db::InfoBuilder info(7);
    const std::string bytes = db::DatabaseBuilder()
                                  .add(db::HeaderBuilder().text("LP"))
                                  .trailing(info.record().view().substr(0, 3000))
                                  .bytes();
    const std::string fileName = (scratch / "partial.dat").string();
    test::writeFile(fileName, bytes);
    SetDeviceDatabaseFile(fileName);
    DeviceRecord found;
    EXPECT_FALSE(FindInfoRecord(7, found));
    // The header is record 0. The 3000-byte fragment would have been record 1, so a number still
    // at 0 shows that it was not counted as read.
    EXPECT_EQ(DeviceRecordNumber, 0);
}

} // namespace
} // namespace qvx
