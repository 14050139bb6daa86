// Formatting a text document through the editor: the golden sources give their expected
// output, one Undo restores the text, and a selection formats only its lines.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/format/formatter.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(QVX_TEST_SOURCE_DIR) / ".." / "format" / "golden";

// The output's lines joined as GetText joins them.
std::string asText(const std::string &bytes)
{
    std::string text;
    for (const char ch : bytes) {
        if (ch == '\r')
            continue;
        text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    if (text.ends_with("\r\n")) // the last line's end
        text.resize(text.size() - 2);
    return text;
}

class FormatText : public ScratchTest {
protected:
    MemoWindow window;
    MemoCore &memo = window.editor.memo;
};

TEST_F(FormatText, AGoldenSourceFormatsToItsOutputAndOneUndoRestoresIt)
{
    fs::copy_file(kGolden / "driver.c", scratch / "driver.c");
    auto document = window.document(scratch.dir() + "driver.c");
    document->Activate();
    const std::string original = document->GetText();
    document->FormatText(FormatOptions{}, true);
    EXPECT_EQ(document->GetText(), asText(readFile(kGolden / "driver.default.out")));
    EXPECT_TRUE(document->IsModified());
    document->Undo();
    EXPECT_EQ(document->GetText(), original);
    document->Redo();
    EXPECT_EQ(document->GetText(), asText(readFile(kGolden / "driver.default.out")));
}

// Formatted while another document is shown, the text changes and the other one stays shown.
TEST_F(FormatText, ADocumentNotShownIsFormattedInItsOwnSource)
{
    writeFile(scratch / "a.c", "int x;\nvoid f(){\nx=1;\n}\n");
    writeFile(scratch / "b.txt", "other\n");
    auto document = window.document(scratch.dir() + "a.c");
    auto other = window.document(scratch.dir() + "b.txt");
    other->Activate();
    document->FormatText(FormatOptions{}, false);
    EXPECT_EQ(DocumentShownBy(memo), other.get());
    EXPECT_NE(document->GetText(), "int x;\r\nvoid f(){\r\nx=1;\r\n}");
    EXPECT_EQ(other->GetText(), "other");
}

TEST_F(FormatText, ASelectionFormatsOnlyItsLines)
{
    writeFile(scratch / "s.c", "void f(){\nx=1;\ny=2;\n}\n");
    auto document = window.document(scratch.dir() + "s.c");
    document->Activate();
    document->SelectRange(1, 1, 0, 2);
    document->FormatText(FormatOptions{}, true);
    EXPECT_EQ(document->GetLineText(0), "void f(){");
    EXPECT_EQ(document->GetLineText(2), "y=2;");
    EXPECT_NE(document->GetLineText(1), "x=1;");
}

} // namespace
} // namespace qvx::test

namespace qvx::test {
namespace {

// A selection that is not at the text's start (the whole text, or lines made with Shift):
// the selected lines are formatted as FormatLines formats them, every other line stays as it
// was, and one Undo gives the text back.
TEST_F(FormatText, ASelectionReplacesItsOwnLinesAndOneUndoRestoresThem)
{
    const std::vector<std::string> lines = {
        "/* blink */", "#include <16F877.h>", "void main(){", "int i=0;", "while(1){",
        "i++;", "}", "}"};
    std::string file;
    for (const std::string &line : lines)
        file += line + "\n";
    writeFile(scratch / "m.c", file);
    auto document = window.document(scratch.dir() + "m.c");
    document->Activate();
    const std::string original = document->GetText();
    struct Selection {
        const char *name;
        TextPos from, to;
    };
    for (const Selection &selection : {Selection{"WholeText", {0, 0}, {1, 7}},
                                       Selection{"MiddleLines", {0, 3}, {3, 5}},
                                       Selection{"Upwards", {2, 6}, {0, 3}}}) {
        SCOPED_TRACE(selection.name);
        memo.MoveCaret(selection.from.x, selection.from.y, false);
        memo.MoveCaret(selection.to.x, selection.to.y, true);
        const int first = std::min(selection.from.y, selection.to.y);
        const int last = std::max(selection.from.y, selection.to.y);
        const std::vector<std::string> expected = FormatLines(lines, first, last, FormatOptions{});
        ASSERT_NE(expected, lines);
        document->FormatText(FormatOptions{}, true);
        std::vector<std::string> got;
        for (int i = 0; i < memo.LineCount(); ++i)
            got.push_back(document->GetLineText(i));
        EXPECT_EQ(got, expected);
        document->Undo();
        EXPECT_EQ(document->GetText(), original);
    }
}

} // namespace
} // namespace qvx
