// What the line store keeps for the caches built from it: the change count, its serial, and
// the watermark below which cached lexer states count.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ide/editor/core/linestore.h"

namespace qvx::test {
namespace {

// Runs one change at a time on a ten-line store and compares the change count and the watermark
// before and after. The rows carry the change as a function, so one test body serves the whole
// table. The later tests start from a fresh store and look at single rules: which calls leave the
// count alone, when a stored state is given back, and that two stores differ in serial. A state
// comes back only when it was stored and its line is not past the watermark, so those tests store
// and raise separately.
struct ChangeRow {
    const char *name;
    void (*change)(LineStore &lines);
    int validUpTo; // the watermark after the change, from 9 before
};

// gtest finds this by the type of its argument and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ChangeRow &row, std::ostream *out)
{
    *out << row.name;
}

const ChangeRow kChanges[] = {
    {"Put", [](LineStore &lines) { lines.Put(4, "x"); }, 4},
    {"PutShorter", [](LineStore &lines) { lines.Put(4, ""); }, 4},
    {"Insert", [](LineStore &lines) { lines.InsertItem(4, "x"); }, 4},
    {"Delete", [](LineStore &lines) { lines.DeleteItem(4); }, 3},
    {"DeleteFirst", [](LineStore &lines) { lines.DeleteItem(0); }, -1},
    {"Add", [](LineStore &lines) { lines.Add("x"); }, 9},
    {"AddStrings", [](LineStore &lines) { lines.AddStrings({"x", "y"}); }, 9},
    {"Clear", [](LineStore &lines) { lines.Clear(); }, -1},
    {"AssignLines", [](LineStore &lines) { lines.AssignLines({"x"}); }, -1},
};

class StoreChanges : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(StoreChanges, CountAndLowerTheWatermark)
{
    LineStore lines;
    // Ten lines make 9 the last index, so raising the watermark to 9 is not cut short.
    lines.AddStrings(std::vector<std::string>(10, "line"));
    lines.RaiseLexerStatesValidUpTo(9);
    ASSERT_EQ(lines.LexerStatesValidUpTo(), 9);
    // Taken after the fill, which is itself a change.
    const std::uint64_t count = lines.ChangeCount();
    GetParam().change(lines);
    // Only growth is asked for, not a step of one, so a change may count more than once.
    EXPECT_GT(lines.ChangeCount(), count);
    EXPECT_EQ(lines.LexerStatesValidUpTo(), GetParam().validUpTo);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreChanges, ::testing::ValuesIn(kChanges),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(LineStoreStates, MarksAndObjectsAreNoChangeOfTheText)
{
    LineStore lines;
    lines.AddStrings({"a", "b"});
    const std::uint64_t count = lines.ChangeCount();
    lines.CreateLineProp(0)->bookmark = true;
    lines.PutObject(1, 7);
    lines.StoreLexerState(1, {true});
    lines.Put(5, "outside");
    lines.DeleteItem(-1);
    EXPECT_EQ(lines.ChangeCount(), count);
}

TEST(LineStoreStates, AStoredStateCountsUpToTheWatermark)
{
    LineStore lines;
    lines.AddStrings({"a", "b", "c"});
    lines.StoreLexerState(2, {true});
    EXPECT_EQ(lines.CachedLexerState(2), std::nullopt) << "not yet below the watermark";
    // 99 is cut to 2, the last index of three lines.
    lines.RaiseLexerStatesValidUpTo(99);
    EXPECT_EQ(lines.LexerStatesValidUpTo(), 2) << "never past the last line";
    EXPECT_EQ(lines.CachedLexerState(2), LexerState{true});
    EXPECT_EQ(lines.CachedLexerState(1), std::nullopt) << "no state stored";
    EXPECT_EQ(lines.CachedLexerState(3), std::nullopt);

    lines.SetLexerStatesKey(lines.LexerStatesKey());
    EXPECT_EQ(lines.LexerStatesValidUpTo(), 2) << "the same key keeps the states";
    lines.SetLexerStatesKey(lines.LexerStatesKey() + 1);
    EXPECT_EQ(lines.CachedLexerState(2), std::nullopt) << "another key drops them";
}

TEST(LineStoreStates, PropsSetFromOutsideBringNoState)
{
    LineStore lines;
    lines.AddStrings({"a", "b"});
    // Raised first, so that the missing state below cannot be put down to the watermark.
    lines.RaiseLexerStatesValidUpTo(1);
    auto props = std::make_unique<LineProps>();
    // The flag claims a valid state, yet the store must not believe it, while the breakpoint set
    // beside it has to survive.
    props->lexerStateValid = true;
    props->breakpoint = true;
    lines.SetLineProp(1, std::move(props));
    EXPECT_TRUE(lines.GetLineProp(1)->breakpoint);
    EXPECT_EQ(lines.CachedLexerState(1), std::nullopt);
}

TEST(LineStoreStates, EveryStoreHasItsOwnSerial)
{
    const LineStore a;
    const LineStore b;
    EXPECT_NE(a.Serial(), b.Serial());
}

} // namespace
} // namespace qvx::test
