// The typed fields of the standard database's records, as the subsystems read them.
#include "common/devicerecord.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "testing/devdb/standarddb.h"

namespace qvx {
namespace {

namespace db = devdb;

// Writes the standard database to a scratch folder and makes it the current one before each test,
// as FindDevice() takes no file name.
class StandardRecords : public test::ScratchTest {
protected:
    void SetUp() override
    {
        const std::string fileName = (scratch / "devices4.dat").string();
        test::writeFile(fileName, db::standardDatabase());
        SetDeviceDatabaseFile(fileName);
    }
    DeviceRecord record(std::uint32_t number)
    {
        DeviceRecord result;
        // Makes the five-digit form "##nnnnn": 5 becomes 100005, and dropping the first digit
        // leaves "00005". EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(FindDevice("##" + std::to_string(100000 + number).substr(1), result));
        return result;
    }
};

TEST_F(StandardRecords, DeviceFields)
{
    const DeviceRecord pic = record(db::kRecordPic16f877a);
    EXPECT_EQ(pic.name(), "PIC16F877A");
    EXPECT_EQ(pic.kind(), kDeviceKind);
    EXPECT_EQ(pic.compilerId(), 1);
    EXPECT_EQ(pic.dataSheetStem(), "pic16f877a");
    EXPECT_EQ(pic.programWords(), 8192u);
    EXPECT_EQ(pic.eepromUnits(), 16);
    EXPECT_EQ(pic.configAddress(), 0x2007);
    EXPECT_EQ(pic.deviceId(), 0x0E20);
    EXPECT_EQ(pic.deviceIdMask(), 0x3FF0);
    EXPECT_EQ(pic.infoSelector(), 1);
    EXPECT_EQ(pic.portMask('A'), 0x3F);
    EXPECT_EQ(pic.portMask('E'), 0x07);
    // A port the part lacks and a letter without a port field both read 0, so the caller needs no
    // check of the letter.
    EXPECT_EQ(pic.portMask('F'), 0);
    EXPECT_EQ(pic.portMask('I'), 0);
    EXPECT_EQ(pic.portMask('Z'), 0);
    EXPECT_TRUE(pic.hasInterrupt(1));
    EXPECT_TRUE(pic.hasInterrupt(25));
    EXPECT_FALSE(pic.hasInterrupt(3));
    // Interrupt numbers run from 1 to 127; outside them the answer is false, not an exception.
    EXPECT_FALSE(pic.hasInterrupt(0));
    EXPECT_FALSE(pic.hasInterrupt(128));
    EXPECT_EQ(pic.peripheralByte(1211), 2);
    // 1211 is the last byte this accessor gives out, although the record goes on after it.
    EXPECT_THROW(pic.peripheralByte(1212), std::out_of_range);
    EXPECT_EQ(pic.oscCal(), 0);
    EXPECT_EQ(pic.idLocationAddress(), 0x2000u);

    EXPECT_EQ(record(db::kRecordPic12f675).oscCal(), 0x90);
    EXPECT_EQ(record(db::kRecordPic12f675).programWords(), 1024u);
    EXPECT_EQ(record(db::kRecordPic12f509).configAddress(), 0x0FFF);
    EXPECT_EQ(record(db::kRecordPic18f4520).breakpointKind(), 5);
    EXPECT_EQ(record(db::kRecordPic24fj64ga002).betaPart(), 1);
    EXPECT_EQ(record(db::kRecordDspic30f4013).ramTop24(), 0x0FFF);
}

TEST_F(StandardRecords, SxParts)
{
    const DeviceRecord sx28 = record(db::kRecordSx28ac);
    EXPECT_EQ(sx28.compilerId(), 4);
    EXPECT_EQ(sx28.portMask('C'), 0xFF);
    EXPECT_EQ(sx28.peripheralByte(1181), 0);
    EXPECT_TRUE(sx28.hasInterrupt(1));
    EXPECT_TRUE(sx28.hasInterrupt(10));
    // The same byte reads 0 on the SX28AC and 255 here, so the SX parts can be told apart by it.
    EXPECT_EQ(record(db::kRecordSx48bd).peripheralByte(1181), 255);
    EXPECT_EQ(record(db::kRecordSx20ac).portMask('C'), 0);
}

TEST_F(StandardRecords, InfoFields)
{
    const DeviceRecord info = record(db::kRecordInfo67j60);
    EXPECT_EQ(info.kind(), kInfoKind);
    EXPECT_EQ(info.infoRecordSelector(), 4);
    EXPECT_EQ(info.infoExecAddress(), 0x1F9C0u);
    EXPECT_EQ(info.infoExecLength(), 0x0240);
    EXPECT_EQ(info.infoWRegister(), 0x0EF4);
    EXPECT_EQ(info.infoRamMapEntry(2).address, 0x0F80);
    EXPECT_EQ(info.infoRamMapEntry(2).count, 0x80);
    EXPECT_EQ(info.infoRamMapEntry(2).kind, 1);
    // Unused map entries have the address 0xFFFF; 48 is still a valid entry number.
    EXPECT_EQ(info.infoRamMapEntry(3).address, 0xFFFF);
    EXPECT_EQ(info.infoRamMapEntry(48).address, 0xFFFF);
    EXPECT_EQ(info.infoExecImage()[0], 4);
    // The information record carries the number of a device, so a number alone does not tell the
    // two kinds apart.
    EXPECT_EQ(info.deviceNumber(), db::kNumberTestPart2);
}

TEST(DeviceRecord, RawFieldsAreBoundsChecked)
{
    DeviceRecord record;
    record.bytes()[4094] = 0x34;
    record.bytes()[4095] = 0x12;
    // The last word starts at 4094. A word at 4095 or a long at 4093 would need byte 4096, one
    // past the end.
    EXPECT_EQ(record.wordAt(4094), 0x1234);
    EXPECT_EQ(record.byteAt(4095), 0x12);
    EXPECT_THROW(record.wordAt(4095), std::out_of_range);
    EXPECT_THROW(record.longAt(4093), std::out_of_range);
    EXPECT_THROW(record.byteAt(4096), std::out_of_range);
    // Offset plus length wraps round to 1 here, so a check of the sum alone would let it pass.
    EXPECT_THROW(record.slice(~std::size_t(0), 2), std::out_of_range);
    // An empty slice right at the end is allowed.
    EXPECT_EQ(record.slice(4096, 0).size(), 0u);
}

TEST(DeviceRecord, ExecAddressKeepsTheLow24Bits)
{
    DeviceRecord record;
    record.bytes()[60] = 0x01;
    record.bytes()[63] = 0xFF;
    // The four bytes are 01 00 00 FF. As a long they give 0xFF000001; the address drops the top
    // byte.
    EXPECT_EQ(record.infoExecAddress(), 0x000001u);
    EXPECT_EQ(record.longAt(60), 0xFF000001u);
}

} // namespace
} // namespace qvx
