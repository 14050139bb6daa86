// The fold map kept as collapsed ranges inside an editor core, which reports every line it
// inserts and removes: nested and adjacent collapsed regions stay mapped as a walk over the
// marks maps them while lines come and go above, inside and below them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ide/editor/support/foldcheck.h"
#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

class FoldMapRanges : public ::testing::Test {
protected:
    FoldMapRanges()
    {
        core.GetCodeFolding().SetEnabled(true);
        std::vector<std::string> text;
        for (int line = 0; line < 60; ++line)
            text.push_back("line " + std::to_string(line));
        core.Lines().Assign(text);
        // Nested in (2, 20): (4, 8) and (8, 12) and (12, 15) one after the other; at the top
        // level (25, 30) and (30, 40) sharing a line, and (45, 50).
        for (const auto &[start, end] : std::vector<std::pair<int, int>>{
                 {2, 20}, {4, 8}, {8, 12}, {12, 15}, {25, 30}, {30, 40}, {45, 50}})
            core.AddFoldRegion(start, end);
        for (const int start : {4, 12, 25, 30, 45})
            core.SetLineExpanded(start, false);
    }
    std::string check() { return checkFolds(core.Lines(), core.Folding()); }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
};

TEST_F(FoldMapRanges, CollapsedRangesMapAsTheMarks)
{
    EXPECT_EQ(check(), "");
    EXPECT_EQ(core.Folding().LineToVisible(6), 4) << "hidden: the row of its start";
    EXPECT_EQ(core.Folding().LineToVisible(9), 5) << "(8, 12) starts on the end of (4, 8)";
    core.SetLineExpanded(2, false);
    EXPECT_EQ(check(), "");
    EXPECT_EQ(core.Folding().LineToVisible(21), 3);
    core.SetLineExpanded(2, true);
    core.SetLineExpanded(4, true);
    EXPECT_EQ(check(), "");
}

TEST_F(FoldMapRanges, FollowLinesInsertedAndRemoved)
{
    struct Step {
        const char *what;
        bool insert;
        int line;
    };
    const Step steps[] = {
        {"above all", true, 0},     {"inside the outer", true, 3}, {"inside a collapsed", true, 6},
        {"on a shared end", true, 9}, {"between", true, 23},       {"inside the last", true, 48},
        {"below all", true, 58},    {"remove above", false, 0},    {"remove inside", false, 6},
        {"remove between", false, 23}, {"remove inside top", false, 33}, {"remove below", false, 59},
        {"collapse the outer", true, 17},
    };
    for (const Step &step : steps) {
        if (step.insert)
            core.Lines().InsertItem(step.line, "new");
        else
            core.Lines().Delete(step.line);
        ASSERT_EQ(check(), "") << step.what;
        if (std::string(step.what) == "collapse the outer") {
            core.SetLineExpanded(3, false);
            ASSERT_EQ(check(), "") << step.what;
        }
    }
}

TEST_F(FoldMapRanges, RemovingALineThatStartsOrEndsACollapsedRegion)
{
    core.Lines().Delete(45); // the start of (45, 50) goes, and its region with it
    EXPECT_EQ(check(), "");
    EXPECT_FALSE(core.IsFoldStart(45));
    core.Lines().Delete(38); // the end of (30, 40) is now on 38
    core.Lines().Delete(38);
    EXPECT_EQ(check(), "");
}

} // namespace
} // namespace qvx::test
