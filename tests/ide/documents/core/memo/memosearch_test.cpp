// The text documents' search listing, find, keyword help, brackets and indenting, on a shared
// editor core without a screen, and the plain text work behind them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/build/core/errorlines.h"
#include "ide/documents/core/memo/memosearchui.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "platform/paths.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Runs the documents' search, keyword help, bracket and indent operations on a core that shows the
// opened file, and checks the plain text functions behind them from tables. The tests open a file,
// place the caret through memo and then call the document, which works from that caret or
// selection. Search options are flags: without kDown a search goes backward, without kCase it
// ignores case. The last search text and the dialog interface are shared by all documents, so they
// carry over from one call to the next.
constexpr int kDown = kFindOptionDown;
constexpr int kCase = kFindOptionMatchCase;

struct Listed {
    std::vector<std::string> lines;
    std::vector<std::string> files;
};

// Receives the matches from SearchAll. The data pointer comes back untyped, so the caller must
// pass a Listed; entries with the same index in its two lists belong together.
void collect(void *data, const std::string &text, const std::string &fileName)
{
    auto *listed = static_cast<Listed *>(data);
    listed->lines.push_back(text);
    listed->files.push_back(fileName);
}

class MemoSearch : public ScratchTest {
protected:
    // Unlike window.document alone this also activates the document, so that the caret set through
    // memo is the caret of this document.
    std::unique_ptr<TEditorFileMemoText> open(const std::string &name, const std::string &bytes)
    {
        writeFile(scratch / name, bytes);
        auto document = window.document(scratch.dir() + name);
        document->Activate();
        return document;
    }
    MemoWindow window;
    MemoCore &memo = window.editor.memo;
};

TEST(FindResultLine, ReadsBackAsTheRangeItReports)
{
    const struct {
        const char *file;
        int line, c1, c2;
        const char *text;
    } kRows[] = {
        {"/p/main.c", 0, 1, 6, "PORTB = 1;"},
        {"/p/a b/x.c", 41, 7, 12, "  x = PORTB: y"}, // blank in the name, ':' in the text
        {"/p/t.c", 99999, 300, 305, ""},
    };
    for (const auto &row : kRows) {
        const std::string line = FindResultLine(row.file, row.line, row.c1, row.c2, row.text);
        EXPECT_EQ(line, std::string("... \"") + row.file + "\" Line " +
                            std::to_string(row.line + 1) + "(" + std::to_string(row.c1) + "," +
                            std::to_string(row.c2) + "): " + row.text);
        const auto range = FindResultRange(line);
        ASSERT_TRUE(range) << line;
        EXPECT_EQ(*range, (TextRange{row.line, row.c1 - 1, row.c2 - 1})) << line;
    }
}

TEST_F(MemoSearch, SearchAllListsTheFirstMatchOfEachLineInEitherDirection)
{
    auto document = open("s.c", "PORTB = 0;\nx = 1;\nportb |= PORTB;\ny\n  PORTB++;\n");
    const std::string name = scratch.dir() + "s.c";
    // The searched word has five letters and the end column is the one just after it, hence c1 +
    // 5.
    const auto line = [&](int number, int c1, const std::string &text) {
        return "... \"" + name + "\" Line " + std::to_string(number) + "(" +
               std::to_string(c1) + "," + std::to_string(c1 + 5) + "): " + text;
    };
    // The caret line counts only with fromCaret, so the rows that start at the top set one as well
    // to show that it is ignored. In the third line "portb" begins at column 1 and "PORTB" at
    // column 10, which is how the case rows differ.
    const struct {
        const char *what;
        const char *text;
        int options;
        bool fromCaret;
        int caretLine;
        std::vector<std::string> expected;
    } kRows[] = {
        {"forward from the top", "PORTB", kDown | kCase, false, 3,
         {line(1, 1, "PORTB = 0;"), line(3, 10, "portb |= PORTB;"), line(5, 3, "  PORTB++;")}},
        {"case ignored takes the first of the line", "PORTB", kDown, false, 3,
         {line(1, 1, "PORTB = 0;"), line(3, 1, "portb |= PORTB;"), line(5, 3, "  PORTB++;")}},
        {"forward from the caret", "PORTB", kDown | kCase, true, 2,
         {line(3, 10, "portb |= PORTB;"), line(5, 3, "  PORTB++;")}},
        {"backward from the caret, caret line first", "portb", 0, true, 2,
         {line(3, 1, "portb |= PORTB;"), line(1, 1, "PORTB = 0;")}},
        {"backward with case", "portb", kCase, true, 4, {line(3, 1, "portb |= PORTB;")}},
        {"no match", "PORTC", kDown, false, 0, {}},
        {"an empty text matches nothing", "", kDown, false, 0, {}},
    };
    for (const auto &row : kRows) {
        memo.SetCurY(row.caretLine);
        Listed listed;
        const bool found =
            document->SearchAll(row.text, row.options, row.fromCaret, collect, &listed);
        EXPECT_EQ(listed.lines, row.expected) << row.what;
        // The result tells whether anything was listed, so it has to agree with the callback's
        // list.
        EXPECT_EQ(found, !row.expected.empty()) << row.what;
        for (const std::string &file : listed.files)
            EXPECT_EQ(file, name) << row.what;
    }
}

// The listing names the file by its full name, so that it still leads there after the
// current folder moved on.
TEST_F(MemoSearch, SearchAllNamesTheFileByItsFullName)
{
    writeFile(scratch / "rel.c", "PORTB\n");
    const std::string start = currentFolder();
    ASSERT_TRUE(setCurrentFolder(scratch.dir()));
    auto document = window.document("rel.c");
    (void)setCurrentFolder(start);
    Listed listed;
    ASSERT_TRUE(document->SearchAll("PORTB", kDown, false, collect, &listed));
    EXPECT_EQ(listed.files, std::vector<std::string>{scratch.dir() + "rel.c"});
    EXPECT_NE(listed.lines.front().find("\"" + scratch.dir() + "rel.c\""), std::string::npos);
}

// Stands in for the dialogs and notes each call in order, with a prefix for the kind of dialog and
// the text it was opened with.
class RecordingSearchUi final : public TMemoSearchUi {
public:
    std::string ShowFindDialog(TMemoEditor &, const std::string &text) override
    {
        shown.push_back("find:" + text);
        // The returned text becomes the last search text, as if the user had confirmed the dialog
        // unchanged.
        return text;
    }
    void ShowReplaceDialog(TMemoEditor &, const std::string &text) override
    {
        shown.push_back("replace:" + text);
    }
    void Information(const std::string &message) override { messages.push_back(message); }
    void ShowFormatDialog(TeditorFileMemo &) override { shown.push_back("format"); }
    std::vector<std::string> shown;
    std::vector<std::string> messages;
};

TEST_F(MemoSearch, FindTextFindNextAndTheDialogs)
{
    auto document = open("f.c", "alpha beta\ngamma\nbeta end\n");
    RecordingSearchUi ui;
    // Registers a pointer to a local object, so it must be taken back before the test ends.
    SetMemoSearchUi(&ui);

    // From the top: the first match, whatever the caret.
    memo.SetCurY(2);
    memo.SetCurX(4);
    EXPECT_TRUE(document->FindText("beta", kDown, false));
    EXPECT_EQ(memo.GetSelText(), "beta");
    EXPECT_EQ(memo.SelStart(), (TextPos{6, 0}));
    // Find next goes on with the last text and options.
    document->FindNext();
    EXPECT_EQ(memo.SelStart(), (TextPos{0, 2}));
    EXPECT_TRUE(ui.messages.empty());
    // The second match was the last one, and the search does not wrap to the top, so this one ends
    // in the message.
    document->FindNext();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\"beta\" was not found"});

    // Nothing found: the caret goes back where it was.
    memo.SetCurY(1);
    memo.SetCurX(2);
    EXPECT_FALSE(document->FindText("delta", kDown, true));
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(memo.CurX(), 2);
    // A search that fails is remembered all the same, and FindNext would go on with it.
    EXPECT_EQ(TeditorFileMemo::LastSearchText(), "delta");

    // The dialogs start from the word at the caret, else the selection.
    memo.SetCurY(1);
    memo.SetCurX(1);
    document->ShowFindDialog();
    document->SelectRange(0, 0, 0, 5);
    document->ShowReplaceDialog();
    document->FormatSource();
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"find:gamma", "replace:alpha", "format"}));
    // The text is the one the find dialog returned; opening the replace dialog with "alpha" does
    // not change it.
    EXPECT_EQ(TeditorFileMemo::LastSearchText(), "gamma");
    SetMemoSearchUi(nullptr);
}

TEST(KeywordHelpTopic, IsTheWordAtTheCaretOrTheUseDirective)
{
    // On a #use line the caret does not matter: the topic is _USE_ and the following word in its
    // own case. In other directives the # turns into an underscore. Elsewhere it is the word at
    // the caret, and a caret just behind a word finds nothing, unlike the file name lookup.
    const struct {
        const char *line;
        int caret;
        const char *topic;
    } kRows[] = {
        {"#use delay(clock=20000000)", 7, "_USE_delay"},
        {"#use delay(clock=20000000)", 0, "_USE_delay"},
        {"#use delay(clock=20000000)", 20, "_USE_delay"},
        {"   #use  rs232(baud=9600)", 10, "_USE_rs232"}, // indented
        {"\t#USE\tfast_io(B)", 3, "_USE_fast_io"},
        {"#define LED PIN_B0", 3, "_define"},
        {"#define LED PIN_B0", 13, "PIN_B0"},
        {"  output_high(PIN_B0);", 4, "output_high"},
        {"x = delay_ms;", 12, ""}, // on the ';': the run after it, none
        {"", 0, ""},
        {"#use", 2, "_USE_"},
        {"abc", 10, ""}, // past the end
    };
    for (const auto &row : kRows)
        EXPECT_EQ(KeywordHelpTopic(row.line, row.caret), row.topic)
            << row.line << " @" << row.caret;
}

TEST_F(MemoSearch, KeywordHelpAsksOnlyWhenThereIsAWord)
{
    auto document = open("k.c", "#use delay(clock=4000000)\n\n");
    memo.SetCurY(0);
    memo.SetCurX(6);
    EXPECT_TRUE(document->ShowKeywordHelp());
    // The second line is empty, so there is no topic and no help is asked for.
    memo.SetCurY(1);
    memo.SetCurX(0);
    EXPECT_FALSE(document->ShowKeywordHelp());
}

TEST_F(MemoSearch, FileNameAtCaret)
{
    auto document = open("n.c", "#include <dir/sub_1/a.h> x\n#include \"C:\\p\\b.h\"\n");
    // The name fills columns 10 to 22 of the first line. Slash, backslash, colon, dot and
    // underscore belong to a name; quotes, angle brackets and blanks end it.
    const struct {
        int line, column;
        const char *name;
    } kRows[] = {
        {0, 12, "dir/sub_1/a.h"}, // inside
        {0, 23, "dir/sub_1/a.h"}, // just after: the character before counts
        {0, 24, ""},              // after the '>': the run at the caret is empty
        {0, 10, "dir/sub_1/a.h"}, // on its first character: the run that begins there
        {1, 12, "C:\\p\\b.h"},
        {0, 25, "x"},
        {5, 0, ""}, // past the end
    };
    for (const auto &row : kRows) {
        memo.SetCurY(row.line);
        memo.SetCurX(row.column);
        if (row.line >= memo.LineCount())
            continue;
        EXPECT_EQ(document->GetFileNameAtCaret(), row.name) << row.line << "," << row.column;
    }
}

TEST_F(MemoSearch, BracesAreFoundAndMatched)
{
    auto document = open("b.c", "f(a[1]) {\n  g();\n}\n");
    // The caret is given as line and column, the target as column and line. In the second row
    // column 7 is the blank after ")", so the bracket at 6 is used and its partner is at column 1.
    const struct {
        int line, column;
        bool atBrace;
        TextPos target;
    } kRows[] = {
        {0, 1, true, {6, 0}},  // on '('
        {0, 7, true, {1, 0}},  // after ')': the bracket before the caret
        {0, 3, true, {5, 0}},  // on '['
        {2, 0, true, {8, 0}},  // '}' back to '{'
        {1, 0, false, {0, 1}}, // no bracket: the caret stays
    };
    for (const auto &row : kRows) {
        memo.SetCurY(row.line);
        memo.SetCurX(row.column);
        EXPECT_EQ(document->IsAtBrace(), row.atBrace) << row.line << "," << row.column;
        document->GotoMatchingBrace(false);
        const TextPos caret{memo.CurX(), memo.CurY()};
        EXPECT_EQ(caret, row.atBrace ? row.target : (TextPos{row.column, row.line}))
            << row.line << "," << row.column;
    }
    memo.SetCurY(0);
    memo.SetCurX(8);
    // With true the way to the partner is selected, both brackets included, and the caret ends on
    // the line of the closing one.
    document->GotoMatchingBrace(true);
    EXPECT_EQ(memo.GetSelText(), "{\r\n  g();\r\n}");
    EXPECT_EQ(memo.CurY(), 2);
}

TEST(IndentSpan, ColumnZeroAndUpwardSelections)
{
    // A line the selection just touches at its end is left out going down. Going up, a caret at
    // column 0 adds the line below the anchor, and a caret at the end of its line drops that line.
    // In the last row the empty line makes column 0 its end as well, so both apply: 1 to 3 becomes
    // 2 to 4.
    const struct {
        const char *what;
        TextPos anchor, caret;
        int firstLength;
        LineSpan span;
    } kRows[] = {
        {"down", {2, 1}, {3, 3}, 10, {1, 3}},
        {"down ending at column 0 leaves its last line", {0, 1}, {0, 3}, 10, {1, 2}},
        {"up", {3, 3}, {2, 1}, 10, {1, 3}},
        {"up with the caret at column 0 takes one more", {3, 3}, {0, 1}, 10, {1, 4}},
        {"up from the end of the first line leaves it", {3, 3}, {10, 1}, 10, {2, 3}},
        {"up from column 0 of an empty first line", {0, 3}, {0, 1}, 0, {2, 4}},
    };
    for (const auto &row : kRows)
        EXPECT_EQ(IndentSpan(row.anchor, row.caret, row.firstLength), row.span) << row.what;
}

TEST_F(MemoSearch, IndentAndUnindentTheSelectedLines)
{
    auto document = open("i.c", "a\nb\nc\nd\n");
    // Makes indenting insert blanks, so that the expected text can be built from the tab size.
    memo.Properties.keepTabs = false;
    document->SelectRange(0, 2, 0, 0); // down to column 0 of line 2
    document->IndentSelection();
    const int tab = memo.TabSize();
    const std::string pad(static_cast<std::size_t>(tab), ' ');
    EXPECT_EQ(document->GetText(), pad + "a\r\n" + pad + "b\r\nc\r\nd");
    document->SelectRange(0, 1, 0, 1);
    document->UnindentSelection();
    EXPECT_EQ(document->GetText(), "a\r\nb\r\nc\r\nd");
    // Without a selection the caret line.
    memo.ResetSelection();
    memo.SetCurY(3);
    memo.SetCurX(0);
    document->IndentSelection();
    EXPECT_EQ(document->GetLineText(3), pad + "d");
}

} // namespace
} // namespace qvx::test
