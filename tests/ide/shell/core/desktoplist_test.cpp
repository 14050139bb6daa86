/*
 * Checks the numbered list of desktop names in the settings file, the search for the sections that
 * belong to one desktop, and the storing of tool panel states. The list is a COUNT key with
 * DESKTOP1, DESKTOP2 and so on beside it; adding and removing must keep the count and the
 * numbering in step. Each test starts from settings text written to a scratch file and then checks
 * the result through the same IniFile, partly with the list functions and partly by reading raw
 * keys.
 */
#include "ide/shell/core/desktoplist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using Names = std::vector<std::string>;

class DesktopListTest : public test::ScratchTest {
protected:
    std::string file() const { return scratch.dir() + "zdw.ini"; }
    // Each call writes over the same file, so a test is done with one IniFile before it asks for
    // the next.
    IniFile settings(const std::string &text) const
    {
        test::writeFile(file(), text);
        return IniFile(file());
    }
};

TEST_F(DesktopListTest, ReadsTheListedNamesAsFarAsTheSectionBacksTheCount)
{
    struct Row {
        const char *text;
        Names names;
    };
    // A negative or non-numeric COUNT lists nothing. The huge COUNT is cut to two, which is how
    // many keys that section holds with COUNT itself included; DESKTOP2 is absent, so the second
    // name reads as empty.
    const Row rows[] = {
        {"", {}},
        {"[DESKTOP_LIST]\nCOUNT=2\nDESKTOP1=Default\nDESKTOP2=Default Debugging\n",
         {"Default", "Default Debugging"}},
        {"[DESKTOP_LIST]\nCOUNT=-1\nDESKTOP1=a\n", {}},
        {"[DESKTOP_LIST]\nCOUNT=2147483647\nDESKTOP1=a\n", {"a", ""}},
        {"[DESKTOP_LIST]\nCOUNT=x\nDESKTOP1=a\n", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ReadDesktopNames(settings(row.text)), row.names) << row.text;
}

// Only the listed names count: a name equal to COUNT's or DEBUG_DESKTOP's value is new.
TEST_F(DesktopListTest, AddComparesWithTheListedNamesOnlyAndWithoutCase)
{
    IniFile ini = settings("[DESKTOP_LIST]\nCOUNT=2\nDESKTOP1=Default\nDESKTOP2=Mine\n"
                           "DEBUG_DESKTOP=Gone\n");
    EXPECT_FALSE(AddDesktopName(ini, "mine"));
    EXPECT_FALSE(AddDesktopName(ini, "DEFAULT"));
    // "2" is the value of COUNT at this point and "Gone" is that of DEBUG_DESKTOP; a search over
    // all values of the section would wrongly refuse both.
    EXPECT_TRUE(AddDesktopName(ini, "2"));
    EXPECT_TRUE(AddDesktopName(ini, "Gone"));
    EXPECT_EQ(ReadDesktopNames(ini), (Names{"Default", "Mine", "2", "Gone"}));
    EXPECT_EQ(ini.ReadInteger("DESKTOP_LIST", "COUNT", -1), 4);
    EXPECT_EQ(ini.ReadString("DESKTOP_LIST", "DEBUG_DESKTOP", ""), "Gone");
}

TEST_F(DesktopListTest, RemoveMovesTheLaterNamesDownAndErasesTheFreedKey)
{
    IniFile ini = settings("[DESKTOP_LIST]\nCOUNT=3\nDESKTOP1=a\nDESKTOP2=b\nDESKTOP3=c\n");
    // Matching ignores case here too. b and c move to DESKTOP1 and DESKTOP2, and DESKTOP3 has to
    // go or a stale c would remain beyond the count.
    EXPECT_TRUE(RemoveDesktopName(ini, "A"));
    EXPECT_EQ(ReadDesktopNames(ini), (Names{"b", "c"}));
    EXPECT_FALSE(ini.ValueExists("DESKTOP_LIST", "DESKTOP3"));
    EXPECT_FALSE(RemoveDesktopName(ini, "x")) << "not listed";
    // Removing the last name has nothing to move, and removing the only one leaves COUNT at 0,
    // from which the next added name is numbered 1 again.
    EXPECT_TRUE(RemoveDesktopName(ini, "c"));
    EXPECT_TRUE(RemoveDesktopName(ini, "b"));
    EXPECT_FALSE(RemoveDesktopName(ini, "")) << "nothing listed";
    EXPECT_EQ(ini.ReadInteger("DESKTOP_LIST", "COUNT", -1), 0);
    EXPECT_TRUE(AddDesktopName(ini, "new"));
    EXPECT_EQ(ini.ReadString("DESKTOP_LIST", "DESKTOP1", ""), "new");
    EXPECT_EQ(ReadDesktopNames(ini), Names{"new"});
}

// Neither a prefix nor an ending is enough to tell whose section it is: Mine2 begins like Mine,
// and the X- section ends like it. The debug sections carry the desktop's key at their end, and
// the lower-case one still matches but is returned in its own spelling. The result follows the
// order of the file.
TEST_F(DesktopListTest, ADesktopsSectionsAreItsOwnOnly)
{
    const IniFile desktops = settings(
        "[DESKTOP__NAME__Mine]\nAUTO-HIDE=0\n[DESKTOP__NAME__MineOutputForm]\nDocked=1\n"
        "[DESKTOP__NAME__Minefzdwdebug]\nDocked=1\n[DESKTOP__NAME__MineDock Sites]\nLeft Width=0\n"
        "[TDebugFormRAM-DESKTOP__NAME__Mine]\nDocked=1\n[DebugVisibility-DESKTOP__NAME__mine]\n"
        "TDebugFormRAM=1\n"
        // Other desktops' sections, one of them a name ending like this one's key.
        "[DESKTOP__NAME__Mine2]\nAUTO-HIDE=0\n[TDebugFormRAM-DESKTOP__NAME__Mine2]\nDocked=1\n"
        "[DESKTOP__NAME__X-DESKTOP__NAME__Mine]\nAUTO-HIDE=0\n"
        "[DESKTOP__NAME__Mine-Buttons]\nx=1\n[OutputForm]\nDocked=1\n");
    EXPECT_EQ(DesktopSections(desktops, "Mine"),
              (Names{"DESKTOP__NAME__Mine", "DESKTOP__NAME__MineOutputForm",
                     "DESKTOP__NAME__Minefzdwdebug", "DESKTOP__NAME__MineDock Sites",
                     "TDebugFormRAM-DESKTOP__NAME__Mine", "DebugVisibility-DESKTOP__NAME__mine"}));
}

TEST_F(DesktopListTest, ToolPanelStatesRoundTripInOneSection)
{
    // The doubled prefix is the section that ToolPanelSection gives for Mine. The stale key shows
    // that writing replaces the whole section and does not merge into it.
    IniFile ini = settings("[DESKTOP__NAME__DESKTOP__NAME__Mine]\nstale=1\n");
    const std::vector<ToolPanelState> states = {
        {"Files", 220, true, false, true, 0},
        {"Bad=Name", 10, true, false, true, 1},
        {"Identifiers", 0, false, true, false, 2},
    };
    WriteToolPanelStates(ini, ToolPanelSection("Mine"), states);
    EXPECT_FALSE(ini.ValueExists("DESKTOP__NAME__DESKTOP__NAME__Mine", "stale"));
    // An equals sign ends the key in a settings line, so Bad=Name could not be read back. The
    // states around it keep their own last numbers, 0 and 2, without closing the gap.
    EXPECT_EQ(ReadToolPanelStates(ini, ToolPanelSection("Mine")),
              (std::vector<ToolPanelState>{states[0], states[2]}))
        << "a name that cannot be a key is left out";
    EXPECT_TRUE(ReadToolPanelStates(ini, ToolPanelSection("Other")).empty());
    // COUNT promises far more panels than are listed; only the one with a name is returned, and
    // its missing fields do not cause it to be dropped.
    const IniFile damaged = settings("[S]\nCOUNT=99999\nPANEL1=Files\nFiles.Width=7\n");
    ASSERT_EQ(ReadToolPanelStates(damaged, "S").size(), 1u);
    EXPECT_EQ(ReadToolPanelStates(damaged, "S")[0].width, 7);
}

} // namespace
} // namespace qvx
