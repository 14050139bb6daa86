// The ten bookmarks: the table, the marks on the lines, and the rule for inserted and removed
// lines.
#include "ide/editor/core/bookmarktable.h"

#include <ostream>

#include <gtest/gtest.h>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memoerror.h"
#include "storedump.h"

namespace qvx::test {
namespace {

// Ten lines and an empty table for each test. state() puts the marks on the lines and the table's
// entries into one string, so a comparison catches the two getting out of step.
class Bookmarks : public ::testing::Test {
protected:
    Bookmarks() { lines.AddStrings({"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"}); }
    std::string state() const { return dumpLines(lines) + " " + dumpBookmarks(table); }

    LineStore lines;
    BookmarkTable table;
};

TEST_F(Bookmarks, AnIndexOutsideZeroToNineThrowsAndChangesNothing)
{
    // One bookmark is set first, so that "unchanged" means more than a table that stayed empty.
    table.SetBookmark(0, 3, lines);
    const std::string before = state();
    for (const int index : {-1, 10, 1000}) {
        try {
            table.SetBookmark(index, 5, lines);
            ADD_FAILURE() << "SetBookmark(" << index << ") did not throw";
        } catch (const MemoError &error) {
            EXPECT_STREQ(error.what(), "Invalid bookmark index");
        }
        EXPECT_THROW((void)table.GetBookmark(index), MemoError);
    }
    EXPECT_EQ(state(), before);
}

TEST_F(Bookmarks, MovingABookmarkMovesItsMark)
{
    // A bookmark that is not set reads as -1, and setting it to -1 clears it along with its mark.
    EXPECT_EQ(table.GetBookmark(3), -1);
    table.SetBookmark(2, 5, lines);
    table.SetBookmark(2, 8, lines);
    EXPECT_EQ(table.GetBookmark(2), 8);
    EXPECT_EQ(state(), "l0|l1|l2|l3|l4|l5|l6|l7|l8[B]|l9 bm:2=8");
    table.SetBookmark(2, -1, lines);
    EXPECT_EQ(state(), "l0|l1|l2|l3|l4|l5|l6|l7|l8|l9 bm:-");
}

TEST_F(Bookmarks, AnotherBookmarkOnTheOldLineKeepsItsMark)
{
    table.SetBookmark(1, 4, lines);
    table.SetBookmark(2, 4, lines);
    table.SetBookmark(1, 6, lines);
    EXPECT_EQ(state(), "l0|l1|l2|l3|l4[B]|l5|l6[B]|l7|l8|l9 bm:1=6,2=4");
}

TEST_F(Bookmarks, LinesOutsideTheTextAreClampedOrClear)
{
    table.SetBookmark(0, 99, lines);
    EXPECT_EQ(table.GetBookmark(0), 9);
    table.SetBookmark(0, -5, lines);
    EXPECT_EQ(table.GetBookmark(0), -1);
    EXPECT_EQ(lines.GetLineProp(9)->bookmark, false);

    LineStore empty;
    table.SetBookmark(4, 0, empty);
    EXPECT_EQ(table.GetBookmark(4), -1);
}

struct Shift {
    const char *name;
    bool insert;
    int index;
    int count;
    const char *expected; // of bookmarks 0=2, 1=5, 2=8
};

// The test framework finds this by argument lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const Shift &row, std::ostream *out)
{
    *out << row.name;
}

const Shift kShifts[] = {
    {"InsertAboveMovesAllDown", true, 0, 2, "bm:0=4,1=7,2=10"},
    {"InsertAtABookmarkMovesItDown", true, 5, 1, "bm:0=2,1=6,2=9"},
    {"InsertBelowLeavesThem", true, 9, 3, "bm:0=2,1=5,2=8"},
    {"RemoveAboveMovesThemUp", false, 0, 2, "bm:0=0,1=3,2=6"},
    {"RemoveABookmarkedLineClearsOnlyThatOne", false, 5, 1, "bm:0=2,2=7"},
    {"RemoveARangeClearsEveryBookmarkInIt", false, 2, 4, "bm:2=4"},
    {"RemoveBelowLeavesThem", false, 9, 1, "bm:0=2,1=5,2=8"},
    {"RemoveTheLineAboveABookmark", false, 4, 1, "bm:0=2,1=4,2=7"},
};

class BookmarkShift : public ::testing::TestWithParam<Shift> {};

TEST_P(BookmarkShift, FollowsTheLines)
{
    BookmarkTable table;
    // The shifts work on the table's numbers alone, so no line store is needed here.
    table.Assign({2, 5, 8, -1, -1, -1, -1, -1, -1, -1});
    if (GetParam().insert)
        table.LinesInserted(GetParam().index, GetParam().count);
    else
        table.LinesRemoved(GetParam().index, GetParam().count);
    EXPECT_EQ(dumpBookmarks(table), GetParam().expected);
}

// Row names become part of the test names, so they must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Rows, BookmarkShift, ::testing::ValuesIn(kShifts),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx::test
