// The main window's action table as data: keys of the "Shortcuts" section, the order the key
// rule depends on, and the actions other subsystems name.
#include "ide/shell/zdwactiontable.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Checks the main window's action table without opening a window. The rows are loaded into action
// lists and looked up by shortcut key, by name and by key combination. Shortcut keys have to be
// unique because each one is an entry in a settings section, and the order of the rows counts
// where two actions carry the same keys.
TEST(ActionTable, EveryActionHasItsOwnShortcutKeyAndName)
{
    std::set<std::string> keys;
    TActionList list;
    for (const TActionRow &row : MainActionTable()) {
        // insert reports false for a key already in the set, so the second of two equal rows is
        // the one named.
        EXPECT_TRUE(keys.insert(ShortcutKey(row.Category, row.Caption)).second)
            << ShortcutKey(row.Category, row.Caption);
        list.Add(row); // names are unique too
        // An empty shortcut is allowed; only a text that is there must be readable as keys.
        if (row.ShortCut[0] != '\0') {
            EXPECT_NE(TextToShortCut(row.ShortCut), kNoShortCut) << row.Name;
        }
    }
    // The "&" is dropped and category and caption are joined by a blank.
    EXPECT_EQ(ShortcutKey("&Options", "File Associations"), "Options File Associations");
}

// ActionName's check runs when the program is built; a misspelt name would not compile.
static_assert(IsMainActionName("ActionEditFind"));
static_assert(!IsMainActionName("ActionEditFnd"));
static_assert(!IsMainActionName("actioneditfind")); // spelt as the table spells it
static_assert(!IsMainActionName(""));

TEST(ActionTable, CheckedNamesLookUpTheirOwnAction)
{
    MainActionList list;
    const auto table = MainActionTable();
    list.AddAll(table.data(), table.size());
    for (ActionName name : kPanelViewActions)
        EXPECT_EQ(list.Get(name).Category(), "View") << name.c_str();
    EXPECT_EQ(list.Get("ToolbarKeyboardAct").Name(), "ToolbarKeyboardAct");
    // GetNamed takes the name as run-time text, so a wrong one compiles and throws.
    EXPECT_THROW(list.GetNamed("NoSuchAction"), std::exception);
}

TEST(ActionTable, PrintStandsBeforePreviousWindowOnCtrlP)
{
    TActionList list;
    const auto table = MainActionTable();
    list.AddAll(table.data(), table.size());
    const TShortCut ctrlP = TextToShortCut("Ctrl+P");
    std::vector<std::string> carriers;
    // Walks the list in table order, so the comparison below checks the order of the two carriers
    // as well as their names.
    for (std::size_t i = 0; i < list.Count(); ++i) {
        if (list.At(i).HasShortCut(ctrlP))
            carriers.push_back(list.At(i).Name());
    }
    EXPECT_EQ(carriers, (std::vector<std::string>{"ActionFilePrint", "ActionEditPrevWindow"}));
    EXPECT_TRUE(list.Get("ActionFileClose").HasShortCut(TextToShortCut("Shift+F11")));
}

TEST(ActionTable, ActionsTheDebuggerFrontEndUsesExist)
{
    TActionList list;
    const auto table = MainActionTable();
    list.AddAll(table.data(), table.size());
    // Find gives null for a missing name and does not throw, so one run reports all the names that
    // are missing.
    for (const char *name :
         {"ActionDbgRun", "ActionDbgHalt", "ActionDbgStep", "ActionDbgStepOver", "ActionDbgRunTo",
          "ActionDbgReset", "ActionDbgSnapshot", "ActionDbgHelp", "ActionDbgEnable",
          "ActionDbgDisable", "ActionDebugShowAll", "ActionDebugHideAll",
          "ActionDebugResetWindows", "ActionDebugBreaks", "ActionDebugStack", "ActionDebugWatches",
          "ActionDebugRAM", "ActionDebugROM", "ActionDebugDataEE", "ActionDebugPeripherals",
          "ActionDebugEval", "ActionDebugMonitor", "ActionDebugLog", "ActionDebugConfigure",
          "ActionDebugTasks", "ActionEditCopy", "ActionEditCut", "ActionEditPaste"})
        EXPECT_NE(list.Find(name), nullptr) << name;
    // This tag counts from 0, so the tenth bookmark has 9, while the tool below counts from 1 and
    // the twentieth has 20.
    EXPECT_EQ(list.Get("ToggleBook10").Tag(), 9);
    EXPECT_EQ(list.Get("Tool20").Tag(), 20);
    EXPECT_EQ(list.Get("separatelink").CheckStyle(), ActionCheck::AutoCheck);
}

} // namespace
} // namespace qvx
