// The action list through Qt: QActions that follow the actions, keys by the Windows rule, and
// update handlers that run when the event loop goes idle but not inside a compile's pumping.
#include "ui/actionbinding.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"
#include "ui/keyadapter.h"

namespace qvx {
namespace {

// Runs an ActionListBinding between a TActionList and a plain QWidget and checks both directions:
// changes to an action show on its QAction, while a triggered QAction or a key press runs the
// action's OnExecute once its OnUpdate has had the chance to disable it. Idle passes call OnUpdate
// too, but not while a handler pumps events. Tests make their binding locally, so it goes away
// before the list and window it refers to. The application member stands first because members are
// built in declaration order and a QWidget needs one. The KeyAdapter tests check the conversions
// between Qt keys and shortcuts.
class ActionBinding : public ::testing::Test {
protected:
    QApplication &application = test::testApplication(); // before the widgets
    QWidget window;
    TActionList list;
};

TEST_F(ActionBinding, QActionFollowsTheAction)
{
    ActionListBinding binding(list, window);
    TAction &save = list.Add({.Name = "ActionFileSave", .Caption = "&Save", .ShortCut = "Ctrl+S",
                              .Hint = "Save the file"});
    // Added as "ActionFileSave" and found in lower case: the lookup by name ignores case.
    QAction *qt = binding.qaction("actionfilesave");
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->text().toStdString(), "&Save\tCtrl+S") << "the Windows menu's shortcut text";
    EXPECT_TRUE(qt->shortcut().isEmpty()) << "keys never go through Qt's shortcuts";
    save.SetEnabled(false);
    save.SetVisible(false);
    save.SetCaption("Save &Now");
    EXPECT_FALSE(qt->isEnabled());
    EXPECT_FALSE(qt->isVisible());
    EXPECT_EQ(qt->text().toStdString(), "Save &Now\tCtrl+S");
    EXPECT_EQ(binding.qaction(save), qt) << "one QAction per action";
}

TEST_F(ActionBinding, TriggeredQActionExecutesWithTheActionsOwnCheck)
{
    ActionListBinding binding(list, window);
    int runs = 0;
    // One trigger must flip the check exactly once. If the QAction and the action each toggled it,
    // both would end unchecked.
    TAction &toggle = list.Add({.Name = "Toggle", .Check = ActionCheck::AutoCheck});
    toggle.OnExecute = [&](TAction &) { ++runs; };
    QAction *qt = binding.qaction(toggle);
    qt->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(toggle.Checked());
    EXPECT_TRUE(qt->isChecked());
    toggle.OnUpdate = [](TAction &self) { self.SetEnabled(false); };
    qt->trigger(); // the update disables it first: nothing runs
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionBinding, KeyGoesToTheActionBeforeTheFocusedWidgetAndOnWhenNoneTakesIt)
{
    auto *edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();
    ActionListBinding binding(list, window);
    int pasted = 0;
    TAction &paste = list.Add({.Name = "ActionEditPaste", .ShortCut = "Shift+Ins"});
    paste.OnExecute = [&](TAction &) { ++pasted; };
    // The key is sent to the edit, not the window, so the count shows that the binding sees it
    // ahead of the focused child.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(pasted, 1);
    // From here the update disables the action as soon as the key asks for it, so the second
    // Shift+Ins leaves the count at 1. The letters match no shortcut and reach the edit.
    paste.OnUpdate = [](TAction &self) { self.SetEnabled(false); };
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(edit->text().toStdString(), "ab") << "the edit kept its own keys";
}

TEST_F(ActionBinding, KeysOfOtherWindowsAreNotTaken)
{
    ActionListBinding binding(list, window);
    int runs = 0;
    list.Add({.Name = "A", .ShortCut = "F5"}).OnExecute = [&](TAction &) { ++runs; };
    // Without a parent the dialog is a window of its own. The same F5 sent to the bound window
    // then counts, which rules out a shortcut that never worked.
    QWidget dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(runs, 0);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(runs, 1);
}

// Idle passes run when the loop is about to wait; processEvents inside a handler (a compile's
// or a driver's pumping) never waits and so runs none.
TEST_F(ActionBinding, UpdatesRunWhenIdleButNotInsidePumping)
{
    ActionListBinding binding(list, window);
    int updates = 0;
    list.Add({.Name = "A"}).OnUpdate = [&](TAction &) { ++updates; };
    binding.setIdleUpdates(true);
    // Starts at -1 so that a handler that never ran fails the check for 0 below.
    int updatesWhilePumping = -1;
    // Fires inside loop.exec(), so the pumping happens within an event handler, and only updates
    // made during the 50 rounds are counted.
    QTimer::singleShot(0, [&] {
        const int before = updates;
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        updatesWhilePumping = updates - before;
    });
    QEventLoop loop; // waits for events, as the main loop does
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(updatesWhilePumping, 0);
    EXPECT_GT(updates, 0);
    // With idle updates off, another 20 ms of waiting must leave the count where it was.
    binding.setIdleUpdates(false);
    const int stopped = updates;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(updates, stopped);
}

TEST(KeyAdapter, QtKeysBecomeWindowsKeys)
{
    // Takes a key event through the shortcut code and on to its text, so a mismatch prints as
    // readable names.
    const auto shortCut = [](int key, Qt::KeyboardModifiers modifiers) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return ShortCutToText(shortCutFromKeyEvent(event));
    };
    EXPECT_EQ(shortCut(Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier), "Shift+Ctrl+F5");
    EXPECT_EQ(shortCut(Qt::Key_BracketRight, Qt::ControlModifier), "Ctrl+]");
    // With Shift held Qt reports the shifted character, here a brace or an exclamation mark; the
    // shortcut must name the key that makes it, ] or 1.
    EXPECT_EQ(shortCut(Qt::Key_BraceRight, Qt::ShiftModifier | Qt::ControlModifier), "Shift+Ctrl+]");
    EXPECT_EQ(shortCut(Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier), "Shift+Ctrl+1");
    EXPECT_EQ(shortCut(Qt::Key_Backtab, Qt::ShiftModifier), "Shift+Tab");
    EXPECT_EQ(shortCut(Qt::Key_7, Qt::KeypadModifier), "Num 7");
    EXPECT_EQ(shortCut(Qt::Key_A, Qt::AltModifier), "Alt+A");
    EXPECT_EQ(shortCut(Qt::Key_Shift, Qt::ShiftModifier), "") << "a modifier alone";
}

// The opposite direction: key and modifiers land in one combination of one sequence, and no
// shortcut gives an empty sequence.
TEST(KeyAdapter, ShortCutsBecomeKeySequences)
{
    EXPECT_EQ(keySequenceFromShortCut(TextToShortCut("Shift+Ctrl+F5")),
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(keySequenceFromShortCut(TextToShortCut("Ctrl+]")),
              QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    EXPECT_EQ(keySequenceFromShortCut(TextToShortCut("Shift+Ins")),
              QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_TRUE(keySequenceFromShortCut(kNoShortCut).isEmpty());
}

} // namespace
} // namespace qvx
