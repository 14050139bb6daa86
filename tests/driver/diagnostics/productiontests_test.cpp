// The production tests' judgements that need no unit: the fixture's current reading and the
// pin-test rows an option byte chooses.
#include <gtest/gtest.h>

#include "driver/diagnostics/productiontests.h"

namespace qvx {
namespace {

// The rows fit (256 - C) * 2475 / 256, rounded to whole milliamps: C=250 gives 6 * 2475 / 256,
// about 58.0, and C=300 gives about -425.4, hence -425. The answers keep their line ends because
// the text for an unreadable answer quotes it whole.
struct CurrentRow {
    const char *name;
    const char *answer;
    std::int32_t milliamps;
    const char *failure; // empty: passes
};
const CurrentRow kCurrentRows[] = {
    // 1237.5 mA: the tie goes to the even neighbour.
    {"HalfGoesToEven", "128\r\n", 1238, "The current(C=128 1238 ma) is not in range"},
    {"InRange", "250\r\n", 58, ""},
    {"AtTheLimit", "243\r\n", 126, ""},
    {"FullScale", "255\r\n", 10, ""},
    // Beyond eight bits the formula goes negative, which must not pass as a small current.
    {"AboveEightBits", "300\r\n", -425, "The current(C=300 -425 ma) is not in range"},
    {"JustAboveEightBits", "256\r\n", 0, "The current(C=256 0 ma) is not in range"},
    {"Negative", "-1\r\n", 2485, "The current(C=-1 2485 ma) is not in range"},
    {"NotANumber", "12a\r\n", 0,
     "The test fixture returned an invalid current reading: 12a\r\n"},
    {"OnlyTheLineEnd", "\r\n", 0, "The test fixture returned an invalid current reading: \r\n"},
    {"OneCharacter", "7", 0, "The test fixture returned an invalid current reading: 7"},
};

class FixtureCurrent : public ::testing::TestWithParam<CurrentRow> {};

TEST_P(FixtureCurrent, IsJudgedOnTheEightBitReading)
{
    const CurrentReading reading = JudgeCurrent(GetParam().answer);
    EXPECT_EQ(reading.failure, GetParam().failure);
    // An answer that is no number has no current to compare, so the zeros in those rows are
    // fillers. They are told apart by this word in the expected text; a new row whose text lacks
    // it has its milliamps checked too.
    if (std::string(GetParam().failure).find("invalid") == std::string::npos) {
        EXPECT_EQ(reading.milliamps, GetParam().milliamps);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FixtureCurrent, ::testing::ValuesIn(kCurrentRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PinTestRows, AnOptionPicksItsCodeOrItsTopBitsOrNothing)
{
    const ProductionTable table = BuildProductionTable();
    struct Row {
        // 0x61 has no rows of its own and falls back to 0x60, its top bits. 0x64 and 0x65 share
        // those bits but match exactly and keep their own code. 0x20 matches neither way, and rev
        // still carries the option.
        std::uint8_t option;
        std::size_t rows; // 0: none
        std::uint8_t rev;
        const char *firstAnswer;
    };
    const Row rows[] = {
        {0x61, 4, 0x60, "*UUUP"}, {0x65, 5, 0x65, "*HLHH"}, {0x64, 5, 0x64, "*LHUP"},
        {0xA0, 4, 0xA0, "*UUUP"}, {0x20, 0, 0x20, ""},
    };
    for (const Row &row : rows) {
        const PinTestChoice choice = ChoosePinTestRows(table, row.option);
        // The cast prints the option as a number; a std::uint8_t would go to the stream as a
        // character.
        EXPECT_EQ(choice.rev, row.rev) << int(row.option);
        if (row.rows == 0) {
            EXPECT_EQ(choice.rows, nullptr) << int(row.option);
            continue;
        }
        ASSERT_NE(choice.rows, nullptr) << int(row.option);
        EXPECT_EQ(choice.rows->size(), row.rows) << int(row.option);
        EXPECT_EQ(choice.rows->front().answer, row.firstAnswer) << int(row.option);
    }
}

} // namespace
} // namespace qvx
