// The gutter: number texts, the setters' rules, the background, the rows handed to the row
// painter (with folding: visible rows) and the default painter's marks.
#include <gtest/gtest.h>

#include "ide/editor/core/memogutter.h"
#include "tests/ide/editor/paint/paintfixture.h"

namespace qvx::test {
namespace {

// Checks the gutter from its number texts up to a painted page. Apart from the number texts, the
// tests work through PaintFixture: its core holds the text and properties, its host counts repaint
// requests, and its canvas records the drawing calls. A test sets properties or lines, paints, and
// then searches the record by operation, by text or by the colour at a point. Expected places are
// worked out from the gutter's bounds and the top of a row, where rows and lines count from 0 and
// printed numbers from 1.
TEST(MemoGutter, LineNumberTextInDecimalOrAsAddresses)
{
    // A hexInc of 0 asks for decimal. Otherwise the text is (number - 1) * hexInc in hex with at
    // least eight digits: 3 with 16 gives 2 * 16 = 32, or 00000020. The digits field matters only
    // with zeros set, and it pads but never cuts: 12345 stays whole at width 4.
    struct Case {
        long long number;
        std::uint32_t hexInc;
        bool zeros;
        int digits;
        const char *want;
    };
    const Case cases[] = {
        {7, 0, false, 4, "7"},
        {7, 0, true, 4, "0007"},
        {12345, 0, true, 4, "12345"},
        {1, 16, false, 4, "00000000"},
        {2, 16, false, 4, "00000010"},
        {3, 16, false, 4, "00000020"},
        {3, 16, true, 10, "0000000020"},
        // The product is 64 bits wide and keeps every digit past eight.
        {0x20000000, 16, false, 4, "1FFFFFFF0"},
        {0x100000001, 0x10000000, false, 4, "1000000000000000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LineNumberText(c.number, c.hexInc, c.zeros, c.digits), c.want)
            << c.number << " x " << c.hexInc;
    }
}

TEST(MemoGutter, SettersApplyTheirRules)
{
    PaintFixture f;
    MemoGutter &gutter = f.painter.Gutter();
    gutter.SetGutterMargin(30);
    // The 30 asked for comes out as 45, while the 60 below is taken as it is.
    EXPECT_EQ(f.core.Properties.Gutter.GutterMargin, 45);
    gutter.SetGutterMargin(60);
    EXPECT_EQ(f.core.Properties.Gutter.GutterMargin, 60);
    gutter.SetLineNumberStart(3);
    gutter.SetLineNumberStart(-5);
    // A negative start is ignored, not turned into some smallest value, so the 3 set before it
    // stays.
    EXPECT_EQ(f.core.Properties.Gutter.LineNumberStart, 3);

    // Setting a colour to the value it already has must not ask for a repaint; only a real change
    // does.
    const int before = f.host.gutterInvalidations;
    gutter.SetGutterColor(f.core.Properties.Gutter.GutterColor);
    gutter.SetLineNumberTextColor(f.core.Properties.Gutter.LineNumberTextColor);
    EXPECT_EQ(f.host.gutterInvalidations, before);
    gutter.SetGutterColor(colors::olive);
    EXPECT_EQ(f.host.gutterInvalidations, before + 1);

    // Still 45 wide although the margin is now 60, so setting the margin does not move the bounds.
    // The height is 0 at this point.
    EXPECT_EQ(gutter.Bounds(), (Rect{1, 1, 46, 1}));
    gutter.SetBoundByIndex(MemoGutter::kWidth, 50);
    gutter.SetBoundByIndex(MemoGutter::kHeight, 200);
    // Width and height count from the corner at 1, 1, which puts the right edge at 51 and the
    // bottom at 201.
    EXPECT_EQ(gutter.Bounds(), (Rect{1, 1, 51, 201}));
    // Changes the core's width and the bounds together, unlike the margin above.
    gutter.SetGutterWidth(70);
    EXPECT_EQ(f.core.GutterWidth(), 70);
    EXPECT_EQ(gutter.Bounds().Width(), 70);

    MemoActiveLine active(f.core);
    f.core.Lines().Assign({"a", "b", "c"});
    f.core.SetCurY(2);
    active.SetActiveLineAtCursor(true);
    EXPECT_EQ(f.core.ActiveLine(), 2);
    const int repaints = f.host.allInvalidations;
    active.SetActiveLineColor(f.core.Properties.ActiveLine.ActiveLineColor);
    EXPECT_EQ(f.host.allInvalidations, repaints);
    active.SetActiveLineColor(colors::teal);
    // Asks for at least one repaint, without fixing how many.
    EXPECT_GT(f.host.allInvalidations, repaints);
}

TEST(MemoGutter, BackgroundIsAGradientOfFortyEightBandsOrAPlainFill)
{
    PaintFixture f;
    MemoGutter &gutter = f.painter.Gutter();
    // One column is left out of the gradient: (97 - 1) / 48 gives the two pixels.
    gutter.SetGutterWidth(97); // two pixels a band
    gutter.SetGutterColor(Color::fromRgb(0, 0, 0));
    gutter.SetGutterColorTo(Color::fromRgb(96, 192, 48));
    gutter.Layout();
    const Rect bounds = gutter.Bounds();
    gutter.PaintBackground(f.canvas);
    const auto lines = f.canvas.Calls(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, colors::gray);
    // The right edge is two lines, gray in the last column and white in the one before it.
    EXPECT_EQ(lines[0].points[0].x, bounds.right - 1);
    EXPECT_EQ(lines[1].pen, colors::white);
    EXPECT_EQ(lines[1].points[0].x, bounds.right - 2);
    const auto bands = f.canvas.Calls(CanvasOp::FillRect);
    ASSERT_EQ(bands.size(), 48u);
    EXPECT_EQ(bands[1].rect, (Rect{bounds.left + 2, bounds.top, bounds.left + 4, bounds.bottom}));
    // One 48th of the way to the end colour: 96 / 48 = 2, 192 / 48 = 4 and 48 / 48 = 1.
    EXPECT_EQ(bands[1].brush, Color::fromRgb(2, 4, 1));
    EXPECT_EQ(bands.front().brush, Color::fromRgb(0, 0, 0));
    EXPECT_EQ(bands.front().rect.left, bounds.left);
    EXPECT_EQ(bands.back().rect.right, bounds.right - 1);
    // The last band stops one step short, at 96 * 47 / 48 = 94, so the end colour itself is not
    // reached.
    EXPECT_EQ(bands.back().brush, Color::fromRgb(94, 188, 47)); // band 47 of 48

    // Close end colours repeat a band's colour: neighbours of one colour share a fill, and
    // every column still shows its own band's colour.
    f.canvas.Clear();
    gutter.SetGutterColor(Color::fromRgb(200, 210, 220));
    gutter.SetGutterColorTo(Color::fromRgb(216, 216, 216));
    gutter.PaintBackground(f.canvas);
    // Over the 48 bands red changes every 3, green every 8 and blue every 12, which leaves 20 runs
    // of one colour. The test asks only for fewer fills than bands.
    EXPECT_LT(f.canvas.Calls(CanvasOp::FillRect).size(), 48u);
    for (int band = 0; band < MemoGutter::kGradientBands; ++band) {
        // The first column of the band. For band 47 that is left + 94, just before the two edge
        // lines, so they do not hide it.
        const int x = bounds.left + 96 * band / MemoGutter::kGradientBands;
        const Color want = Color::fromRgb(200 + 16 * band / 48, 210 + 6 * band / 48,
                                          220 - 4 * band / 48);
        EXPECT_EQ(f.canvas.ColorAt({x, bounds.top + 3}), want) << band;
    }

    // PaintBackground is called directly here, so the record of the last painting has to be
    // cleared by hand.
    f.canvas.Clear();
    gutter.SetGutterColorTo(Color::none());
    gutter.SetGutterColor(Color::system(SystemColor::ButtonFace));
    gutter.PaintBackground(f.canvas);
    const auto fills = f.canvas.Calls(CanvasOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The plain fill leaves out both edge columns, whereas the gradient runs on under the white
    // line.
    EXPECT_EQ(fills[0].rect, (Rect{bounds.left, bounds.top, bounds.right - 2, bounds.bottom}));
    EXPECT_EQ(fills[0].brush, Color::system(SystemColor::ButtonFace));
}

TEST(MemoGutter, RowsReadAddressesWithLineHexInc)
{
    PaintFixture f;
    f.load({"a", "b", "c"});
    f.core.Properties.LineHexInc = 16;
    ASSERT_TRUE(f.paint());
    const std::vector<std::string> want = {"00000000", "00000010", "00000020"};
    for (int row = 0; row < 3; ++row) {
        const auto texts = f.canvas.DrawTexts(want[static_cast<std::size_t>(row)]);
        ASSERT_EQ(texts.size(), 1u) << row;
        EXPECT_EQ(texts[0].rect.top, f.rowTop(row));
        EXPECT_EQ(texts[0].align, TextAlign::Right);
        // The text field is 37 pixels wide, 45 less 8, and right alignment is measured from its
        // end.
        EXPECT_EQ(texts[0].rect.right, texts[0].rect.left + 45 - 8);
    }
    EXPECT_TRUE(f.canvas.DrawTexts("00000030").empty()); // no row past the last line
}

TEST(MemoGutter, EmptyTextStillNumbersItsFirstLine)
{
    PaintFixture f;
    f.core.Lines().Clear();
    // The store really is empty, so the number 1 below belongs to a row without a line behind it.
    ASSERT_EQ(f.core.LineCount(), 0);
    f.core.Properties.Gutter.ShowModified = true;
    f.core.Properties.Gutter.NumberSuffix = ":";
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(f.canvas.DrawTexts("1:").size(), 1u);
    EXPECT_EQ(f.canvas.DrawTexts("2:").size(), 0u);
    // Lime is the colour of an unmodified line, and the empty row shows it too.
    EXPECT_EQ(f.canvas.ColorAt({f.painter.Gutter().Bounds().left + 45 - 3, f.rowTop(0) + 4}),
              colors::lime);
}

TEST(MemoGutter, FoldedRowsAreHandedOverAsVisibleRowsAndNumberedByLine)
{
    PaintFixture f;
    f.core.GetCodeFolding().SetEnabled(true);
    f.useStyler();
    f.load({"void f() {", "  a;", "}", "int z;"});
    f.core.AddFoldRegion(0, 2);
    f.core.SetLineExpanded(0, false);
    std::vector<int> handed;
    f.core.OnGutterDraw = [&](MemoCanvas &canvas, int lineNo, Rect rct) {
        handed.push_back(lineNo);
        f.painter.Gutter().DrawDefaultRow(canvas, lineNo, rct);
    };
    ASSERT_TRUE(f.paint());
    EXPECT_EQ(handed, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.canvas.DrawTexts("1").size(), 1u);
    EXPECT_EQ(f.canvas.DrawTexts("4").size(), 1u); // row 1 is line 3
    EXPECT_TRUE(f.canvas.DrawTexts("2").empty());
}

TEST(MemoGutter, DefaultPainterDrawsMarksAndShiftsPastAMarker)
{
    PaintFixture f;
    f.load({"a", "b", "c"});
    MemoGutter &gutter = f.painter.Gutter();
    gutter.MarkerImages = 40;
    gutter.BookmarkImage = 41;
    f.core.Markers().AddMarker(1, "m", 3);
    f.core.SetBreakpointLine(1, true);
    f.core.SetLineBookmarked(1, true);
    f.core.SetLineModified(2, true);
    f.core.Properties.Gutter.ShowModified = true;
    f.core.Properties.ActiveLine.ShowActiveLineIndicator = true;
    f.core.SetActiveLine(1);
    ASSERT_TRUE(f.paint());

    const int left = gutter.Bounds().left;
    const int top = f.rowTop(1);
    const auto images = f.canvas.Calls(CanvasOp::ListImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].index, 3);
    EXPECT_EQ(images[0].points[0], (Point{left + 1, top + 2}));
    // On a row with a marker the bookmark, the number, the circle and the arrow all start this
    // much further right, clear of the marker's image.
    const int x = left + MemoGutter::kMarkerShift;
    const auto flags = f.canvas.Calls(CanvasOp::Image);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].rect.left, x);
    EXPECT_EQ(f.canvas.DrawTexts("2")[0].rect.left, x);
    EXPECT_EQ(f.canvas.DrawTexts("1")[0].rect.left, left); // no marker, no shift

    const auto circles = f.canvas.Calls(CanvasOp::Ellipse);
    ASSERT_EQ(circles.size(), 1u);
    // The circle is 10 pixels across and ends at x + 12, so the arrow, starting at x + 13, does
    // not touch it.
    EXPECT_EQ(circles[0].rect, (Rect{x + 2, top + 4, x + 12, top + 14}));
    EXPECT_EQ(circles[0].brush, colors::red);
    EXPECT_EQ(circles[0].pen, colors::black);
    const auto arrows = f.canvas.Calls(CanvasOp::Polygon);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].brush, colors::lime);
    EXPECT_EQ(arrows[0].pen, colors::gray);
    EXPECT_EQ(arrows[0].points.front(), (Point{x + 13, top + 7}));
    EXPECT_EQ(arrows[0].points[4], (Point{x + 21, top + 9}));

    const int stripX = left + 45 - 2 - 2;
    EXPECT_EQ(f.canvas.ColorAt({stripX, f.rowTop(2) + 4}), colors::yellow);
    EXPECT_EQ(f.canvas.ColorAt({stripX, f.rowTop(0) + 4}), colors::lime);

    // The first painting recorded an arrow and nothing is cleared here, so the check also relies
    // on paint starting a new record.
    f.core.Properties.ActiveLine.ShowActiveLineIndicator = false;
    ASSERT_TRUE(f.paint());
    EXPECT_TRUE(f.canvas.Calls(CanvasOp::Polygon).empty());
}

} // namespace
} // namespace qvx::test
