/*
 * Checks how the stay-up word, the outcome of the compile and the pinned state together decide
 * whether the window holds, closes by timer or hides. Each table row gives one such combination
 * with the expected hold and timer, and the test derives the other fields of the plan from these
 * two.
 */
#include "common/compile/stayup.h"

#include <ostream>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct StayUpRow {
    const char *name;
    // The seconds stand above the low byte: 0x3A0 gives 3 and 0xFA0 gives 15.
    StayUpWord word;
    bool hadError;
    bool pinned;
    bool waitForUser;
    int timerSeconds; // -1: no timer
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; failures then show the name instead of raw bytes.
void PrintTo(const StayUpRow &row, std::ostream *out)
{
    *out << row.name;
}

// Bit 0x80 ties the timer to success: 0x3A0 runs none after an error, while 0x520, which lacks the
// bit, runs 5 seconds either way.
const StayUpRow kRows[] = {
    {"NothingAfterSuccess", 0x000, false, false, false, -1},
    {"NothingAfterError", 0x000, true, false, false, -1},
    {"ThreeSecondsAfterSuccess", 0x3A0, false, false, false, 3},
    {"ThreeSecondsSkippedAfterError", 0x3A0, true, false, false, -1},
    {"ThreeSecondsHeldOnErrorHoldsThenNoTimer", 0x3E0, true, true, true, -1},
    {"ThreeSecondsHeldOnErrorAfterSuccessPinned", 0x3E0, false, true, true, -1},
    {"HoldAfterSuccess", 0x080, false, false, true, -1},
    {"HoldAfterSuccessNotAfterError", 0x080, true, false, false, -1},
    {"PinnedHoldsAfterSuccess", 0x0C0, false, true, true, -1},
    {"PinnedHoldsAfterError", 0x0C0, true, true, true, -1},
    {"PinnedByTheUserHoldsTimedWord", 0x1A0, false, true, true, -1},
    {"ErrorHoldOnly", 0x040, false, false, false, -1},
    {"ErrorHoldOnlyAfterError", 0x040, true, false, true, -1},
    {"TimerWithoutHoldBitAfterError", 0x520, true, false, false, 5},
    {"TimerWithoutHoldBitAfterSuccess", 0x520, false, false, false, 5},
    {"FifteenSeconds", 0xFA0, false, false, false, 15},
};
class StayUpPlanRows : public ::testing::TestWithParam<StayUpRow> {};
TEST_P(StayUpPlanRows, HoldAndTimer)
{
    const StayUpRow &row = GetParam();
    const StayUpPlan plan = planStayUp(row.word, row.hadError, row.pinned);
    EXPECT_EQ(plan.waitForUser, row.waitForUser);
    EXPECT_EQ(plan.closeByTimer, row.timerSeconds >= 0);
    EXPECT_EQ(plan.timerSeconds, row.timerSeconds >= 0 ? row.timerSeconds : 0);
    // Rows with a hold expect this too, because no timer follows the hold.
    EXPECT_EQ(plan.hideAtOnce, row.timerSeconds < 0);
    // A hold clears the timer bit, and only a hold does.
    EXPECT_EQ(plan.remainingWord,
              row.waitForUser ? StayUpWord(row.word & ~kCloseByTimer) : row.word);
}
INSTANTIATE_TEST_SUITE_P(Rows, StayUpPlanRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(StayUp, PinnedStartNeedsBothHoldBits)
{
    // 0xC0 is 0x80 and 0x40 together; 0x1A0 has only the first of them and so does not start
    // pinned.
    EXPECT_TRUE(startsPinned(0xC0));
    EXPECT_TRUE(startsPinned(0x3E0));
    EXPECT_FALSE(startsPinned(0x80));
    EXPECT_FALSE(startsPinned(0x1A0));
    EXPECT_FALSE(startsPinned(0x40));
}

} // namespace
} // namespace qvx
