// The name table: placeholders, interning with the compare function, the full table, the name
// texts of ids that hold no name.
#include <string>

#include <gtest/gtest.h>

#include "watch/core/nametable.h"

namespace qvx::watch {
namespace {

// Checks NameTable by interning and finding short strings and comparing the ids and texts that
// come back. The tests build a fresh table of their own, so ids are predictable: the placeholders
// take 1 to 23 and the first new name gets 24. compareWith supplies a CompareFunction whose case
// rule is already set, because a search with an unset one throws.
CompareFunction compareWith(bool caseSensitive)
{
    CompareFunction compare;
    compare.SetCompareFunction(caseSensitive);
    return compare;
}

TEST(NameTable, StartsWithTwentyThreePlaceholders)
{
    NameTable names;
    EXPECT_EQ(names.count(), 23u);
    EXPECT_EQ(names.nameText(1), "@#$%B");
    EXPECT_EQ(names.nameText(23), "@#$%X");
    EXPECT_EQ(names.intern("count", compareWith(true)), 24);
}

TEST(NameTable, InternDropsTheTextUpToTheFirstDot)
{
    NameTable names;
    const CompareFunction compare = compareWith(true);
    const NameId id = names.intern("main.count", compare);
    EXPECT_EQ(names.nameText(id), "count");
    // The prefix is dropped before the search, so the bare name meets the entry that "main.count"
    // made.
    EXPECT_EQ(names.intern("count", compare), id);
    EXPECT_EQ(names.nameText(names.intern("a.b.count", compare)), "b.count"); // the first dot only
}

TEST(NameTable, CaseFollowsTheCompareFunction)
{
    NameTable names;
    const NameId count = names.intern("count", compareWith(true));
    // Besides comparing, this call stores COUNT under an id of its own, 25, so the caseless
    // searches below have two candidates.
    EXPECT_NE(names.intern("COUNT", compareWith(true)), count);
    // Without regard to case the lowest id of the two wins.
    EXPECT_EQ(names.intern("Count", compareWith(false)), count);
    EXPECT_EQ(names.find("COUNT", compareWith(false)), count);
}

TEST(NameTable, TheNeverFoundNameIsAppendedEachTime)
{
    NameTable names;
    const CompareFunction compare = compareWith(true);
    const NameId first = names.intern("??32767", compare);
    EXPECT_NE(names.intern("??32767", compare), first);
}

TEST(NameTable, NamesAreCutToThirtyTwoCharacters)
{
    NameTable names;
    const CompareFunction compare = compareWith(true);
    const std::string longName(40, 'n');
    const NameId id = names.intern(longName, compare);
    EXPECT_EQ(names.nameText(id), std::string(32, 'n'));
    EXPECT_EQ(names.find(std::string(32, 'n'), compare), id);
}

TEST(NameTable, AFullTableGivesIdZero)
{
    NameTable names;
    const CompareFunction compare = compareWith(true);
    NameId last = 0;
    // i starts at 23 and each new name gets id i + 1: "n100" becomes 101 and the last one fills id
    // 17000.
    for (std::size_t i = names.count(); i < kMaxNames; ++i)
        last = names.intern("n" + std::to_string(i), compare);
    EXPECT_EQ(last, 17000);
    EXPECT_EQ(names.intern("one_more", compare), 0);
    EXPECT_EQ(names.intern("n100", compare), names.find("n100", compare)); // old names still found
}

TEST(NameTable, IdsWithoutANamePrintAsQuestionMarks)
{
    NameTable names;
    EXPECT_EQ(names.nameText(0), "??0");
    EXPECT_EQ(names.nameText(17001), "??17001");
    // 500 is within the table's capacity but beyond the 23 ids in use.
    EXPECT_EQ(names.nameText(500), "??500"); // not given yet
}

TEST(NameTable, NoCompareFunctionNoSearch)
{
    NameTable names;
    // FAIL leaves the test by returning, so the catch below sees what intern throws and not the
    // failure itself.
    try {
        names.intern("x", CompareFunction());
        FAIL() << "interned without a compare function";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(),
                     "You cannot use StrCmp without calling SetCompareFunction first!");
    }
}

TEST(NameTable, ResetForgetsNamesAndMarks)
{
    NameTable names;
    const NameId id = names.intern("x", compareWith(true));
    names.setMark(id, MacroMark::Defined);
    names.reset();
    EXPECT_EQ(names.count(), 23u);
    // The id is given out again below, to "y"; a mark left behind would pass to that name.
    EXPECT_EQ(names.mark(id), MacroMark::Identifier);
    EXPECT_EQ(names.intern("y", compareWith(true)), 24);
}

} // namespace
} // namespace qvx::watch
