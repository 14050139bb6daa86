// zk_int's name tables and the rows of the interrupt keywords view.
#include "ide/build/core/zk_int.h"

#include <gtest/gtest.h>

#include "printers.h"

#include "common/zk_chipr.h"
#include "tests/common/zdwinc/projecttree.h"

namespace qvx {
namespace {

// Checks the interrupt names at two levels: the name tables chosen by family letter, and the rows
// made from a device record together with the lines of a description file. GetInterruptName reads
// from the table that SelectInterruptTable chose last, so a selection has to come before each
// group of lookups. The row tests go through FindDevice and InterruptRows and compare whole lists,
// order included.
TEST(InterruptNames, TablesByFamilyLetterWithTheirRepeatedNames)
{
    struct Row {
        char letter;
        std::size_t size;
        int bit;
        const char *name;
    };
    // A name does not identify one bit: 'H' has TBE2 at both 27 and 31.
    const Row rows[] = {
        {'D', 78, 1, "OSCFAIL"}, {'D', 78, 78, "RTC"},   {'H', 63, 27, "TBE2"},
        {'H', 63, 31, "TBE2"},   {'H', 63, 63, "USB"},   {'M', 48, 6, "AD"},
        {'M', 48, 33, "OSC_FAIL"}, {'M', 48, 48, "ULPWU"}, {'S', 16, 1, "RB0"},
        {'S', 16, 10, "RTCC"},   {'U', 15, 4, "DATA_EEPROM"}, {'U', 15, 15, "UART"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(InterruptNameTable(row.letter).size(), row.size) << row.letter;
        SelectInterruptTable(row.letter);
        EXPECT_EQ(GetInterruptName(row.bit), row.name) << row.letter << row.bit;
        // Bits count from 1, so the size is itself the last valid bit: with the 15 names of 'U',
        // bit 15 is UART, while 16 and 0 give an empty name.
        EXPECT_EQ(GetInterruptName(int(row.size) + 1), "") << row.letter;
        EXPECT_EQ(GetInterruptName(0), "") << row.letter;
    }
    // Letters are case-sensitive ('d' is not 'D'), and a letter without a table must not leave the
    // one selected before in force.
    for (const char letter : {'B', 'A', 'E', '\0', 'd'}) {
        EXPECT_TRUE(InterruptNameTable(letter).empty()) << letter;
        SelectInterruptTable(letter);
        EXPECT_EQ(GetInterruptName(1), "") << letter;
    }
}

class InterruptRowsOfStandardDb : public test::ProjectTree {
protected:
    std::vector<InterruptRow> rowsOf(const char *device)
    {
        const std::optional<DeviceRecord> record = FindDevice(device);
        // Throws instead of returning no rows, since a device missing from the database would
        // otherwise satisfy the tests that expect an empty list.
        if (!record)
            throw std::runtime_error(std::string("no device ") + device);
        return InterruptRows(*record, kIntsLines);
    }

    // Repeated names (the last line counts) and a line that starts with a blank.
    const std::vector<std::string> kIntsLines = {
        "RTCC Timer 0 (RTCC) overflow",
        "RB0 Old description",
        "RB0 Change on B0",
        " Description without a name",
        "EXT External interrupt",
        "TIMER1 Timer 1 overflow",
    };
};

TEST_F(InterruptRowsOfStandardDb, SxPartListsRb0AndRtccByDescription)
{
    // Only the first word of a line is the name, so RTCC keeps "(RTCC)" inside its description.
    // The rows do not follow the order of the lines, where RTCC comes first.
    EXPECT_EQ(rowsOf("SX28AC"), (std::vector<InterruptRow>{{"RB0", "Change on B0"},
                                                            {"RTCC", "Timer 0 (RTCC) overflow"}}));
}

TEST_F(InterruptRowsOfStandardDb, BitsWithoutANameGiveNoRow)
{
    // TESTFUSES6 also has bit 100, beyond the 78 names of its family.
    EXPECT_EQ(rowsOf("TESTFUSES6"), (std::vector<InterruptRow>{
                                        {"EXT", "External interrupt"},
                                        {"TIMER1", "Timer 1 overflow"}}));
    EXPECT_TRUE(rowsOf("TESTINTS5").empty()) << "family 'A' has no table";
    EXPECT_TRUE(rowsOf("TESTPART7").empty());
}

} // namespace
} // namespace qvx
