#include "driver/chips/fuses/fuses.h"

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/filetree.h"
#include "testing/devdb/devdbbuilder.h"

namespace qvx {
namespace {

namespace db = devdb;

using Fuses = test::StandardDbTest;

TEST_F(Fuses, HighestConfigWord)
{
    EXPECT_EQ(HighestConfigWord(test::standardDevice("PIC18F4520")), 7); // CONFIG1L-CONFIG7H
    EXPECT_EQ(HighestConfigWord(test::standardDevice("PIC16F877A")), 1);
    EXPECT_EQ(HighestConfigWord(test::standardDevice("TESTPART2")), 1); // no table
    // The 24-bit family always has seven, whatever its table says.
    EXPECT_EQ(HighestConfigWord(test::standardDevice("PIC24FJ64GA002")), 7);
    EXPECT_EQ(HighestConfigWord(test::standardDevice("DSPIC30F4013")), 7);
}

TEST_F(Fuses, NamesOfTheSettingsAWordSelects)
{
    const DeviceRecord device = test::standardDevice("PIC16F877A");
    EXPECT_EQ(FuseNames(device, 1, 0x3FFF),
              " RC WDT NOPUT BROWNOUT LVP NOCPD NOWRT NODEBUG NOPROTECT RESERVED");
    EXPECT_EQ(FuseNames(device, 1, 0x0000), " LP NOWDT PUT NOBROWNOUT NOLVP CPD DEBUG PROTECT");
    EXPECT_EQ(FuseNames(device, 2, 0x3FFF), ""); // no entry of word 2
    EXPECT_EQ(FuseNames(test::standardDevice("PIC18F4520"), 4, 0x0085),
              " STVREN LVP NOXINST NODEBUG"); // in table order, keywords above 256 too
}

TEST_F(Fuses, ReservedAndNoDebugOfThe14BitFamily)
{
    EXPECT_EQ(GetReservedMask(test::standardDevice("PIC16F877A")), 0x3FFF);
    EXPECT_EQ(GetNoDebugValue(test::standardDevice("PIC16F877A")), 0x0800);
    EXPECT_EQ(GetReservedMask(test::standardDevice("PIC12F629")), 0x3000);
    EXPECT_EQ(GetNoDebugValue(test::standardDevice("PIC12F629")), std::nullopt);
    // PIC18F4520's table has NODEBUG, but only the 14-bit family asks.
    EXPECT_EQ(GetNoDebugValue(test::standardDevice("PIC18F4520")), std::nullopt);
    EXPECT_EQ(GetReservedMask(test::standardDevice("PIC12F509")), std::nullopt);
}

class BuiltFuses : public test::ScratchTest {
protected:
    // A database of one 14-bit device with the given fuse entries, read back.
    DeviceRecord device(db::DeviceBuilder &builder)
    {
        const std::string fileName = (scratch / "fuses.dat").string();
        test::writeFile(fileName, db::DatabaseBuilder().add(header).add(builder).bytes());
        SetDeviceDatabaseFile(fileName);
        return test::standardDevice("PART");
    }
    db::HeaderBuilder header = db::HeaderBuilder().text("RESERVED").text("A").text("B");
};

TEST_F(BuiltFuses, TheFirstEntryWithoutAKeywordEndsEveryScan)
{
    db::DeviceBuilder part("PART", 1);
    part.fuse(1, 0x0001, 0x0001, 2, 1)
        .fuse(2, 0x0000, 0x0000, 3, 1)  // mask 0: never selected
        .fuse(3, 0x0002, 0x0002, 3, 1)
        .fuse(4, 0xF000, 0x3000, 1, 1)
        .fuse(5, 0xF000, 0x5000, 1, 1)  // the last RESERVED wins
        .fuse(7, 0x0004, 0x0004, 2, 9); // after the empty entry 6: never seen
    const DeviceRecord record = device(part);
    EXPECT_EQ(FuseNames(record, 1, 0x0003), " A B");
    EXPECT_EQ(FuseNames(record, 9, 0x0004), "");
    EXPECT_EQ(HighestConfigWord(record), 1);
    EXPECT_EQ(GetReservedMask(record), 0x5000);
}

} // namespace
} // namespace qvx
