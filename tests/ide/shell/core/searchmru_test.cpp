/*
 * Checks a list of recent search texts in its three uses: loading from an ini section, adding in
 * memory and saving back. The loading cases share one helper that rewrites a scratch file on each
 * call, so no case sees the keys of the one before.
 */
#include "ide/shell/core/searchmru.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using Items = std::vector<std::string>;

class SearchMruTest : public test::ScratchTest {
protected:
    std::string file() const { return scratch.dir() + "zdw.ini"; }
    // Takes the key lines only; the section header is put in front here.
    Items load(const std::string &section)
    {
        test::writeFile(file(), "[SEARCH-MRU]\n" + section);
        SearchMru mru;
        mru.Load(IniFile(file()));
        return mru.Items();
    }
};

TEST_F(SearchMruTest, LoadKeepsTheTenNewestAndStopsAtAMissingItem)
{
    std::string twelve = "COUNT=12\n";
    for (int i = 0; i < 12; ++i)
        twelve += "ITEM" + std::to_string(i) + "=t" + std::to_string(i) + "\n";
    // Index 0 is the newest, so ITEM10 and ITEM11 are the two cut off.
    EXPECT_EQ(load(twelve), (Items{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}));
    EXPECT_EQ(load("COUNT=5\nITEM0=a\nITEM1=\nITEM2=c\n"), (Items{"a", "c"}))
        << "an empty entry is skipped; the count beyond the keys reads what is there";
    // A negative count and one that is no number both give an empty list, although ITEM0 is there.
    EXPECT_EQ(load("COUNT=-3\nITEM0=a\n"), Items{});
    EXPECT_EQ(load("COUNT=x\nITEM0=a\n"), Items{});
}

TEST_F(SearchMruTest, AddMovesATextToTheFrontOnceAndDropsTheOldest)
{
    SearchMru mru;
    // The list is full with ten texts: adding "c" only moves it, while "new" pushes out "j".
    mru.SetItems({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    mru.Add("c");
    EXPECT_EQ(mru.Items(), (Items{"c", "a", "b", "d", "e", "f", "g", "h", "i", "j"}));
    mru.Add("new");
    EXPECT_EQ(mru.Items(), (Items{"new", "c", "a", "b", "d", "e", "f", "g", "h", "i"}));
    mru.Add("");
    EXPECT_EQ(mru.Items().front(), "new");
    mru.Add("C");
    EXPECT_EQ(mru.Items()[0], "C") << "case counts";
    // "C" went in front of "new", so the old "c" moved from index 1 to 2 and was not taken for the
    // same text.
    EXPECT_EQ(mru.Items()[2], "c");
}

TEST_F(SearchMruTest, SaveReplacesTheSection)
{
    // The old section has one item more than the new list, so overwriting keys alone would leave
    // ITEM2=z behind.
    test::writeFile(file(), "[SEARCH-MRU]\nCOUNT=3\nITEM0=x\nITEM1=y\nITEM2=z\n[other]\nk=v\n");
    SearchMru mru;
    mru.SetItems({"one", "two"});
    IniFile settings(file());
    mru.Save(settings);
    EXPECT_EQ(settings.ReadInteger("SEARCH-MRU", "COUNT", -1), 2);
    EXPECT_EQ(settings.ReadString("SEARCH-MRU", "ITEM1", ""), "two");
    EXPECT_FALSE(settings.ValueExists("SEARCH-MRU", "ITEM2"));
    EXPECT_EQ(settings.ReadString("other", "k", ""), "v");
}

} // namespace
} // namespace qvx
