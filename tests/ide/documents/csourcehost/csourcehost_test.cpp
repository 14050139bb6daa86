// C documents in the running IDE, opened through the main window: the own-comment toggle and
// its undo, a typed closing brace moved under its if, the spelling check of strings, and the
// encrypted copy with its questions and messages answered by the scripted answerer.
#include <cstdint>
#include <string>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ide/documents/core/source/scrambler.h"
#include "ide/documents/core/spell/spellcheck.h"
#include "ide/documents/editorfilesrc.h"
#include "ide/editor/memoview.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

constexpr char kSource[] = "void f(void)\r\n"          // 0
                           "{\r\n"                      // 1
                           "    if (ready) {\r\n"       // 2
                           "        go(\"now strat\");\r\n" // 3
                           "        // a coment\r\n"     // 4
                           "        //! own nott\r\n"    // 5
                           "\r\n"                        // 6
                           "}\r\n";                      // 7

// Answers every question with Replace and "start", whatever the word, and records the word. A
// wrongly asked word would therefore both show up in asked and change the text.
class SpellScript final : public TSpellDialog {
public:
    TSpellAnswer AskSpelling(const std::string &word, const std::vector<std::string> &) override
    {
        asked.push_back(word);
        return {TSpellAnswer::Action::Replace, "start"};
    }
    std::vector<std::string> asked;
};

// Turns an encrypted copy back into text for comparison with the source. The slot is initialised
// with the key parameter before the first byte, and the bytes then go through in file order.
std::string decode(const std::string &bytes)
{
    constexpr int kSlot = 3;
    ScramblerInit(kSlot, kEncryptKeyParameter);
    std::string text;
    for (const char byte : bytes)
        text.push_back(static_cast<char>(UnscrambleByte(kSlot, static_cast<std::uint8_t>(byte))));
    return text;
}

// Member order matters here: the scripted dialogs are installed before the host is constructed
// and, since members are destroyed in reverse, are removed only after it is gone.
class CSourceHost : public ::testing::Test {
protected:
    CSourceHost()
    {
        // Settings and project file must be on disk before start() runs.
        host.world.writeSettings("first-run.ini");
        test::makeTree(host.world.project, {std::string("a.c=") + kSource});
        host.start();
        // The pointer refers to a member of this fixture, so the destructor body clears it while
        // that member still exists.
        SetSpellDialog(&spelling);
        // The checker accepts just "now" and "start". The result does not depend on the
        // dictionaries installed on the machine, and the replacement "start" is itself a known
        // word.
        SpellCheckerMaker() = [] {
            return Result<std::unique_ptr<SpellChecker>>(std::unique_ptr<SpellChecker>(
                std::make_unique<WordListChecker>(std::vector<std::string>{"now", "start"})));
        };
    }
    ~CSourceHost() override
    {
        // The maker is shared state that outlives the fixture, so later tests in the same process
        // get the system checker back.
        SpellCheckerMaker() = MakeSystemSpellChecker;
        SetSpellDialog(nullptr);
    }

    TeditorFileSrc &open()
    {
        // The reference cast throws std::bad_cast if a.c opens as another kind of document. The
        // check after it matters because tests type through memo() but read the result through the
        // returned document.
        auto &document = dynamic_cast<TeditorFileSrc &>(host.openText("a.c"));
        EXPECT_EQ(memo().GetMemoSource(), &document.Source());
        return document;
    }
    MemoCore &memo() { return host.main().MainEditor().Memo(); }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
    SpellScript spelling;
};

TEST_F(CSourceHost, ToggleThreeLinesSelectedUpwardsTwiceAndUndoOnce)
{
    TeditorFileSrc &src = open();
    const std::string original = src.GetText();
    auto *toggle = Supports<IEditorCommentToggle>(static_cast<TeditorfileBase *>(&src));
    ASSERT_NE(toggle, nullptr);
    memo().MoveCaret(0, 4, false);
    memo().MoveCaret(3, 2, true);
    toggle->ToggleComment();
    // The mark goes in at column 0, ahead of the indentation, so removing it restores the line
    // exactly.
    EXPECT_EQ(src.GetLineText(2), "//!    if (ready) {");
    EXPECT_EQ(src.GetLineText(4), "//!        // a coment");
    toggle->ToggleComment();
    EXPECT_EQ(src.GetText(), original);
    toggle->ToggleComment();
    // One Undo must take back the marks of three lines, which holds only if the toggle is a single
    // undo step.
    src.Undo();
    EXPECT_EQ(src.GetText(), original);
}

TEST_F(CSourceHost, TypedClosingBraceMovesUnderTheIf)
{
    TeditorFileSrc &src = open();
    auto *autoBrace = Supports<IEditorAutoBrace>(static_cast<TeditorfileBase *>(&src));
    ASSERT_NE(autoBrace, nullptr);
    src.SetCaretPos(6, 0);
    autoBrace->KeyTyped('}', 6, 0); // as the key handler does, before the key is inserted
    memo().KeyChar("}");
    // Runs the events queued by the typing before the line is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(src.GetLineText(6), "    }");
    EXPECT_EQ(src.GetCaretCol(), 5);
}

TEST_F(CSourceHost, SpellCheckingStringsStopsOnlyInTheStringAndReplaceFixesIt)
{
    TeditorFileSrc &src = open();
    auto *spell = Supports<IEditorSpellCheck>(static_cast<TeditorfileBase *>(&src));
    ASSERT_NE(spell, nullptr);
    spell->SpellCheckStrings();
    // "coment" and "nott" are unknown to the checker too, but stand in comments. Had comments been
    // searched, they would be in this list as well.
    EXPECT_EQ(spelling.asked, (std::vector<std::string>{"strat"}));
    EXPECT_EQ(src.GetLineText(3), "        go(\"now start\");");
    EXPECT_EQ(src.GetLineText(4), "        // a coment");
}

TEST_F(CSourceHost, EncryptWritesTheCopyAndRefusesLongLinesAndKeepsAFileOnNo)
{
    TeditorFileSrc &src = open();
    auto *encrypt = Supports<IEditorEncrypt>(static_cast<TeditorfileBase *>(&src));
    ASSERT_NE(encrypt, nullptr);
    const std::string target = host.world.project + "a.c.encrypted";

    answers.expectInformation("\" Created");
    encrypt->EncryptToFile(src.FileName + ".encrypted");
    answers.verify();
    // The comparison covers the CR LF line ends too, so the copy must hold the text byte for byte.
    EXPECT_EQ(decode(test::readFile(target)), kSource);

    answers.expectQuestion("Overwrite " + target, MessageButton::No);
    src.SetCaretPos(6, 0);
    memo().InsertText(std::string(200, 'x'));
    // Replaces the copy made above with known content, so that a write despite the answer No would
    // be noticed.
    test::writeFile(target, "old");
    src.SetCaretPos(6, 0);
    // The 200-character line is removed again, leaving the overwrite question as the only thing
    // that can stop this run.
    memo().DeleteCaretLine();
    encrypt->EncryptToFile(target);
    answers.verify();
    EXPECT_EQ(test::readFile(target), "old");

    answers.expectInformation("line 7 is longer");
    memo().InsertText(std::string(200, 'x'));
    encrypt->EncryptToFile(target);
    answers.verify();
    EXPECT_EQ(test::readFile(target), "old");
}

} // namespace
} // namespace qvx
