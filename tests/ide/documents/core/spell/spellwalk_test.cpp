// The spelling walker on an editor core and the checking loop over it: which words of a C text
// are offered for strings and for comments (never the IDE's own comments), what the dialog sees
// selected, replacements of other lengths, Ignore All and Cancel, and the hunspell checker.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/spell/spellcheck.h"
#include "tests/ide/documents/core/memo/memoharness.h"

namespace qvx {
namespace {

// Answers from a script, recording what it was asked and what the editor had selected.
class ScriptedSpellDialog final : public TSpellDialog {
public:
    // The script is used one answer per question. The editor is held by reference and must outlive
    // the dialog.
    ScriptedSpellDialog(MemoCore &memo, std::vector<TSpellAnswer> answers)
        : m_memo(memo), m_answers(std::move(answers))
    {
    }
    TSpellAnswer AskSpelling(const std::string &word,
                             const std::vector<std::string> &suggestions) override
    {
        asked.push_back(word);
        // The selection is read while the question is open, because a later replacement or move
        // would change it. One entry goes into each list per question, so equal indexes belong
        // together.
        selected.push_back(m_memo.GetSelText());
        offered.push_back(suggestions);
        // A script that has run out answers Ignore, so a test lists just the answers it cares
        // about and the walk still reaches the end.
        if (m_next >= m_answers.size())
            return {TSpellAnswer::Action::Ignore, {}};
        return m_answers[m_next++];
    }
    std::vector<std::string> asked;
    std::vector<std::string> selected;
    std::vector<std::vector<std::string>> offered;

private:
    MemoCore &m_memo;
    std::vector<TSpellAnswer> m_answers;
    std::size_t m_next = 0;
};

TSpellAnswer replaceWith(std::string text)
{
    return {TSpellAnswer::Action::Replace, std::move(text)};
}

// The last line tests word limits: the apostrophe in it's belongs to the word, the quotes around
// quoted do not, and the escapes before teh and Wnidows must not lend them a letter.
const std::vector<std::string> kSource = {
    "/* a comment wrod */",
    "int x = 1; // three",
    "const char *s = \"one strng two\";",
    "//! ownn words",
    "/*! multi",
    "   ownn line */",
    "/* multi",
    "   wrods here */",
    "printf(\"%d apples\\n\", x);",
    "",
    "p = \"it's 'quoted' \\nteh\\\\Wnidows\";",
};

// "ownn" is left out on purpose, so a walk that entered the IDE's own comments would ask about it.
// The "a" of the first comment is missing as well, yet is not asked about.
const std::vector<std::string> kKnown = {"comment", "three", "one",   "two",  "string",
                                         "words",   "multi", "line",  "here", "apples",
                                         "it's",    "quoted", "the",  "Windows"};

class SpellWalk : public ::testing::Test {
protected:
    void load(const std::vector<std::string> &lines) { memo.Lines().Assign(lines); }
    // Each run gets a new dialog and a new parser, but the text and the checker carry over from
    // the run before. The dialog stays in the fixture so that a test can read its other records
    // afterwards.
    std::vector<std::string> check(int flags, std::vector<TSpellAnswer> answers = {},
                                   SpellCheckEnd expectedEnd = SpellCheckEnd::Finished)
    {
        dialog = std::make_unique<ScriptedSpellDialog>(memo, std::move(answers));
        TSrcParser parser(flags);
        parser.Initialize(memo);
        EXPECT_EQ(RunSpellCheck(parser, checker, dialog.get()), expectedEnd);
        return dialog->asked;
    }

    test::FakeMemoEditor editor;
    // This reference is bound to the member declared above it, so the editor has to stay first.
    MemoCore &memo = editor.memo;
    WordListChecker checker{kKnown};
    std::unique_ptr<ScriptedSpellDialog> dialog;
};

TEST_F(SpellWalk, StringsStopOnlyInsideLiterals)
{
    load(kSource);
    EXPECT_EQ(check(TSrcParser::kStopInStrings),
              (std::vector<std::string>{"strng", "teh", "Wnidows"}));
    EXPECT_EQ(dialog->selected, (std::vector<std::string>{"strng", "teh", "Wnidows"}));
    EXPECT_EQ(dialog->offered[0], (std::vector<std::string>{"string"}));
}

TEST_F(SpellWalk, CommentsStopOnlyInsideCommentsButNeverInTheIdesOwn)
{
    load(kSource);
    EXPECT_EQ(check(TSrcParser::kStopInComments), (std::vector<std::string>{"wrod", "wrods"}));
}

// Replacing speling with spelling moves the rest of the line one column right, and hre with here
// does so again. The walk has to resume behind the new text; otherwise the selections would drift
// away from the words asked about.
TEST_F(SpellWalk, ReplacementsLongerAndShorterContinueAfterThemselves)
{
    load({"x = \"speling wrods are hre, ok\"; y = \"teh\";"});
    checker = WordListChecker({"spelling", "words", "are", "here", "ok", "the"});
    const auto asked = check(TSrcParser::kStopInStrings,
                             {replaceWith("spelling"), replaceWith("words"), replaceWith("here"),
                              replaceWith("the")});
    EXPECT_EQ(asked, (std::vector<std::string>{"speling", "wrods", "hre", "teh"}));
    EXPECT_EQ(dialog->selected, asked);
    EXPECT_EQ(memo.Lines().Get(0), "x = \"spelling words are here, ok\"; y = \"the\";");
    EXPECT_TRUE(memo.IsLineModified(0));
    // Each replacement is an editor edit: undo takes them back, the last first.
    memo.Undo();
    EXPECT_EQ(memo.Lines().Get(0), "x = \"spelling words are here, ok\"; y = \"teh\";");
}

TEST_F(SpellWalk, AReplacementThatChangesNothingMovesOn)
{
    load({"// teh wrod"});
    // In a read-only editor the replacement leaves the word as it was. The walk must still go on,
    // or it would ask about teh without end; the two spare answers would show up as extra
    // questions.
    memo.SetReadOnly(true);
    EXPECT_EQ(check(TSrcParser::kStopInComments,
                    {replaceWith("the"), replaceWith("word"), replaceWith("x"), replaceWith("y")}),
              (std::vector<std::string>{"teh", "wrod"}));
    EXPECT_EQ(memo.Lines().Get(0), "// teh wrod");
    memo.SetReadOnly(false);
    // Here the editor accepts the edit, but the new text equals the old, so the word is still
    // misspelt and must again be passed after one question.
    EXPECT_EQ(check(TSrcParser::kStopInComments, {replaceWith("teh")}),
              (std::vector<std::string>{"teh", "wrod"}));
}

TEST_F(SpellWalk, IgnoreAllIgnoreAndCancel)
{
    load({"// teh cat teh dgo", "// wrod"});
    checker = WordListChecker({"cat"});
    // Ignoring all skips the second teh of the line, while dgo and wrod are still asked about. The
    // next run asks about teh again, so the choice ends with the run that made it.
    EXPECT_EQ(check(TSrcParser::kStopInComments, {{TSpellAnswer::Action::IgnoreAll, {}}}),
              (std::vector<std::string>{"teh", "dgo", "wrod"}));
    EXPECT_EQ(check(TSrcParser::kStopInComments,
                    {{TSpellAnswer::Action::Ignore, {}}, {TSpellAnswer::Action::Cancel, {}}},
                    SpellCheckEnd::Cancelled),
              (std::vector<std::string>{"teh", "teh"}));
    EXPECT_EQ(memo.GetSelText(), "teh"); // the word it stopped at stays selected
    // The selection counts columns from 0: the second teh follows the 11 characters "// teh cat ".
    EXPECT_EQ(memo.SelStart(), (TextPos{11, 0}));
}

TEST_F(SpellWalk, WordsAtTheEndsOfTheTextAndOfLines)
{
    // These words end where a line or the text ends, with no blank or punctuation behind them, and
    // an empty line lies inside the comment. The x between the two comments is not visited.
    load({"/* wrod", "", "wrdo */ x // lsat"});
    checker = WordListChecker({"x"});
    EXPECT_EQ(check(TSrcParser::kStopInComments),
              (std::vector<std::string>{"wrod", "wrdo", "lsat"}));
    EXPECT_EQ(dialog->selected, dialog->asked);
}

TEST_F(SpellWalk, TheMisspeltLineIsScrolledToHalfAPageBelowTheTop)
{
    // The text goes on for 49 lines below the misspelt one, which leaves room to scroll it to the
    // middle of the page.
    std::vector<std::string> lines(200, "x = 1;");
    lines[150] = "// wrod";
    load(lines);
    check(TSrcParser::kStopInComments);
    EXPECT_EQ(memo.TopLine(), 150 - memo.VisibleRows() / 2);
}

TEST_F(SpellWalk, ParserMovesBothWaysBetweenWantedPositions)
{
    load({"x; // ab", "", "y"});
    TSrcParser parser(TSrcParser::kStopInComments);
    parser.Initialize(memo);
    std::vector<int> forward;
    while (parser.MoveNext())
        forward.push_back(parser.GetPosition().x);
    // Parser columns start at 1. The comment counts from its second slash, column 5, up to column
    // 9, one past the b, so a word at the end of a line still has a position behind it.
    EXPECT_EQ(forward, (std::vector<int>{5, 6, 7, 8, 9}));
    // A move that finds no further wanted position returns false and leaves the parser at the end
    // of the text, or at its start when going backwards. Walking back from there meets the same
    // columns in reverse.
    EXPECT_EQ(parser.GetPosition(), (TextPos{2, 2})); // the end of the last line
    EXPECT_EQ(parser.GetChar(), '\0');
    std::vector<int> backward;
    while (parser.MovePrevious())
        backward.push_back(parser.GetPosition().x);
    EXPECT_EQ(backward, (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_EQ(parser.GetPosition(), (TextPos{1, 0}));
    parser.SetPosition(7, 0);
    EXPECT_EQ(parser.GetChar(), 'a');
    parser.SetPosition(0, 0);
    // Column 0 is raised to 1, the lowest column.
    EXPECT_EQ(parser.GetPosition(), (TextPos{1, 0}));
}

TEST_F(SpellWalk, ReplaceLeavesThePendingColumnUntilTheNextMove)
{
    load({"// abc xyz"});
    TSrcParser parser(TSrcParser::kStopInComments);
    parser.Initialize(memo);
    parser.SetPosition(7, 0); // just after "abc"
    // SelectWord counts back from the position: three characters before column 7 are columns 4 to
    // 6.
    parser.SelectWord(3);
    EXPECT_EQ(memo.GetSelText(), "abc");
    parser.ReplaceWord("abcdef");
    EXPECT_EQ(memo.Lines().Get(0), "// abcdef xyz");
    EXPECT_FALSE(memo.HasSelection());
    parser.SetPosition(40, 0);
    // After a replacement the parser holds the column where the word began, and that column wins
    // over the 40 asked for. The next move clears it, after which 40 is taken as given, even past
    // the end of the line.
    EXPECT_EQ(parser.GetPosition(), (TextPos{4, 0})); // the word's start
    ASSERT_TRUE(parser.MoveNext());
    parser.SetPosition(40, 0);
    EXPECT_EQ(parser.GetPosition(), (TextPos{40, 0}));
    // The editor's caret is at column 9, counted from 0, right behind "// abcdef". With nothing
    // selected, start and end are the same column and line.
    EXPECT_EQ(parser.SelectionPosition(), (std::vector<int>{9, 0, 9, 0}));
}

TEST(HunspellChecker, ChecksAndSuggestsWithTheSystemDictionary)
{
    // This needs an en_US dictionary installed in one of the system folders; without it the test
    // stops at the assertion with the error's text.
    auto opened = HunspellChecker::open("en_US", HunspellChecker::systemFolders());
    ASSERT_TRUE(opened) << opened.error().text();
    HunspellChecker &checker = **opened;
    EXPECT_TRUE(checker.check("comment"));
    EXPECT_FALSE(checker.check("wrod"));
    const auto suggestions = checker.suggest("speling");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "spelling"), suggestions.end());
}

TEST(HunspellChecker, AMissingDictionaryNamesTheFoldersLookedIn)
{
    auto opened = HunspellChecker::open("xx_NONE", {"/nowhere/a/", "/nowhere/b/"});
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().text().find("xx_NONE"), std::string::npos);
    // The folders appear in the order given, joined by a comma and a blank.
    EXPECT_NE(opened.error().text().find("/nowhere/a/, /nowhere/b/"), std::string::npos);
}

} // namespace
} // namespace qvx
