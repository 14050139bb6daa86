// Page printing: the page count and the lines of a page, margins that leave no room for a
// line, title, page number and printed line numbers, and the lexer state at a page's start.
#include <gtest/gtest.h>

#include "tests/ide/editor/paint/paintfixture.h"

namespace qvx::test {
namespace {

// The recording canvas measures "gh" 16 high: 18 pixels a printed line.
constexpr int kLineHeight = 18;

std::vector<std::string> numberedLines(int count)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back("line " + std::to_string(k));
    return lines;
}

// Collects only TextOut calls, in drawing order. Titles, page numbers and line numbers are
// recorded as DrawText, so they don't appear here and a page can be compared with its file lines
// alone.
std::vector<std::string> printedTexts(const RecordingCanvas &canvas)
{
    std::vector<std::string> texts;
    for (const CanvasCall &call : canvas.Calls(CanvasOp::TextOut))
        texts.push_back(call.text);
    return texts;
}

TEST(MemoPrint, HundredLinesAtFiftyAPageMakeTwoPages)
{
    PaintFixture f;
    f.load(numberedLines(100));
    f.core.Properties.Print.MarginTop = 10;
    f.core.Properties.Print.MarginBottom = 10;
    // The last kLineHeight - 1 pixels are a remainder one short of another line: 937 - 20 of
    // margins leaves 917, and 917 / 18 still gives 50 lines.
    const int height = 50 * kLineHeight + 20 + kLineHeight - 1;
    EXPECT_EQ(f.painter.GetPrintPageCount(f.canvas, 600, height), 2);
    // Pages count from 1. The canvas isn't cleared after the page count, so the 50 texts expected
    // below also require that counting draws no text.
    f.painter.PrintPage(f.canvas, 600, 2, height);
    const auto texts = printedTexts(f.canvas);
    ASSERT_EQ(texts.size(), 50u);
    EXPECT_EQ(texts.front(), "line 51");
    EXPECT_EQ(texts.back(), "line 100");
    const auto first = f.canvas.Calls(CanvasOp::TextOut).front();
    EXPECT_EQ(first.points[0], (Point{0, 10}));
    EXPECT_EQ(f.canvas.Calls(CanvasOp::TextOut)[1].points[0].y, 10 + kLineHeight);
    EXPECT_EQ(f.painter.PrintCell().width, 8);
}

TEST(MemoPrint, MarginsThatLeaveLessThanALinePrintOneLineAPage)
{
    struct Case {
        const char *name;
        int height;
        int marginTop;
        int marginBottom;
        bool pageNr;
        std::string title;
    };
    const Case cases[] = {
        {"margins", 600, 300, 290, false, ""},
        {"margins beyond the page", 600, 400, 400, false, ""},
        {"page number and title", 2 * kLineHeight + 5, 0, 0, true, "T"},
        {"no margins, a page lower than a line", kLineHeight - 1, 0, 0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case starts with an empty canvas and default print options, so no
        // texts or margins carry over from the case before.
        PaintFixture f;
        f.load(numberedLines(5));
        PrintOptions &print = f.core.Properties.Print;
        print.MarginTop = c.marginTop;
        print.MarginBottom = c.marginBottom;
        print.PageNr = c.pageNr;
        print.Title = c.title;
        const int height = c.height;
        EXPECT_EQ(f.painter.GetPrintPageCount(f.canvas, 600, height), 5);
        f.painter.PrintPage(f.canvas, 600, 3, height);
        EXPECT_EQ(printedTexts(f.canvas), (std::vector<std::string>{"line 3"}));
    }
}

TEST(MemoPrint, TitlePageNumberAndLineNumbersHaveTheirPlaces)
{
    PaintFixture f;
    f.load(numberedLines(120));
    PrintOptions &print = f.core.Properties.Print;
    print.Title = "main.c";
    print.PageNr = true;
    print.PagePrefix = "Page";
    print.PrintLineNumbers = true;
    f.core.Properties.Gutter.NumberSuffix = ":";
    const int height = 12 * kLineHeight; // title, 10 lines, page number
    ASSERT_EQ(f.painter.GetPrintPageCount(f.canvas, 400, height), 12);
    f.painter.PrintPage(f.canvas, 400, 2, height);

    const auto title = f.canvas.DrawTexts("main.c");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].rect, (Rect{0, 0, 400, kLineHeight}));
    EXPECT_EQ(title[0].align, TextAlign::Center);
    const auto number = f.canvas.DrawTexts("Page 2");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].rect, (Rect{0, height - kLineHeight, 400, height}));
    // Numbers right-aligned in the width of the last line's number ("120:"), black regular.
    const auto first = f.canvas.DrawTexts("11:");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rect, (Rect{0, kLineHeight, 4 * 8, 2 * kLineHeight}));
    EXPECT_EQ(first[0].align, TextAlign::Right);
    EXPECT_EQ(first[0].font.FontColor, colors::black);
    EXPECT_TRUE(first[0].font.Style.empty());
    const auto texts = f.canvas.Calls(CanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0].text, "line 11");
    // The number column is four cells wide, and the text starts one cell after it, at 5 * 8 = 40.
    EXPECT_EQ(texts[0].points[0].x, 5 * 8);
}

TEST(MemoPrint, APageStartsWithTheLexerStateOfItsFirstLine)
{
    PaintFixture f;
    f.useStyler();
    std::vector<std::string> lines = {"/* opened on page one"};
    for (int k = 0; k < 5; ++k)
        lines.push_back("still comment");
    lines.push_back("*/ int x;");
    f.load(lines);
    const int height = 3 * kLineHeight;
    ASSERT_EQ(f.painter.GetPrintPageCount(f.canvas, 400, height), 3);
    f.painter.PrintPage(f.canvas, 400, 3, height);
    const auto texts = f.canvas.Calls(CanvasOp::TextOut);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "*/");
    EXPECT_EQ(texts[0].font.FontColor, colors::navy);
    EXPECT_EQ(texts.back().font.FontColor, colors::red); // the ";" symbol
}

} // namespace
} // namespace qvx::test
