// The find and replace dialogs offscreen over a real editor widget: Execute's refusal without
// an editor, what it does to the selection, the dialog's place and the editor's flag; Find
// Next and its not-found message (once, the find text put in plainly); Replace and Replace All
// through the buttons, one undo step per replacement.
#include "ide/editor/memofinddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "ide/editor/core/memoerror.h"
#include "ide/editor/memoview.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Only the first %s is a placeholder; other percent sequences stay as they are. With "abc", "%d %s
// %s %n 100%" becomes "%d abc %s %n 100%", and a message without %s comes back unchanged.
TEST(NotFoundText, PutsTheFindTextForTheFirstPercentSOnly)
{
    struct Row {
        const char *message;
        const char *expected;
    };
    const Row rows[] = {
        {"Finished searching the document. The search item was not found.",
         "Finished searching the document. The search item was not found."},
        {"'%s' not found", "'abc' not found"},
        {"%d %s %s %n 100%", "%d abc %s %n 100%"},
        {"%", "%"},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(NotFoundText(row.message, "abc"), row.expected) << row.message;
    EXPECT_EQ(NotFoundText("[%s]", "50%s"), "[50%s]") << "the find text is not scanned again";
}

class SearchDialogTest : public ::testing::Test {
protected:
    QApplication &application = test::testApplication();
    // The order of these members matters: scope refers to answers and is destroyed before it, and
    // view, declared last, goes first of the three.
    ScriptedDialogs answers;
    ScopedDialogs scope{answers};
    MemoView view;

    void SetUp() override
    {
        view.resize(500, 300);
        // Away from the screen's corner, so a dialog placed at the view can be told from one that
        // fell back to (0, 0).
        view.move(40, 60);
        view.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { EXPECT_TRUE(answers.verify().empty()); }
    MemoCore &memo() { return view.Memo(); }
    // The undo list is cleared after the lines go in, so undoing stops at this text. The caret
    // goes to the start with nothing selected.
    void setText(const std::vector<std::string> &lines)
    {
        memo().Lines().Assign(lines);
        memo().RefreshCursor();
        memo().ClearUndo();
        memo().MoveCaret(0, 0, false);
    }
    // Buttons are found by object name, so renaming one in the dialog breaks the tests. A failed
    // ASSERT leaves only this helper: the test is marked failed but goes on.
    static void click(QDialog &dialog, const char *name)
    {
        auto *button = dialog.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    static void type(QDialog &dialog, const char *name, const char *text)
    {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromUtf8(text));
    }
};

TEST_F(SearchDialogTest, ExecuteWithoutAnEditorThrowsAndShowsNothing)
{
    MemoFindDialog find;
    MemoReplaceDialog replace;
    // The list's type is spelled out because the two addresses have different types; both convert
    // to the common base. ADD_FAILURE is reached only if Execute returns without throwing.
    for (MemoSearchDialog *dialog : std::initializer_list<MemoSearchDialog *>{&find, &replace}) {
        try {
            dialog->Execute();
            ADD_FAILURE() << "no exception";
        } catch (const MemoError &error) {
            EXPECT_STREQ(error.what(), "No memo assigned.");
        }
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(find.NotFoundMessage,
              "Finished searching the document. The search item was not found.");
    EXPECT_EQ(replace.NotFoundMessage, "Text not found");
    EXPECT_TRUE(find.DisplayMessage);

    // An editor that goes is dropped.
    auto gone = std::make_unique<MemoView>();
    // Once the editor is destroyed the dialog must answer null, and Execute must fail just as if
    // none had ever been set.
    find.SetAdvMemo(gone.get());
    gone.reset();
    EXPECT_EQ(find.AdvMemo(), nullptr);
    EXPECT_THROW(find.Execute(), MemoError);
}

TEST_F(SearchDialogTest, ExecuteClearsTheSelectionPlacesTheDialogAndFlagsTheEditor)
{
    setText({"alpha beta", "gamma"});
    memo().MoveCaret(2, 1, false);
    memo().MoveCaret(4, 1, true);
    MemoFindDialog find;
    find.SetAdvMemo(&view);
    find.SetFindText("beta");
    EXPECT_EQ(find.FindText(), "") << "the stored text goes in on Execute";
    find.Execute();
    EXPECT_TRUE(find.isVisible());
    EXPECT_FALSE(find.isModal());
    EXPECT_EQ(memo().SelStart(), (TextPos{0, 0}));
    EXPECT_EQ(memo().SelEnd(), (TextPos{0, 0}));
    EXPECT_EQ(find.FindText(), "beta");
    EXPECT_EQ(find.pos(), view.mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(view.Painter().FindDialogOpen());
    find.reject();
    EXPECT_FALSE(view.Painter().FindDialogOpen());
    {
        // The inner block ends while the dialog is still open, so its destructor has to take back
        // the editor's flag without reject being called.
        MemoReplaceDialog replace;
        replace.SetAdvMemo(&view);
        replace.Execute();
        EXPECT_TRUE(view.Painter().FindDialogOpen());
    }
    EXPECT_FALSE(view.Painter().FindDialogOpen()) << "a dialog freed while open";

    // An editor whose corner lies on no screen puts the dialog at (0, 0).
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    view.move(screens.right() + 5000, screens.bottom() + 5000);
    QCoreApplication::processEvents();
    if (QGuiApplication::screenAt(view.mapToGlobal(QPoint(0, 0))))
        GTEST_SKIP() << "the platform keeps windows on a screen";
    find.Execute();
    EXPECT_EQ(find.pos(), QPoint(0, 0));
    find.reject();
}

TEST_F(SearchDialogTest, FindNextSelectsMatchesAndReportsTheEndOnce)
{
    setText({"one two", "two one two"});
    MemoFindDialog find;
    int done = 0;
    find.OnFindDone = [&] { ++done; };
    find.SetAdvMemo(&view);
    find.Execute();
    type(find, "findText", "two");
    find.findChild<QCheckBox *>("wholeWord")->setChecked(true);
    click(find, "findNext");
    EXPECT_EQ(memo().SelStart(), (TextPos{4, 0}));
    EXPECT_EQ(memo().GetSelText(), "two");
    click(find, "findNext");
    EXPECT_EQ(memo().SelStart(), (TextPos{0, 1}));
    click(find, "findNext");
    EXPECT_EQ(memo().SelStart(), (TextPos{8, 1}));
    EXPECT_EQ(done, 0);

    // The answer is set up before the click because the message comes up during it. The text given
    // is the last sentence of the default message.
    answers.expectInformation("The search item was not found.");
    click(find, "findNext");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(answers.shown().size(), 1u);

    // Without the message only the event tells.
    find.DisplayMessage = false;
    type(find, "findText", "three");
    click(find, "findNext");
    EXPECT_EQ(done, 2);
    EXPECT_EQ(answers.shown().size(), 1u);
}

TEST_F(SearchDialogTest, AStoredMessageWithFormatCharactersIsShownAsText)
{
    setText({"abc"});
    MemoFindDialog find;
    find.NotFoundMessage = "%d %s %s";
    find.SetAdvMemo(&view);
    find.SetFindText("zz");
    find.Execute();
    // The first %s takes the find text "zz"; %d and the second %s must reach the user as they are.
    answers.expectInformation("%d zz %s");
    click(find, "findNext");
}

TEST_F(SearchDialogTest, ReplaceAllReplacesEachOriginalOnceOneUndoStepEach)
{
    // The replacement "ba" itself contains the find text "a". The search must go on behind each
    // inserted text, or it would find its own result again without end. Three matches, two on the
    // first line and one in "cab", make three undo steps.
    setText({"a b a", "cab", "xyz"});
    MemoReplaceDialog replace;
    replace.SetAdvMemo(&view);
    replace.SetFindText("a");
    replace.SetReplaceText("ba");
    replace.Execute();
    EXPECT_EQ(replace.ReplaceText(), "ba");
    click(replace, "replaceAll");
    EXPECT_EQ(memo().ActiveLines().Strings(),
              (std::vector<std::string>{"ba b ba", "cbab", "xyz"}));
    int steps = 0;
    for (; memo().CanUndo(); ++steps)
        memo().Undo();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(memo().ActiveLines().Strings(), (std::vector<std::string>{"a b a", "cab", "xyz"}));
}

TEST_F(SearchDialogTest, ReplaceGoesMatchByMatchAndSaysWhenNoneIsLeft)
{
    setText({"x a", "a"});
    MemoReplaceDialog replace;
    int done = 0;
    replace.OnReplaceDone = [&] { ++done; };
    replace.SetAdvMemo(&view);
    replace.SetFindText("a");
    replace.SetReplaceText("b");
    replace.Execute();
    click(replace, "replace"); // nothing selected: the first match is selected
    EXPECT_EQ(memo().ActiveLines().Get(0), "x a");
    EXPECT_EQ(memo().SelStart(), (TextPos{2, 0}));
    click(replace, "replace");
    EXPECT_EQ(memo().ActiveLines().Get(0), "x b");
    EXPECT_EQ(memo().SelStart(), (TextPos{0, 1}));
    // The last click both replaces the remaining match and finds no other, so the message comes
    // with that same click and is set up beforehand.
    answers.expectInformation("Text not found");
    click(replace, "replace");
    EXPECT_EQ(memo().ActiveLines().Strings(), (std::vector<std::string>{"x b", "b"}));
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace qvx
