// What the painter draws where and in which colours, read from a recording canvas: token
// colours with the C styler, the highlight precedence, the paint hook, TABs, folding, the
// extras of a line, the paint order's guards, the state of rows far below an edit and paints
// limited to a few rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "tests/ide/editor/paint/paintfixture.h"

namespace qvx::test {
namespace {

TEST(MemoPaint, StyledFileShowsKeywordsCommentsAndNumbersInTheirStyles)
{
    PaintFixture f;
    ASSERT_TRUE(f.loadFile("styled.c"));
    f.useStyler();
    ASSERT_TRUE(f.paint());

    const auto row3 = f.canvas.RunsOnRow(3); // int8 counter = 0x1F; /* opens mid-line
    ASSERT_FALSE(row3.empty());
    EXPECT_EQ(row3[0], (TextRun{f.textLeft(), "int8", colors::green, colors::white, FontStyle::Bold}));
    EXPECT_EQ(f.canvas.TextOfRow(3), "int8 counter = 0x1F; /* opens mid-line");
    const auto runs = [&](int row, const std::string &text) {
        for (const TextRun &run : f.canvas.RunsOnRow(row)) {
            if (run.text == text)
                return run;
        }
        ADD_FAILURE() << "no run \"" << text << "\" on row " << row;
        return TextRun{};
    };
    EXPECT_EQ(runs(3, "0x1F").color, colors::fuchsia);
    EXPECT_EQ(runs(3, "/* opens mid-line").color, colors::navy);
    EXPECT_EQ(runs(1, "/* a block comment").color, colors::navy);
    // The comment carried over from row 3 ends mid-row 4; code resumes after it.
    EXPECT_EQ(runs(4, "   and closes here */").color, colors::navy);
    EXPECT_EQ(runs(4, "int16").color, colors::green);
    EXPECT_EQ(runs(13, "\"say \\\"hi\\\" // not a comment\"").color, colors::blue);
    // The run x follows the display column: after "int8 counter = " (15 cells).
    EXPECT_EQ(runs(3, "0x1F").x, f.textLeft() + 15 * 8);
    EXPECT_EQ(f.canvas.BackgroundOfRow(3), colors::white);
}

TEST(MemoPaint, BreakpointLineShowsTheSelectionOverTheBreakpointColours)
{
    PaintFixture f;
    ASSERT_TRUE(f.loadFile("styled.c"));
    f.useStyler();
    f.core.SetBreakpointLine(5, true); // float ratio = 1.5E3;
    f.core.MoveCaret(6, 5, false);
    f.core.MoveCaret(11, 5, true); // "ratio"
    ASSERT_TRUE(f.paint());

    for (const TextRun &run : f.canvas.RunsOnRow(5)) {
        if (run.text == "ratio") {
            EXPECT_EQ(run.color, colors::white);
            EXPECT_EQ(run.background, Color::fromBgr(0x800000));
        } else {
            EXPECT_EQ(run.color, colors::white) << run.text;
            EXPECT_EQ(run.background, colors::red) << run.text;
        }
    }
    EXPECT_EQ(f.canvas.TextOfRow(5), "float ratio = 1.5E3;");
    EXPECT_EQ(f.canvas.BackgroundOfRow(5), colors::red);
}

TEST(MemoPaint, HighlightsFollowTheirPrecedenceAndTheFocusRules)
{
    struct Case {
        const char *name;
        bool hideSelection;
        bool focused;
        bool findDialog;
        bool activeLine;
        Color wantText;
        Color wantBack;
    };
    const Color active = Color::fromBgr(0x123456);
    const Case cases[] = {
        {"selected, focused", true, true, false, false, colors::white, colors::navy},
        {"hidden without focus", true, false, false, false, colors::black, colors::white},
        {"kept for a find dialog", true, false, true, false, colors::white, colors::navy},
        {"HideSelection off", false, false, false, false, colors::white, colors::navy},
        {"active line under the hidden selection", true, false, false, true, colors::black, active},
        {"selection over the active line", true, true, false, true, colors::white, colors::navy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaintFixture f;
        f.load({"alpha beta", "gamma"});
        f.core.Properties.HideSelection = c.hideSelection;
        f.host.focused = c.focused;
        f.painter.SetFindDialogOpen(c.findDialog);
        f.core.Properties.ActiveLine.ShowActiveLine = c.activeLine;
        f.core.Properties.ActiveLine.ActiveLineColor = active;
        f.core.SetActiveLine(0);
        f.core.MoveCaret(0, 0, false);
        f.core.MoveCaret(5, 0, true);
        ASSERT_TRUE(f.paint());
        const auto runs = f.canvas.RunsOnRow(0);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs[0].text.substr(0, 5), "alpha");
        EXPECT_EQ(runs[0].color, c.wantText);
        EXPECT_EQ(runs[0].background, c.wantBack);
        // The active line keeps its text colour (ActiveLineTextColor is not painted).
        EXPECT_EQ(f.canvas.BackgroundOfRow(0), c.activeLine ? active : colors::white);
    }
}

TEST(MemoPaint, LinePaintHookRecoloursAndRewritesWholeLinesWithoutAStyler)
{
    PaintFixture f;
    f.load({"same line", "changed line", "x"});
    std::vector<std::string> seen;
    f.core.LinePaintHook = [&](MemoCanvas &canvas, std::string &text) {
        seen.push_back(text);
        if (text == "changed line") {
            canvas.BrushColor = colors::yellow;
            canvas.Font.FontColor = colors::maroon;
            text = "changed";
        }
    };
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(seen, (std::vector<std::string>{"same line", "changed line", "x"}));
    EXPECT_EQ(f.canvas.RunsOnRow(0),
              (std::vector<TextRun>{{f.textLeft(), "same line", colors::black, colors::white, {}}}));
    EXPECT_EQ(f.canvas.RunsOnRow(1),
              (std::vector<TextRun>{{f.textLeft(), "changed", colors::maroon, colors::yellow, {}}}));
}

TEST(MemoPaint, LinePaintHookSeesOnlyThePartAheadOfTheSelection)
{
    PaintFixture f;
    f.load({"abcdef"});
    std::vector<std::string> seen;
    f.core.LinePaintHook = [&](MemoCanvas &, std::string &text) { seen.push_back(text); };
    f.core.MoveCaret(2, 0, false);
    f.core.MoveCaret(4, 0, true);
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(seen, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(f.canvas.TextOfRow(0), "abcdef");
}

TEST(MemoPaint, TabsUnderKeepTabsAdvanceStopByStopPastTheNinetiethStop)
{
    PaintFixture f;
    f.core.Properties.keepTabs = true;
    f.core.SetTabSize(4);
    f.load({"a\tbc\td", std::string(100, '\t') + "z"});
    ASSERT_TRUE(f.paint());
    const auto runs = f.canvas.RunsOnRow(0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (TextRun{f.textLeft() + 4 * 8, "bc", colors::black, colors::white, {}}));
    EXPECT_EQ(runs[2].x, f.textLeft() + 8 * 8);

    // 100 stops of 4 cells: "z" stands at cell 400.
    f.core.SetLeftCol(395);
    ASSERT_EQ(f.core.LeftCol(), 395);
    ASSERT_TRUE(f.paint());
    const auto far = f.canvas.RunsOnRow(1);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].x, f.textLeft() + 5 * 8);
    // Nothing is drawn left of the text area.
    for (const CanvasCall &call : f.canvas.Calls(CanvasOp::TextOut))
        EXPECT_GE(call.points[0].x, f.textLeft());
}

TEST(MemoPaint, BytesReachTheCanvasAsDisplayCharacters)
{
    PaintFixture f;
    f.load({"caf\xE9 \xC2\xB5s \x80"});
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(f.canvas.TextOfRow(0), "caf\xC3\xA9 \xC2\xB5s \xE2\x82\xAC");
}

// A styler that draws its keywords itself, recording what it was asked to draw.
class DrawingStyler : public MemoStyler {
public:
    DrawingStyler()
    {
        ElementStyle &keywords = AllStyles().Add();
        keywords.SetKeyWords({"int"});
        CustomDraw = true;
    }
    mutable std::vector<std::pair<std::string, int>> drawn; // text, x
    void DrawKeyword(MemoCanvas &, std::string_view token, int x, int) const override
    {
        drawn.emplace_back(std::string(token), x);
    }
};

TEST(MemoPaint, CustomDrawnKeywordsGoToTheStylerAndLinksGetTheUrlStyle)
{
    PaintFixture f;
    DrawingStyler styler;
    f.core.SetSyntaxStyles(&styler);
    f.load({"int x;"});
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(styler.drawn, (std::vector<std::pair<std::string, int>>{{"int", f.textLeft()}}));
    EXPECT_EQ(f.canvas.TextOfRow(0), " x;");

    PaintFixture plain; // no styler: a link is the only styled piece
    plain.core.Properties.UrlAware = true;
    plain.load({"see http://example.com now"});
    ASSERT_TRUE(plain.paint());
    const auto runs = plain.canvas.RunsOnRow(0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (TextRun{plain.textLeft() + 4 * 8, "http://example.com", colors::blue,
                                colors::white, FontStyle::Underline}));
}

TEST(MemoPaint, ErrorRangesBracketsAndEmptySelectedLinesGetTheirMarks)
{
    PaintFixture f;
    f.load({"f(a) + g", "", "end"});
    f.core.Properties.BlockLineColor = colors::olive;
    LineProps *props = f.core.ActiveLines().CreateLineProp(0);
    props->checkerMarks1 = {5};
    props->checkerMarks2 = {3};
    f.core.MoveCaret(0, 0, false);
    f.core.MoveCaret(1, 2, true); // from line 0 over the empty line 1
    f.core.SetBracketHighlight(0, 0, 1, 1);
    f.core.SetBracketHighlight(1, 0, 3, 1);
    ASSERT_TRUE(f.paint());

    const int left = f.textLeft();
    const auto zigzags = f.canvas.Calls(CanvasOp::Polyline);
    ASSERT_EQ(zigzags.size(), 1u);
    EXPECT_EQ(zigzags[0].pen, colors::red);
    EXPECT_EQ(zigzags[0].points.front().x, left + 5 * 8);
    EXPECT_EQ(zigzags[0].points.back().x, left + 8 * 8);
    EXPECT_EQ(zigzags[0].points[0].y - zigzags[0].points[1].y, 2);

    std::vector<std::string> onAqua;
    for (const TextRun &run : f.canvas.RunsOnRow(0)) {
        if (run.background == colors::aqua)
            onAqua.push_back(run.text);
    }
    EXPECT_EQ(onAqua, (std::vector<std::string>{"(", ")"}));
    int underlines = 0;
    for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Line)) {
        if (call.pen == colors::olive) {
            ++underlines;
            EXPECT_EQ(call.points[0].y, f.rowTop(1) - 2);
        }
    }
    EXPECT_EQ(underlines, 2);
    // The empty line inside the selection shows one selected blank at its start.
    EXPECT_EQ(f.canvas.ColorAt({left + 1, f.rowTop(1) + 8}), colors::navy);
    EXPECT_EQ(f.canvas.ColorAt({left + 9, f.rowTop(1) + 8}), colors::white);
}

TEST(MemoPaint, CollapsedRegionsShowCaptionOrEllipsisAndSkipTheirLines)
{
    PaintFixture f;
    f.core.GetCodeFolding().SetEnabled(true);
    f.core.GetCodeFolding().SetLineColor(colors::teal);
    f.styler.RegionDefinitions[1].SetShowComments(true); // #region ... shows its caption
    f.useStyler();
    f.load({"#region io", "int a;", "#endregion", "void f() {", "  x = 1;", "}", "int tail;"});
    f.core.AddFoldRegion(0, 2);
    f.core.AddFoldRegion(3, 5);
    ASSERT_TRUE(f.core.IsFoldStart(0));
    ASSERT_TRUE(f.core.IsFoldStart(3));
    f.core.SetLineExpanded(0, false);
    f.core.SetLineExpanded(3, false);
    ASSERT_TRUE(f.paint());

    const auto caption = f.canvas.RunsOnRow(0);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].text, "[io]");
    EXPECT_EQ(caption[0].color, colors::teal);
    EXPECT_EQ(f.canvas.TextOfRow(1), "void f() {");
    EXPECT_EQ(f.canvas.TextOfRow(2), "int tail;");
    // No caption: a box after the text with three dots.
    const int end = f.textLeft() + 10 * 8;
    bool box = false;
    for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Rectangle)) {
        if (call.rect.left == end + 5 && call.rect.right == end + 30 && call.pen == colors::teal)
            box = true;
    }
    EXPECT_TRUE(box);
    for (const int dot : {9, 17, 25})
        EXPECT_EQ(f.canvas.ColorAt({end + dot, f.rowTop(1) + 8}), colors::teal) << dot;
}

TEST(MemoPaint, FoldColumnShowsBoxesGuidesAndEndStrokes)
{
    PaintFixture f;
    f.core.GetCodeFolding().SetEnabled(true);
    f.useStyler();
    f.load({"void f() {", "  a;", "}", "void g() {", "  b;", "}"});
    f.core.AddFoldRegion(0, 2);
    f.core.AddFoldRegion(3, 5);
    f.core.SetLineExpanded(3, false);
    ASSERT_TRUE(f.paint());

    const int x = f.core.GetFoldRect().left;
    const auto boxAt = [&](int row) {
        const int top = f.rowTop(row) + (16 - MemoPainter::kFoldBox) / 2;
        for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Rectangle)) {
            if (call.rect == Rect{x + 2, top, x + 11, top + 9})
                return true;
        }
        return false;
    };
    const auto linesIn = [&](int row) {
        std::vector<std::pair<Point, Point>> found;
        for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Line)) {
            if (call.points[0].x >= x && call.points[0].x < x + 16 && call.points[0].y >= f.rowTop(row) &&
                call.points[0].y < f.rowTop(row + 1))
                found.emplace_back(call.points[0], call.points[1]);
        }
        return found;
    };
    EXPECT_TRUE(boxAt(0));
    EXPECT_TRUE(boxAt(3));
    // Expanded: a minus and the guide down; collapsed: a plus.
    const int mid0 = f.rowTop(0) + 3 + 4;
    const auto start = linesIn(0);
    EXPECT_NE(std::find(start.begin(), start.end(), std::pair{Point{x + 4, mid0}, Point{x + 9, mid0}}),
              start.end());
    EXPECT_EQ(linesIn(3).size(), 2u); // minus and the plus's upright
    // Inside: the guide over the whole row; end: down to the middle and a stroke right.
    EXPECT_EQ(linesIn(1), (std::vector<std::pair<Point, Point>>{
                              {{x + 6, f.rowTop(1)}, {x + 6, f.rowTop(2)}}}));
    const int middle = f.rowTop(2) + 8;
    EXPECT_EQ(linesIn(2), (std::vector<std::pair<Point, Point>>{
                              {{x + 6, f.rowTop(2)}, {x + 6, middle}},
                              {{x + 6, middle}, {x + 12, middle}}}));
    // A glyph replaces the drawn box; one wider than the column is stretched to it.
    f.core.GetCodeFolding().SetExpandGlyph(7);
    f.canvas.imageSizes[7] = {20, 9};
    ASSERT_TRUE(f.paint());
    const auto images = f.canvas.Calls(CanvasOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.left, x);
    EXPECT_EQ(images[0].rect.right, x + MemoCore::kFoldColumnWidth);
}

TEST(MemoPaint, PaintIsRefusedWhileUpdatingOrAlreadyPainting)
{
    PaintFixture f;
    f.load({"one", "two"});
    f.core.ActiveLines().SetUpdateState(true);
    EXPECT_FALSE(f.paint());
    EXPECT_TRUE(f.canvas.calls.empty());
    f.core.ActiveLines().SetUpdateState(false);

    // A second control painting from inside the first one's paint returns at once.
    PaintFixture other;
    RecordingCanvas otherCanvas;
    bool nested = true;
    f.core.LinePaintHook = [&](MemoCanvas &, std::string &) {
        nested = other.painter.Paint(otherCanvas);
        EXPECT_TRUE(MemoPainter::Painting());
    };
    EXPECT_TRUE(f.paint());
    EXPECT_FALSE(nested);
    EXPECT_TRUE(otherCanvas.calls.empty());
    EXPECT_FALSE(MemoPainter::Painting());
}

TEST(MemoPaint, ALineThatFailsIsTracedAndTheRestIsPainted)
{
    PaintFixture f;
    f.load({"good", "bad", "after"});
    f.core.LinePaintHook = [](MemoCanvas &, std::string &text) {
        if (text == "bad")
            throw std::runtime_error("hook");
    };
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(f.host.traces, (std::vector<std::string>{"1-1"}));
    EXPECT_EQ(f.canvas.TextOfRow(0), "good");
    EXPECT_EQ(f.canvas.TextOfRow(2), "after");
}

TEST(MemoPaint, RightMarginFillBelowAndFlatBorder)
{
    PaintFixture f;
    f.load({"x"});
    f.core.Properties.RightMarginColor = colors::olive;
    ASSERT_TRUE(f.paint());
    const Rect text = f.core.GetTextRect();
    const auto margin = [&]() -> std::optional<CanvasCall> {
        for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Line)) {
            if (call.pen == colors::olive)
                return call;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(margin());
    EXPECT_EQ(margin()->points[0], (Point{text.left + 80 * 8, text.top}));
    EXPECT_EQ(margin()->points[1], (Point{text.left + 80 * 8, text.bottom}));
    EXPECT_EQ(margin()->penWidth, 2);
    f.core.SetLeftCol(10);
    if (f.core.LeftCol() == 10) {
        ASSERT_TRUE(f.paint());
        EXPECT_EQ(margin()->points[0].x, text.left + 70 * 8);
    }
    f.core.Properties.ShowRightMargin = false;
    ASSERT_TRUE(f.paint());
    EXPECT_FALSE(margin());
    // Below the last line the text area is BkColor; a flat border frames the client area.
    EXPECT_EQ(f.canvas.ColorAt({text.left + 8, f.rowTop(5)}), colors::white);
    const auto frames = f.canvas.Calls(CanvasOp::Rectangle);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().rect, (Rect{0, 0, f.host.width, f.host.height}));
    EXPECT_EQ(frames.back().pen, colors::gray);
}

// Rows far below an edit follow it: typing a comment opener high up turns them into comment,
// closing it turns them back into code, and no paint rescans from the file start.
TEST(MemoPaint, RowsBelowAnEditFollowCommentsOpenedAndClosedAbove)
{
    PaintFixture f;
    f.useStyler();
    f.load(std::vector<std::string>(2000, "int x;"));
    f.core.SetTopLine(30);
    ASSERT_TRUE(f.paint());
    const auto firstColour = [&](int row) {
        const auto runs = f.canvas.RunsOnRow(row);
        return runs.empty() ? Color::none() : runs[0].color;
    };
    EXPECT_EQ(firstColour(0), colors::green);

    f.core.MoveCaret(0, 5, false);
    f.core.InsertText("/*");
    f.core.SetTopLine(30);
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(firstColour(0), colors::navy);
    EXPECT_EQ(firstColour(20), colors::navy);

    f.core.MoveCaret(6, 40, false);
    f.core.InsertText("*/");
    f.core.SetTopLine(30);
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(firstColour(9), colors::navy);  // line 39
    EXPECT_EQ(firstColour(11), colors::green); // line 41
    EXPECT_LT(f.core.LexerCache().LinesScanned(), 200);
}

// A paint limited to areas draws the rows they reach, text and gutter, and no others; a row
// after rows left out starts in the lexer state those rows leave.
TEST(MemoPaint, APaintLimitedToAreasDrawsOnlyTheRowsTheyReach)
{
    PaintFixture f;
    ASSERT_TRUE(f.loadFile("styled.c"));
    f.useStyler();
    const Rect text = f.core.GetTextRect();
    const Rect areas[] = {{0, f.rowTop(4) + 3, text.right, f.rowTop(4) + 5},
                          {text.left, f.rowTop(13), text.right, f.rowTop(14)},
                          // beside the text, as under a scroll bar: no row
                          {text.right + 1, 0, text.right + 20, text.bottom}};
    f.canvas.Clear();
    f.canvas.SetRows(text, f.core.Cell().height);
    ASSERT_TRUE(f.painter.Paint(f.canvas, areas));
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(f.canvas.RunsOnRow(row).empty(), row != 4 && row != 13);
    }
    // Row 4 continues the comment opened on row 3, which was not drawn.
    EXPECT_EQ(f.canvas.RunsOnRow(4).front().color, colors::navy);
    const auto row13 = f.canvas.RunsOnRow(13);
    EXPECT_TRUE(std::any_of(row13.begin(), row13.end(),
                            [](const TextRun &run) { return run.color == colors::blue; }))
        << "the string on row 13";
    int numbers = 0;
    for (const CanvasCall &call : f.canvas.calls)
        numbers += call.op == CanvasOp::DrawText && call.rect.right <= text.left;
    EXPECT_EQ(numbers, 1) << "the gutter's number of row 4 (row 13's area lies beside it)";
    // The flat frame is drawn where the areas reach it, not stroked whole.
    EXPECT_EQ(f.canvas.ColorAt({0, f.rowTop(4) + 4}), colors::gray);
    EXPECT_EQ(f.canvas.ColorAt({0, f.rowTop(6)}), std::nullopt);
    for (const CanvasCall &call : f.canvas.Calls(CanvasOp::Rectangle))
        EXPECT_NE(call.rect, (Rect{0, 0, f.host.width, f.host.height}));
}

} // namespace
} // namespace qvx::test
