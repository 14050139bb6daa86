// The completion list and parameter hint windows of the editor widget, offscreen: a list
// opened by Ctrl+Space and by the completion timer, driven by its keys and a click, the hint
// following the call being typed, and a tooltip from the token handler.
#include "ide/editor/memocompletion.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "ide/editor/memoview.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// The popups are windows of their own, so they are looked up among the application's top-level
// widgets by object name. Gives the first match, or null when none has the name.
QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

class MemoCompletionTest : public ::testing::Test {
protected:
    QApplication &application = test::testApplication(); // before the widgets
    // Declared before view and so destroyed after it: the memo is handed this object's address in
    // SetUp, and tests change its entries later.
    MemoStyler styler;
    MemoView view;

    // Leaves one empty line, a styler with two completion entries and one hint, and a view that is
    // active and focused. The wait for activation matters because the tests check hasFocus; if it
    // fails, the test body is not run.
    void SetUp() override
    {
        styler.AutoCompletion = {{"function Foo(int a; int b)", 5}, {"main()", 0}};
        styler.HintParameter.Parameters = {"Foo(int a; int b)"};
        memo().SetSyntaxStyles(&styler);
        memo().SetUseStyler(true);
        memo().Lines().Assign({""});
        memo().RefreshCursor();
        view.resize(640, 400);
        view.show();
        view.activateWindow();
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        settle();
    }
    MemoCore &memo() { return view.Memo(); }
    void settle() { QCoreApplication::processEvents(); }
    QWidget *list() { return topLevel("_fa"); }
    QWidget *hint() { return topLevel("_hf"); }
    QListView *listBox() { return list()->findChild<QListView *>("_lc"); }
    int listed() { return listBox()->model()->rowCount(); }
    int currentRow() { return listBox()->currentIndex().row(); }
    // Keys reach the list box while the popup holds the keyboard.
    void listKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(listBox(), key, modifiers);
        settle();
    }
    std::string line() { return memo().ActiveLines().Get(0); }
    // The hint's parts as drawn: the bold one in brackets.
    std::string hintText()
    {
        // Exactly one part gets the brackets: current when currentBold is set, before otherwise.
        // With before "int a;", current " int b" and currentBold set the result is "int a;[ int
        // b]".
        const HintParts &parts = memo().ParameterHint();
        return parts.currentBold ? parts.before + "[" + parts.current + "]" + parts.rest
                                 : "[" + parts.before + "]" + parts.current + parts.rest;
    }
};

TEST_F(MemoCompletionTest, AListAndAHintWhileACallIsTyped)
{
    ASSERT_NE(list(), nullptr);
    ASSERT_NE(hint(), nullptr);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(list()->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(hint()->windowFlags().testFlag(Qt::ToolTip));

    // Of the styler's two entries only the function matches "Fo"; main() must be left out, hence
    // one row.
    QTest::keyClicks(&view, "Fo");
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(line(), "Fo") << "Ctrl+Space types no blank";
    ASSERT_EQ(listed(), 1);
    EXPECT_EQ(listBox()->model()->index(0, 0).data().toString().toStdString(),
              "function Foo(int a; int b)");
    EXPECT_EQ(currentRow(), 0);
    // Below the caret, in screen coordinates.
    EXPECT_GT(list()->geometry().top(), view.mapToGlobal(view.CaretRect().topLeft()).y());

    // Return puts in the name with a pair of parentheses and leaves the caret between them: "Foo("
    // fills columns 0 to 3, so the caret is at 4. Being inside the call is what brings up the
    // hint.
    listKey(Qt::Key_Return);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(line(), "Foo()");
    EXPECT_EQ(memo().CurX(), 4);
    ASSERT_TRUE(hint()->isVisible());
    EXPECT_EQ(hintText(), "[int a;] int b");
    EXPECT_TRUE(view.hasFocus()) << "the hint does not take the focus";
    // The focus is taken away first; otherwise the check after the click would hold even if the
    // click did nothing.
    view.clearFocus();
    QTest::mouseClick(hint(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    settle();
    EXPECT_TRUE(view.hasFocus()) << "a click on the hint gives the focus back";

    // The comma moves the caret on to the second parameter, so the brackets must move from "int
    // a;" to " int b". The closing parenthesis then ends the call and with it the hint.
    QTest::keyClicks(&view, "1,");
    settle();
    EXPECT_EQ(line(), "Foo(1,)");
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_EQ(hintText(), "int a;[ int b]");
    QTest::keyClicks(&view, ")");
    settle();
    EXPECT_FALSE(hint()->isVisible());
    // A grab of the hint draws on the tooltip colours without failing.
    EXPECT_FALSE(hint()->grab().isNull());
}

TEST_F(MemoCompletionTest, TheTimerOpensMemberCompletionAndKeysCloseIt)
{
    // The text typed below is "s." but the handler answers to "S.", so the two rows appear only if
    // the token reaches it in upper case. For other tokens the entries stay as they were passed
    // in.
    memo().OnGetAutoCompletionList = [](const std::string &token,
                                        std::vector<CompletionEntry> &entries) {
        if (token == "S.")
            entries = {{"int member", 1}, {"char next", 1}};
    };
    memo().Properties.AutoCompletion.ShowImages = true;
    QTest::keyClicks(&view, "s.");
    QTimer *timer = nullptr;
    // The timer is recognised by being active with an interval of 500 ms. Changing that delay
    // means changing this search and the wait below, which runs events for 600 ms so that the
    // timer can fire.
    for (QTimer *candidate : view.findChildren<QTimer *>()) {
        if (candidate->isActive() && candidate->interval() == 500)
            timer = candidate;
    }
    ASSERT_NE(timer, nullptr) << "typing \".\" starts the completion timer";
    QTest::qWait(600);
    ASSERT_TRUE(list()->isVisible());
    EXPECT_TRUE(memo().MemberCompletion());
    EXPECT_EQ(listed(), 2);
    EXPECT_FALSE(list()->grab().isNull()) << "the entries draw with their kind images";

    // Backspace goes to the list box, yet it must act on the text as well: the dot disappears from
    // the line and the list closes.
    listKey(Qt::Key_Backspace);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(line(), "s");

    // F1 in the open list cancels it and types nothing.
    int cancels = 0;
    // Hooked up only after the Backspace part, so the count covers just the closing by F1.
    memo().OnCancelAutoCompletion = [&] { ++cancels; };
    QTest::keyClicks(&view, ".");
    // Opens the list at once instead of waiting for the timer that the dot starts.
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(list()->isVisible());
    listKey(Qt::Key_F1);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(line(), "s.");
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(view.hasFocus());
}

TEST_F(MemoCompletionTest, ArrowsMoveTheSelectionAndAClickInsertsTheClickedEntry)
{
    // Replaces the entries given in SetUp. Both functions begin with "F" and main() does not, so
    // two rows are listed and there is a second one to move to.
    styler.AutoCompletion = {{"function Foo(int a)", 5}, {"function Fob()", 5}, {"main()", 0}};
    QTest::keyClicks(&view, "F");
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    settle();
    ASSERT_EQ(listed(), 2);
    listKey(Qt::Key_Down);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_TRUE(list()->isVisible());

    // visualRect answers in the viewport's coordinates, so the click must be sent to the viewport
    // and not to the list box. Row 0 is clicked while row 1 is current: "Foo" in the line proves
    // that the clicked entry counts, not the one reached with the arrow.
    const QRect first = listBox()->visualRect(listBox()->model()->index(0, 0));
    QTest::mouseClick(listBox()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    settle();
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(line(), "Foo") << "a click adds no parentheses";

    // Closing the popup from outside cancels.
    int cancels = 0;
    memo().OnCancelAutoCompletion = [&] { ++cancels; };
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(list()->isVisible());
    // Closes the window directly, past the list's own key and click handling; the cancel event
    // must still come, and only once.
    list()->close();
    settle();
    EXPECT_EQ(cancels, 1);
}

TEST_F(MemoCompletionTest, TheTokenHandlerGivesTheTooltip)
{
    memo().Lines().Assign({"call(arg)"});
    memo().RefreshCursor();
    memo().OnHintForToken = [](int, int, const std::string &value, std::string &hint, bool &) {
        hint = "about " + value;
    };
    // In "call(arg)" the columns 0 to 4 hold "call(", so column 6 is the middle letter of "arg".
    // The handler must receive the whole word, not the letter under the point.
    const Rect cell = memo().CellRect(6, 0);
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    // The event is sent straight to the view, which spares the test the hover delay. It carries
    // the same spot twice, in widget and in screen coordinates.
    QHelpEvent event(QEvent::ToolTip, at, view.mapToGlobal(at));
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(QToolTip::text().toStdString(), "about arg");
    // The tooltip belongs to the application and not to the view, so it is hidden here rather than
    // left showing for the next test.
    QToolTip::hideText();
}

} // namespace
} // namespace qvx
