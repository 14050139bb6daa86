/*
 * Checks how an action list routes shortcut keys, runs actions and reports changes. A key or an
 * Execute call first runs the action's OnUpdate handler, which may disable it, and OnExecute
 * follows only if it is still enabled. The tests add actions from small descriptions, attach
 * handlers that write to local variables, and compare what was recorded. The remaining tests cover
 * check states, change reports, handlers that throw, and lookup by name.
 */
#include "ui/core/actionlist.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Ctrl+P stands on two actions, printing first: the key goes to the first that is enabled.
class ActionListKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAction &print = list.Add({.Name = "ActionFilePrint", .Caption = "&Print",
                                   .Category = "File", .ShortCut = "Ctrl+P"});
        // Reads the flag each time it is called, so a test changes the outcome of the next key
        // just by setting canPrint.
        print.OnUpdate = [this](TAction &action) { action.SetEnabled(canPrint); };
        print.OnExecute = [this](TAction &) { ran.push_back("print"); };
        TAction &previous = list.Add({.Name = "ActionEditPrevWindow",
                                      .Caption = "Pre&vious Window", .Category = "Window",
                                      .ShortCut = "Ctrl+P"});
        // There is no OnUpdate here, so this action stays enabled unless a test says otherwise.
        previous.OnExecute = [this](TAction &) { ran.push_back("previous"); };
    }

    TActionList list;
    bool canPrint = false;
    std::vector<std::string> ran;
};

// With canPrint false the update disables printing and the key falls through to the second action.
// Once it is true, the same key enables printing again and stops there, so the list reads
// "previous", "print" with one entry per key.
TEST_F(ActionListKeys, KeyGoesToTheFirstEnabledActionInListOrder)
{
    const TShortCut ctrlP = TextToShortCut("Ctrl+P");
    EXPECT_TRUE(list.IsShortCut(ctrlP));
    canPrint = true;
    EXPECT_TRUE(list.IsShortCut(ctrlP));
    EXPECT_EQ(ran, (std::vector<std::string>{"previous", "print"}));
}

TEST_F(ActionListKeys, KeyNoEnabledActionCarriesGoesOn)
{
    // Printing is already disabled by canPrint, so this leaves Ctrl+P without an enabled action.
    // Ctrl+Q is on no action at all; both cases return false.
    list.Get("ActionEditPrevWindow").OnUpdate = [](TAction &action) { action.SetEnabled(false); };
    EXPECT_FALSE(list.IsShortCut(TextToShortCut("Ctrl+P")));
    EXPECT_FALSE(list.IsShortCut(TextToShortCut("Ctrl+Q")));
    EXPECT_TRUE(ran.empty());
}

TEST_F(ActionListKeys, SecondaryShortCutsCount)
{
    TAction &close = list.Add({.Name = "ActionFileClose", .Caption = "&Close",
                               .ShortCut = "Ctrl+F4", .Secondary = {"Shift+F11"}});
    close.OnExecute = [this](TAction &) { ran.push_back("close"); };
    // The secondary key and the main one reach the same handler, hence two runs.
    EXPECT_TRUE(list.IsShortCut(TextToShortCut("Shift+F11")));
    EXPECT_TRUE(list.IsShortCut(TextToShortCut("Ctrl+F4")));
    EXPECT_EQ(ran.size(), 2u);
}

TEST(ActionList, ExecuteUpdatesFirstAndRunsOnlyWhileEnabled)
{
    TActionList list;
    int runs = 0;
    TAction &action = list.Add({.Name = "A"});
    action.OnUpdate = [](TAction &self) { self.SetEnabled(false); };
    action.OnExecute = [&](TAction &) { ++runs; };
    // The action is enabled when added; it is the update inside Execute that disables it, so the
    // call returns false and the handler is not reached.
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 0);
}

TEST(ActionList, AutoCheckTogglesAndRadioGroupKeepsOneChecked)
{
    TActionList list;
    TAction &toggle = list.Add({.Name = "Toggle", .Check = ActionCheck::AutoCheck});
    // No OnExecute is set: the check state changes without a handler.
    toggle.Execute();
    EXPECT_TRUE(toggle.Checked());
    toggle.Execute();
    EXPECT_FALSE(toggle.Checked());

    // The shared nonzero GroupIndex turns the two into radio actions. Running B clears A, and
    // running B again does not clear B, unlike the plain toggle above.
    TAction &a = list.Add({.Name = "A", .Check = ActionCheck::AutoCheck, .GroupIndex = 5});
    TAction &b = list.Add({.Name = "B", .Check = ActionCheck::AutoCheck, .GroupIndex = 5});
    a.Execute();
    b.Execute();
    b.Execute(); // a checked radio action stays checked
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
}

TEST(ActionList, ObserverHearsOnlyRealChanges)
{
    TActionList list;
    std::vector<ActionChange> heard;
    // Set before Add, so the expected list also shows that adding an action is not reported. The
    // first two setters repeat the current values and stay silent.
    list.SetChangeObserver([&](TAction &, ActionChange what) { heard.push_back(what); });
    TAction &action = list.Add({.Name = "A", .Caption = "&A"});
    action.SetEnabled(true);
    action.SetCaption("&A");
    action.SetEnabled(false);
    action.SetCaption("&B");
    EXPECT_EQ(heard, (std::vector<ActionChange>{ActionChange::Enabled, ActionChange::Caption}));
}

TEST(ActionList, FailingHandlerIsReportedAndThePassGoesOn)
{
    TActionList list;
    std::vector<std::string> failures;
    list.SetFailureHook([&](const std::string &what) { failures.push_back(what); });
    // Added before "Good", so the flag below is only set if the exception does not end the pass.
    // The report is made of the action's name, the handler's kind and the exception's text.
    list.Add({.Name = "Bad"}).OnUpdate = [](TAction &) { throw std::runtime_error("boom"); };
    bool reached = false;
    list.Add({.Name = "Good"}).OnUpdate = [&](TAction &) { reached = true; };
    list.UpdateAll();
    EXPECT_TRUE(reached);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Bad update: boom");
}

TEST(ActionList, NamesAreFoundWithoutRegardToCaseAndMayNotRepeat)
{
    TActionList list;
    list.Add({.Name = "ActionFileOpen"});
    EXPECT_NE(list.Find("actionfileopen"), nullptr);
    // The whole name has to match; a longer name that starts with a known one is not found.
    EXPECT_EQ(list.Find("ActionFileOpen2"), nullptr);
    EXPECT_THROW(list.Add({.Name = "ACTIONFILEOPEN"}), std::logic_error);
}

} // namespace
} // namespace qvx
