// The C document on an editor without a screen: the own-comment toggle and the brace
// repositioning as undo steps (the steps before them still replaying on their own text), the
// queued brace call, and the spelling check keeping the selection visible while it runs.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ide/documents/core/spell/spellcheck.h"
#include "ide/documents/editorfilesrc.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// One answer serves all questions until a test changes it. The word and the state of the selection
// are recorded before the failure is thrown, so a test can still see which word was being asked
// about.
class ScriptedSpelling final : public TSpellDialog {
public:
    explicit ScriptedSpelling(MemoCore &memo) : m_memo(memo) {}
    TSpellAnswer AskSpelling(const std::string &word, const std::vector<std::string> &) override
    {
        asked.push_back(word);
        selectionShown.push_back(!m_memo.Properties.HideSelection);
        if (fail)
            throw std::runtime_error("dialog failed");
        return answer;
    }
    TSpellAnswer answer{TSpellAnswer::Action::Ignore, {}};
    bool fail = false;
    std::vector<std::string> asked;
    std::vector<bool> selectionShown;

private:
    MemoCore &m_memo;
};

// The spelling dialog and the maker of checkers are shared by the whole process, so the destructor
// puts the defaults back; otherwise later tests would be left with a pointer to a destroyed
// dialog.
class SrcDocument : public test::ScratchTest {
protected:
    SrcDocument()
    {
        test::testApplication();
        SetSpellDialog(&spelling);
        SpellCheckerMaker() = [] {
            return Result<std::unique_ptr<SpellChecker>>(std::unique_ptr<SpellChecker>(
                std::make_unique<WordListChecker>(std::vector<std::string>{"one", "two", "here"})));
        };
    }
    ~SrcDocument() override
    {
        SetSpellDialog(nullptr);
        SpellCheckerMaker() = MakeSystemSpellChecker;
    }

    TeditorFileSrc &open(const std::string &text)
    {
        test::writeFile(scratch / "a.c", text);
        document = window.document<TeditorFileSrc>(scratch.dir() + "a.c");
        document->Activate();
        return *document;
    }
    std::string text() { return document->GetText(); }

    test::MemoWindow window;
    MemoCore &memo = window.editor.memo;
    ScriptedSpelling spelling{memo};
    // Members are destroyed in reverse order, so the document goes first, while the window, its
    // editor and the dialog still exist.
    std::unique_ptr<TeditorFileSrc> document;
};

constexpr char kBlock[] = "void f(void)\r\n"
                          "{\r\n"
                          "    if (a) {\r\n"
                          "        b();\r\n"
                          "        c();\r\n"
                          "    }\r\n"
                          "}";

TEST_F(SrcDocument, ToggleOverThreeLinesSelectedUpwardsTwiceAndByOneUndo)
{
    TeditorFileSrc &src = open(kBlock);
    const std::string original = text();
    memo.MoveCaret(0, 5, false); // from line 5 up to line 3, as Shift+Up selects
    memo.MoveCaret(4, 3, true);
    src.ToggleComment();
    EXPECT_EQ(src.GetLineText(3), "//!        b();");
    EXPECT_EQ(src.GetLineText(4), "//!        c();");
    EXPECT_EQ(src.GetLineText(5), "//!    }");
    EXPECT_EQ(src.GetLineText(2), "    if (a) {");
    EXPECT_TRUE(src.IsModified());
    src.ToggleComment(); // the selection stayed on the same lines
    EXPECT_EQ(text(), original);
    // The three toggles put the marks on, off and on again. The first undo takes back the third
    // toggle and gives the original text; the next takes back the second, so the marks return. A
    // step per line would leave the text half marked here.
    src.ToggleComment();
    src.Undo(); // one step per toggle
    EXPECT_EQ(text(), original);
    src.Undo(); // the second toggle's
    EXPECT_EQ(src.GetLineText(4), "//!        c();");
}

TEST_F(SrcDocument, TheCaretLineWithoutASelection)
{
    TeditorFileSrc &src = open(kBlock);
    // SetCaretPos takes the line first, whereas MoveCaret takes the column first.
    src.SetCaretPos(3, 9);
    src.ToggleComment();
    EXPECT_EQ(src.GetLineText(3), "//!        b();");
    EXPECT_EQ(src.GetLineText(4), "        c();");
    // The mark adds three characters in front of the caret, so column 9 becomes 12.
    EXPECT_EQ(memo.CurX(), 12) << "the caret keeps to its character";
}

// A deletion made before a toggle, undone after undoing the toggle, comes back where it was.
TEST_F(SrcDocument, EarlierStepsReplayOnTheTextTheyWereRecordedOn)
{
    TeditorFileSrc &src = open("    x = 12;\r\n");
    const std::string original = text();
    src.SetCaretPos(0, 10); // after the "2"
    // This step is recorded for column 9 of the unmarked line. Undoing the toggle first removes
    // the three characters of the mark, so the "2" returns to column 9 and not into the middle of
    // shifted text.
    memo.Backspace();
    ASSERT_EQ(src.GetLineText(0), "    x = 1;");
    src.ToggleComment();
    ASSERT_EQ(src.GetLineText(0), "//!    x = 1;");
    src.Undo();
    EXPECT_EQ(src.GetLineText(0), "    x = 1;");
    src.Undo();
    EXPECT_EQ(text(), original);
}

TEST_F(SrcDocument, TypedBraceMovesUnderItsOpeningLineOnceTheQueuedCallRuns)
{
    TeditorFileSrc &src = open("void f(void)\r\n{\r\n    if (a) {\r\n        b();\r\n\r\n}");
    // The main window hands the key over before it reaches the text.
    src.SetCaretPos(4, 0);
    src.KeyTyped('}', 4, 0);
    memo.KeyChar("}");
    ASSERT_EQ(src.GetLineText(4), "}");
    QCoreApplication::processEvents();
    EXPECT_EQ(src.GetLineText(4), "    }");
    // Four blanks taken from the if line and the brace itself put the caret at column 5.
    EXPECT_EQ(memo.CurX(), 5);
    EXPECT_EQ(memo.CurY(), 4);
    EXPECT_TRUE(memo.Properties.AutoIndent) << "switched back on";
    src.Undo();
    EXPECT_EQ(src.GetLineText(4), "}") << "the repositioning is one step of its own";
    src.KeyTyped('x', 4, 0);
    src.KeyTyped('}', 99, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(src.GetLineText(4), "}");
}

TEST_F(SrcDocument, QueuedBraceCallsDieWithTheDocument)
{
    TeditorFileSrc &src = open("{\r\n}");
    src.KeyTyped('}', 1, 0);
    // The document is freed while its call is still waiting in the queue, before events are
    // processed.
    document.reset();
    QCoreApplication::processEvents(); // nothing runs on the freed document
    SUCCEED();
}

TEST_F(SrcDocument, SpellCheckShowsTheSelectionWhileItRunsAndReplaces)
{
    TeditorFileSrc &src = open("s = \"one twoo\"; // here wrod\r\n");
    // The setting is remembered instead of assumed, because the check has to restore whatever
    // value it found.
    const bool hidden = memo.Properties.HideSelection;
    spelling.answer = {TSpellAnswer::Action::Replace, "two"};
    src.SpellCheckStrings();
    // The misspelt wrod stands in the comment, so checking the strings does not ask about it.
    EXPECT_EQ(spelling.asked, (std::vector<std::string>{"twoo"}));
    EXPECT_EQ(spelling.selectionShown, (std::vector<bool>{true}));
    EXPECT_EQ(memo.Properties.HideSelection, hidden);
    EXPECT_EQ(src.GetLineText(0), "s = \"one two\"; // here wrod");
    EXPECT_TRUE(src.IsModified());

    spelling.fail = true;
    // The exception passes through the check to its caller, and the setting must be restored on
    // that way out too.
    EXPECT_THROW(src.SpellCheckComments(), std::runtime_error);
    EXPECT_EQ(spelling.asked.back(), "wrod");
    EXPECT_EQ(memo.Properties.HideSelection, hidden) << "restored after the failure too";
}

// Questions are answered with no and messages are kept, so a test needs no screen.
class RecordingPrompts final : public TDocumentPrompts {
public:
    bool Confirm(const std::string &) override { return false; }
    void Message(const std::string &text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST_F(SrcDocument, WithoutADictionaryTheCheckSaysSo)
{
    TeditorFileSrc &src = open("// wrod\r\n");
    RecordingPrompts prompts;
    SetDocumentPrompts(&prompts);
    // This replaces the maker set by the fixture, whose destructor restores the default one.
    SpellCheckerMaker() = [] {
        return Result<std::unique_ptr<SpellChecker>>(Error("No spelling dictionary"));
    };
    src.SpellCheckComments();
    // The prompts are a local object, so the pointer to them is cleared before the test ends.
    SetDocumentPrompts(nullptr);
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"No spelling dictionary"}));
    EXPECT_TRUE(spelling.asked.empty());
}

} // namespace
} // namespace qvx
