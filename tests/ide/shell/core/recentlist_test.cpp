/*
 * Checks the list of recently used paths, newest on top, and its way to and from the settings
 * file. Add moves a known path up or puts a new one on top and drops the last when the list is
 * full. LoadRecentList fills a list through the same rules, and SaveRecentList writes the entries
 * under numbered keys. Files and projects share one section and differ only in the key names
 * passed along.
 */
#include "ide/shell/core/recentlist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using Paths = std::vector<std::string>;

// A list of capacity 3 holding "a", "b", "c" (top first), one path added.
struct AddRow {
    const char *name;
    Paths before;
    std::string added;
    // Matters only when the added path is already on top in another spelling: Keep leaves the old
    // spelling, Retake puts in the new one.
    RecentList::SameOnTop sameOnTop;
    Paths after;
};

// Paths are compared without regard to case, so a second spelling never makes a second entry. A
// blank path is an entry like the others and can push out the last one.
const AddRow kAddRows[] = {
    {"OnTopChangesNothing", {"/p/A.c", "/p/B.c"}, "/p/A.c", RecentList::SameOnTop::Keep,
     {"/p/A.c", "/p/B.c"}},
    {"FurtherDownMovesUp", {"/p/A.c", "/p/B.c", "/p/C.c"}, "/p/C.c",
     RecentList::SameOnTop::Keep, {"/p/C.c", "/p/A.c", "/p/B.c"}},
    {"NewGrowsTheList", {"/p/A.c"}, "/p/N.c", RecentList::SameOnTop::Keep, {"/p/N.c", "/p/A.c"}},
    {"NewDropsTheLastWhenFull", {"/p/A.c", "/p/B.c", "/p/C.c"}, "/p/N.c",
     RecentList::SameOnTop::Keep, {"/p/N.c", "/p/A.c", "/p/B.c"}},
    {"FirstIntoAnEmptyList", {}, "/p/A.c", RecentList::SameOnTop::Keep, {"/p/A.c"}},
    // One file is one entry; it moves up and shows the spelling given last, never lower case.
    {"OtherCaseMovesUpAsGiven", {"/p/A.c", "/src/Main.c"}, "/SRC/main.C",
     RecentList::SameOnTop::Keep, {"/SRC/main.C", "/p/A.c"}},
    {"OtherCaseOnTopKeptByThePanel", {"/src/Main.c"}, "/SRC/MAIN.C",
     RecentList::SameOnTop::Keep, {"/src/Main.c"}},
    {"OtherCaseOnTopRetakenByAMenu", {"/src/Main.c"}, "/SRC/MAIN.C",
     RecentList::SameOnTop::Retake, {"/SRC/MAIN.C"}},
    {"AmpersandKept", {"/p/A.c"}, "/p/R&D.c", RecentList::SameOnTop::Keep, {"/p/R&D.c", "/p/A.c"}},
    {"BlankTakesAPlace", {"/p/A.c", "/p/B.c", "/p/C.c"}, "", RecentList::SameOnTop::Keep,
     {"", "/p/A.c", "/p/B.c"}},
};

class RecentListAdd : public ::testing::TestWithParam<AddRow> {};

TEST_P(RecentListAdd, PutsThePathOnTop)
{
    RecentList list(3, GetParam().sameOnTop);
    // Each Add puts its path on top, so the starting entries are added from last to first: for A,
    // B, C the calls are C, B, A.
    for (auto it = GetParam().before.rbegin(); it != GetParam().before.rend(); ++it)
        list.Add(*it);
    // Makes sure of the starting list, without which the result after the tested Add would mean
    // nothing.
    ASSERT_EQ(list.Entries(), GetParam().before);
    list.Add(GetParam().added);
    EXPECT_EQ(list.Entries(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecentListAdd, ::testing::ValuesIn(kAddRows),
                         [](const auto &row) { return std::string(row.param.name); });

class RecentListSettings : public test::ScratchTest {
protected:
    std::string file() const { return scratch.dir() + "zdw.ini"; }
};

TEST_F(RecentListSettings, TheEleventhFileDropsTheOldestAndTenAreSaved)
{
    // Twelve entries are stored but the list holds ten, so f0 to f9 are loaded and f10 and f11 are
    // left out.
    std::string section = "[reopen-mru]\nITEM-COUNT=12\n";
    for (int n = 0; n < 12; ++n)
        section += "ITEM-" + std::to_string(n) + "=/w/f" + std::to_string(n) + ".c\n";
    section += "PRJ-ITEM_CNT=2\nPRJ-ITEM-0=/w/One.pjt\nPRJ-ITEM-1=/w/Two.pjt\n";
    test::writeFile(file(), section);

    IniFile settings(file());
    RecentList files(10);
    RecentList projects(5);
    LoadRecentList(settings, "reopen-mru", kRecentFileKeys, files);
    LoadRecentList(settings, "reopen-mru", kRecentProjectKeys, projects);
    ASSERT_EQ(files.Count(), 10u);
    EXPECT_EQ(files.Entries().front(), "/w/f0.c") << "key 0 ends on top";
    EXPECT_EQ(files.Entries().back(), "/w/f9.c");
    EXPECT_EQ(projects.Entries(), (Paths{"/w/One.pjt", "/w/Two.pjt"}));

    // Everything moves down by one: f0 goes to place 1, f8 to place 9, and f9 drops out.
    files.Add("/w/new.c");
    // Saved to another section, so that the values checked below cannot be those the test wrote at
    // the start.
    SaveRecentList(settings, "other", kRecentFileKeys, files.Entries());
    SaveRecentList(settings, "other", kRecentProjectKeys, projects.Entries());
    // A fresh reader, which shows that the saved values are in the file and not only in settings.
    const IniFile written(file());
    EXPECT_EQ(written.ReadInteger("other", "ITEM-COUNT", 0), 10);
    EXPECT_EQ(written.ReadString("other", "ITEM-0", ""), "/w/new.c");
    EXPECT_EQ(written.ReadString("other", "ITEM-9", ""), "/w/f8.c");
    EXPECT_FALSE(written.ValueExists("other", "ITEM-10"));
    EXPECT_EQ(written.ReadInteger("other", "PRJ-ITEM_CNT", 0), 2) << "with its underscore";
    EXPECT_EQ(written.ReadString("other", "PRJ-ITEM-1", ""), "/w/Two.pjt");
}

TEST_F(RecentListSettings, AMissingSectionLoadsOneInvisibleEntry)
{
    test::writeFile(file(), "[other]\nx=1\n");
    RecentList files(10);
    RecentList projects(5);
    // Without the section each key reads as blank. Blanks equal each other, so they end as a
    // single entry instead of ten.
    LoadRecentList(IniFile(file()), "reopen-mru", kRecentFileKeys, files);
    LoadRecentList(IniFile(file()), "reopen-mru", kRecentProjectKeys, projects);
    EXPECT_EQ(files.Entries(), Paths{""}) << "ten blanks: the first on top, the rest find it";
    EXPECT_EQ(projects.Entries(), Paths{""});
    EXPECT_TRUE(IsBlankPath(files.Entries().front()));

    files.Add("/w/a.c");
    EXPECT_EQ(files.Entries(), (Paths{"/w/a.c", ""})) << "the blank stays and takes a place";
}

TEST_F(RecentListSettings, AHugeOrNegativeCountReadsWhatMatters)
{
    // The huge count must not be followed literally: the capacity of 10 limits the reading. Keys 9
    // down to 1 are absent and leave one blank, then key 0 goes on top of it. The negative count
    // reads nothing, although a project key is there.
    test::writeFile(file(), "[reopen-mru]\nITEM-COUNT=2000000000\nITEM-0=/w/a.c\n"
                            "PRJ-ITEM_CNT=-4\nPRJ-ITEM-0=/w/p.pjt\n");
    RecentList files(10);
    RecentList projects(5);
    LoadRecentList(IniFile(file()), "reopen-mru", kRecentFileKeys, files);
    LoadRecentList(IniFile(file()), "reopen-mru", kRecentProjectKeys, projects);
    EXPECT_EQ(files.Entries(), (Paths{"/w/a.c", ""}));
    EXPECT_TRUE(projects.Entries().empty());
}

} // namespace
} // namespace qvx
