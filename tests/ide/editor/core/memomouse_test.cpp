// The editor core's geometry and pointer input on a fake host of 30 rows: the scroll bars,
// the top line, bar scrolling and the wheel, presses, drags and auto-scroll, double clicks,
// links and the cursor, the built-in menu, focus, the theme colours, the bracket timer and
// the message stand-ins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "ui/core/shortcut.h"

namespace qvx::test {
namespace {

// 30 rows of 16 pixels under the text area's top, with the horizontal bar below them.
constexpr int kHeightFor30Rows = 30 * 16 + 18;

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// A core wired to a fake host and fixed metrics, built anew for each test. The constructor body
// runs after the core exists, so the height reaches the core through the host and not through a
// constructor argument.
class Pointer : public ::testing::Test {
protected:
    Pointer() { host.height = kHeightFor30Rows; }
    void setText(const std::vector<std::string> &text) { core.Lines().Assign(text); }
    TextPos caret() const { return {core.CurX(), core.CurY()}; }
    // The middle of a cell's left half, in client pixels.
    Point at(int column, int row) const
    {
        const Rect area = core.GetTextRect();
        return {area.left + column * 8 + 1, area.top + row * 16 + 8};
    }
    // Press and release share one point with no move between them, so nothing here can turn into a
    // drag.
    void click(Point p, int shift = 0)
    {
        core.MouseDown(MouseButton::Left, shift, p.x, p.y);
        core.MouseUp(MouseButton::Left, shift, p.x, p.y);
    }
    // The first move drops the old selection and sets the anchor, the second extends from it. The
    // caret therefore ends at "to".
    void select(TextPos from, TextPos to)
    {
        core.MoveCaret(from.x, from.y, false);
        core.MoveCaret(to.x, to.y, true);
    }

    FakeMemoHost host;
    FixedMetrics metrics;
    // Members are built in the order they are declared, so the core must stay below the host and
    // the metrics it is built from.
    MemoCore core{host, metrics};
};

// ---- scroll bars and the top line ----

TEST_F(Pointer, TheBarsFollowTheTextAndTheRows)
{
    // Ten lines fit in 30 rows, so no vertical bar is needed. The longest line has 6 characters,
    // which gives the horizontal maximum.
    setText(numbered(10));
    ASSERT_EQ(core.VisibleRows(), 30);
    EXPECT_FALSE(host.vertical.visible);
    EXPECT_EQ(core.TopLine(), 0);
    EXPECT_TRUE(host.horizontal.visible) << "shown whenever allowed without wrapping";
    EXPECT_EQ(host.horizontal.max, 6);
    EXPECT_EQ(host.horizontal.page, 0);

    setText(numbered(100));
    EXPECT_TRUE(host.vertical.visible);
    // The last line's index plus half a page less one: 99 + 30 / 2 - 1 = 113. The extra rows let
    // the view go on past the last full page.
    EXPECT_EQ(host.vertical.max, 99 + 14);
    EXPECT_EQ(host.vertical.page, 30);
    EXPECT_EQ(core.VisibleRows(), 30);

    // Collapsing 40 lines takes 40 rows off the range.
    core.GetCodeFolding().SetEnabled(true);
    ASSERT_EQ(core.AddFoldRegion(10, 50), 0);
    core.SetLineExpanded(10, false);
    EXPECT_EQ(host.vertical.max, 59 + 14);

    core.SetScrollBars(ScrollBars::None);
    EXPECT_FALSE(host.vertical.visible);
    EXPECT_FALSE(host.horizontal.visible);
    core.SetScrollBars(ScrollBars::Both);
    core.SetWordWrap(WordWrapMode::ClientWidth);
    core.UpdateScrollBars();
    EXPECT_FALSE(host.horizontal.visible) << "no horizontal bar while wrapping";
}

TEST_F(Pointer, TheTopLineLeavesNoMoreThanHalfAPageBelowTheText)
{
    // A page of 20 rows makes half a page 10, so with 100 lines the highest top line is 100 - 10 =
    // 90.
    host.height = 20 * 16 + 18;
    setText(numbered(100));
    ASSERT_EQ(core.VisibleRows(), 20);
    int fired = 0;
    core.OnTopLeftChanged = [&] { ++fired; };
    struct Case {
        int line;
        int top;
    };
    // The cases run in order on one core, each starting from the top line the one before left. The
    // changes are 0 to 50, to 89, to 90 and back to 0, which makes four events; 500 is clamped to
    // the 90 already set and -1 is ignored.
    for (const Case c : {Case{50, 50}, Case{89, 89}, Case{99, 90}, Case{500, 90}, Case{-1, 90},
                         Case{0, 0}}) {
        core.SetTopLine(c.line);
        EXPECT_EQ(core.TopLine(), c.top) << c.line;
    }
    EXPECT_EQ(fired, 4) << "not for -1 and not when unchanged";
    EXPECT_EQ(host.vertical.position, 0);

    // With folding the half page is counted in rows: 40 hidden lines above.
    core.GetCodeFolding().SetEnabled(true);
    core.AddFoldRegion(10, 50);
    core.SetLineExpanded(10, false);
    core.SetTopLine(99);
    EXPECT_EQ(core.TopLine(), 89) << "the line of row 59 - 10";
    EXPECT_EQ(host.vertical.position, 49);
}

TEST_F(Pointer, TheCaretShowsOnlyWhileItsLineIsInView)
{
    setText(numbered(100));
    core.SetCurY(5);
    // Moving the caret may post updates of its own, so the list is emptied to leave just those
    // caused by scrolling.
    host.postedCaretUpdates.clear();
    core.SetTopLine(40);
    ASSERT_FALSE(host.postedCaretUpdates.empty());
    EXPECT_FALSE(host.postedCaretUpdates.back());
    core.SetTopLine(0);
    EXPECT_TRUE(host.postedCaretUpdates.back());
    core.Properties.HiddenCaret = true;
    core.SetTopLine(2);
    EXPECT_FALSE(host.postedCaretUpdates.back());
}

TEST_F(Pointer, BarsScrollByRowsAndPagesAndClampAtTheLastPage)
{
    setText(numbered(100));
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::LineDown, 0);
    EXPECT_EQ(core.TopLine(), 1);
    // A page is the full 30 rows, with no row of overlap: 1 + 30 = 31.
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::PageDown, 0);
    EXPECT_EQ(core.TopLine(), 31);
    EXPECT_EQ(host.vertical.position, 31);
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::PageUp, 0);
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::LineUp, 0);
    EXPECT_EQ(core.TopLine(), 0);
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::LineUp, 0);
    EXPECT_EQ(core.TopLine(), 0) << "clamped at 0";

    // A bar moved by the view past its last page comes back to it: max - page + 1.
    core.VertBarChanged(500);
    EXPECT_EQ(host.vertical.position, 113 - 30 + 1);
    EXPECT_EQ(core.TopLine(), 84);

    core.ScrollByBar(ScrollBarKind::Horizontal, 3);
    EXPECT_EQ(core.LeftCol(), 3);
    core.ScrollByBar(ScrollBarKind::Horizontal, 100);
    EXPECT_EQ(core.LeftCol(), 7) << "up to the longest line";
    core.ScrollByBar(ScrollBarKind::Horizontal, -100);
    EXPECT_EQ(core.LeftCol(), 0);
}

TEST_F(Pointer, TheThumbShowsARowHintThatTheHandlerMayChange)
{
    setText(numbered(100));
    // The fake starts the test without the focus, so that the request made by the scroll bar can
    // be counted.
    host.focused = false;
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::ThumbTrack, 10);
    EXPECT_EQ(host.focusRequests, 1) << "a bar takes the focus to the control";
    EXPECT_TRUE(host.scrollHints.empty()) << "only with ScrollHint";
    EXPECT_EQ(core.TopLine(), 10);

    core.Properties.ScrollHint = true;
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::ThumbTrack, 20);
    // The handler gets the row counted from 1, as the hint text shows it: position 30 gives "Row :
    // 31" and the handler appends 31. Its string is a reference, so what it appends reaches the
    // host.
    core.OnScrollHint = [](int row, std::string &hint) { hint += " of " + std::to_string(row); };
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::ThumbTrack, 30);
    EXPECT_EQ(host.scrollHints, (std::vector<std::string>{"Row : 21", "Row : 31 of 31"}));
    EXPECT_TRUE(host.scrollHintShown);
    // The position passed with EndScroll is not used for scrolling: it is 0 here, yet the top line
    // stays at 30.
    core.ScrollEvent(ScrollBarKind::Vertical, ScrollCode::EndScroll, 0);
    EXPECT_FALSE(host.scrollHintShown);
    EXPECT_EQ(core.TopLine(), 30);
}

TEST_F(Pointer, TheWheel)
{
    setText(numbered(100));
    core.SetTopLine(3);
    EXPECT_TRUE(core.WheelUp());
    EXPECT_EQ(core.TopLine(), 0) << "within 5 rows: to the top";
    core.SetTopLine(20);
    core.WheelUp();
    EXPECT_EQ(core.TopLine(), 16);
    EXPECT_TRUE(core.WheelDown());
    EXPECT_EQ(core.TopLine(), 20);

    // Down stops where the bar's last page is; past its maximum it does not move at all.
    core.VertBarChanged(84);
    core.WheelDown();
    EXPECT_EQ(core.TopLine(), 84);

    // Up counts rows through the fold map.
    core.GetCodeFolding().SetEnabled(true);
    core.AddFoldRegion(10, 50);
    core.SetLineExpanded(10, false);
    core.SetTopLine(52); // row 12
    core.WheelUp();
    EXPECT_EQ(core.TopLine(), 8);

    setText(numbered(10));
    EXPECT_FALSE(core.WheelDown()) << "no bar: not handled";
    // The two directions differ when the text fits the window: up still reports the wheel as
    // handled, down does not.
    EXPECT_TRUE(core.WheelUp());
    EXPECT_EQ(core.TopLine(), 0);
}

// ---- presses and drags ----

TEST_F(Pointer, AClickPlacesTheCaretAndShiftExtends)
{
    setText(numbered(100));
    const Point p = at(3, 4);
    click(p);
    EXPECT_EQ(caret(), (TextPos{3, 4}));
    EXPECT_FALSE(core.HasSelection());
    // The anchor is the caret left by the plain click, so the selection starts at (3, 4) and its
    // end follows the second click.
    click(at(2, 6), kScShift);
    EXPECT_EQ(core.SelStart(), (TextPos{3, 4}));
    EXPECT_EQ(core.SelEnd(), (TextPos{2, 6}));

    // Outside the text area nothing moves; below the text the caret goes to the last line.
    click({core.GetTextRect().right + 2, p.y});
    EXPECT_EQ(caret(), (TextPos{2, 6}));
    setText(numbered(3));
    // Row 20 is far below the three lines, so the line is clamped to index 2.
    click(at(1, 20));
    EXPECT_EQ(caret().y, 2);
}

TEST_F(Pointer, APressInsideTheSelectionWaitsForADrag)
{
    setText(numbered(100));
    // The point (2, 3) used below lies strictly inside this selection, which is what makes the
    // press wait and not move the caret at once.
    select({0, 2}, {4, 5});
    // Released without moving: the selection collapses at the click point.
    click(at(2, 3));
    EXPECT_FALSE(core.HasSelection());
    EXPECT_EQ(caret(), (TextPos{2, 3}));

    // Two cells away nothing starts, three start the host's drag once.
    for (const int cells : {2, 3}) {
        // The selection is made again on each pass, since the release at the end of the previous
        // one may have dropped it.
        select({0, 2}, {4, 5});
        host.dragStarts = 0;
        const Point down = at(2, 3);
        core.MouseDown(MouseButton::Left, 0, down.x, down.y);
        EXPECT_TRUE(core.DragPending());
        core.MouseMove(kLeftButtonHeld, down.x + cells * 8, down.y);
        // The same move is sent twice to show that a drag already under way is not started again:
        // the count for three cells must be 1, not 2.
        core.MouseMove(kLeftButtonHeld, down.x + cells * 8, down.y);
        EXPECT_EQ(host.dragStarts, cells == 3 ? 1 : 0) << cells;
        EXPECT_EQ(core.SelStart(), (TextPos{0, 2})) << "the selection stays while dragging";
        core.MouseUp(MouseButton::Left, 0, down.x + cells * 8, down.y);
    }

    // The edge of the selection is not inside it.
    select({0, 2}, {4, 5});
    click(at(4, 5));
    EXPECT_FALSE(core.HasSelection());
    EXPECT_EQ(caret(), (TextPos{4, 5}));
}

TEST_F(Pointer, DraggingExtendsTheSelectionAndAutoScrollsBelowTheWindow)
{
    setText(numbered(100));
    const Point down = at(0, 0);
    core.MouseDown(MouseButton::Left, 0, down.x, down.y);
    const Point inside = at(3, 2);
    core.MouseMove(kLeftButtonHeld, inside.x, inside.y); // the first move after a press
    // The first move after a press does not extend the selection, so tests that drag send the same
    // move twice.
    EXPECT_EQ(caret(), (TextPos{0, 0}));
    core.MouseMove(kLeftButtonHeld, inside.x, inside.y);
    EXPECT_EQ(core.SelEnd(), (TextPos{3, 2}));

    const Point below{inside.x, core.GetTextRect().bottom + 20};
    core.MouseMove(kLeftButtonHeld, below.x, below.y);
    ASSERT_TRUE(core.AutoScrolling());
    EXPECT_EQ(host.runningTimers[MemoTimer::AutoScroll], 150);
    for (int tick = 0; tick < 3; ++tick) {
        // The fake reports that the timer was running, and the test then makes the tick call
        // itself with the pointer's position.
        ASSERT_TRUE(host.fire(MemoTimer::AutoScroll));
        core.AutoScrollTick(below.x, below.y);
    }
    EXPECT_EQ(core.SelStart(), (TextPos{0, 0}));
    EXPECT_EQ(core.SelEnd().y, 2 + 9);

    // At the window's edge the target stays one row past it; the view follows.
    for (int tick = 0; tick < 10; ++tick)
        core.AutoScrollTick(below.x, below.y);
    EXPECT_EQ(core.SelEnd().y, 30 + 3);
    EXPECT_EQ(core.TopLine(), 4);

    // Back inside, the tick stops the timer; release ends the selecting.
    core.AutoScrollTick(inside.x, inside.y);
    EXPECT_FALSE(core.AutoScrolling());
    EXPECT_EQ(host.runningTimers.count(MemoTimer::AutoScroll), 0u);
    core.MouseUp(MouseButton::Left, 0, inside.x, inside.y);
    EXPECT_FALSE(core.MouseSelecting());
    EXPECT_TRUE(core.HasSelection());

    // Above the text area the target never goes above line 0, and puts the column at 0.
    core.SetTopLine(0);
    // A plain click first drops the selection left from the drag above, so the press that follows
    // starts a new one and does not wait for a drag of the old text.
    click(at(3, 1));
    core.MouseDown(MouseButton::Left, 0, at(3, 1).x, at(3, 1).y);
    core.MouseMove(kLeftButtonHeld, 60, -30);
    core.MouseMove(kLeftButtonHeld, 60, -30);
    core.AutoScrollTick(60, -30);
    EXPECT_EQ(core.SelEnd(), (TextPos{0, 0}));
}

TEST_F(Pointer, GutterClicksFireTheirEvents)
{
    setText(numbered(100));
    std::vector<std::string> events;
    core.OnGutterClick = [&](int line) { events.push_back("click " + std::to_string(line)); };
    core.OnGutterRightClick = [&](int line) { events.push_back("right " + std::to_string(line)); };
    core.OnGutterDblClick = [&](int line) { events.push_back("double " + std::to_string(line)); };
    const int y = at(0, 7).y;
    core.MouseDown(MouseButton::Right, 0, 10, y);
    core.MouseDown(MouseButton::Left, 0, 10, y);
    core.DoubleClick(10, y);
    core.MouseDown(MouseButton::Right, 0, at(1, 7).x, y); // in the text: nothing
    EXPECT_EQ(events, (std::vector<std::string>{"right 7", "click 7", "double 7"}));

    // Below the last line no event fires.
    setText(numbered(3));
    events.clear();
    // Row 10 is empty with three lines of text, so there is no line number to pass to a handler.
    core.MouseDown(MouseButton::Left, 0, 10, at(0, 10).y);
    EXPECT_TRUE(events.empty());
}

TEST_F(Pointer, TheDefaultGutterClickMovesTheCaretToTheLine)
{
    setText(numbered(100));
    // No gutter handler is set in this test, so the core's own action runs.
    core.MouseDown(MouseButton::Left, 0, 10, at(0, 12).y);
    EXPECT_EQ(core.CurY(), 12);
}

TEST_F(Pointer, AClickInTheFoldColumnTogglesTheRegionAndKeepsTheTopLine)
{
    setText(numbered(100));
    core.GetCodeFolding().SetEnabled(true);
    core.AddFoldRegion(12, 20);
    core.SetTopLine(10);
    const Rect fold = core.GetFoldRect();
    const int y = at(0, 2).y; // line 12
    // The first press collapses the region and the second, at the same point, opens it again. The
    // start line stays visible in both states, so it is still at row 2.
    core.MouseDown(MouseButton::Left, 0, fold.left + 4, y);
    EXPECT_FALSE(core.IsLineExpanded(12));
    EXPECT_EQ(caret(), (TextPos{0, 12}));
    EXPECT_EQ(core.TopLine(), 10);
    core.MouseDown(MouseButton::Left, 0, fold.left + 4, y);
    EXPECT_TRUE(core.IsLineExpanded(12));
}

// Right of a collapsed start line the first five columns pad nothing; further out the line
// is padded up to the click as any line is.
TEST_F(Pointer, AClickRightOfACollapsedStartLinePadsOnlyBeyondFiveColumns)
{
    setText({"{", "  x;", "}", "after"});
    core.GetCodeFolding().SetEnabled(true);
    core.AddFoldRegion(0, 2);
    core.SetLineExpanded(0, false);
    // The line "{" ends at column 1, and column 5 is within five columns of that end, so the caret
    // goes to the end and the text stays as it was.
    click(at(5, 0));
    EXPECT_EQ(caret(), (TextPos{1, 0}));
    EXPECT_EQ(core.Lines().Get(0), "{");
    click(at(8, 0));
    EXPECT_EQ(caret(), (TextPos{8, 0}));
    // Column 8 is beyond the five columns, so seven spaces are added to the one character to make
    // the caret's column exist.
    EXPECT_EQ(core.Lines().Get(0), "{       ");
}

TEST_F(Pointer, DoubleClicksSelectTheWordOrExpandTheRegion)
{
    setText({"alpha beta  gamma", "x", "y", "z"});
    int doubles = 0;
    core.OnDblClick = [&] { ++doubles; };
    // Column 7 is the "e" of "beta", which covers columns 6 to 9.
    const Point p = at(7, 0);
    core.MouseDown(MouseButton::Left, 0, p.x, p.y);
    core.DoubleClick(p.x, p.y);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(core.GetSelText(), "beta");

    // On a delimiter with folding the caret line's region opens.
    core.GetCodeFolding().SetEnabled(true);
    core.AddFoldRegion(0, 2);
    core.SetLineExpanded(0, false);
    const Point gap = at(11, 0);
    core.MouseDown(MouseButton::Left, 0, gap.x, gap.y);
    core.DoubleClick(gap.x, gap.y);
    EXPECT_TRUE(core.IsLineExpanded(0));
    EXPECT_FALSE(core.HasSelection());
}

TEST_F(Pointer, ALinkClickOpensTheUrlOrFiresTheHandler)
{
    setText({"see http://example.org/a, or not", "x"});
    const Point link = at(6, 0);
    click(link);
    // The comma right after the address is not taken as part of it.
    EXPECT_EQ(host.openedUrls, std::vector<std::string>{"http://example.org/a"});
    std::vector<std::string> handled;
    core.OnURLClick = [&](const std::string &url) { handled.push_back(url); };
    // Once a handler is set it replaces the host's opening of the address, so the host's list
    // stays at one entry. The click at column 1 is on plain text and reaches neither.
    click(link);
    click(at(1, 0));
    EXPECT_EQ(handled, std::vector<std::string>{"http://example.org/a"});
    EXPECT_EQ(host.openedUrls.size(), 1u);
    core.Properties.UrlAware = false;
    click(link);
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(Pointer, TheCursorIsAnIBeamOverTextAnArrowElsewhereAndAHandOverLinks)
{
    setText({"go www.example.org now", "x"});
    struct Case {
        Point p;
        MemoCursor cursor;
    };
    // Column 5 of the first line is inside the address, which starts at column 3. The same column
    // on the second line is past its single character, and the empty space there still counts as
    // text.
    for (const Case c : {Case{at(0, 0), MemoCursor::IBeam}, Case{at(5, 0), MemoCursor::HandPoint},
                         Case{{10, 20}, MemoCursor::Arrow}, Case{at(5, 1), MemoCursor::IBeam}}) {
        core.MouseMove(0, c.p.x, c.p.y);
        EXPECT_EQ(host.cursor, c.cursor) << c.p.x << "," << c.p.y;
    }
    core.Properties.UrlAware = false;
    core.MouseMove(0, at(5, 0).x, at(5, 0).y);
    EXPECT_EQ(host.cursor, MemoCursor::IBeam);
    core.SetCursorAt(10, 20);
    EXPECT_EQ(host.cursor, MemoCursor::Arrow);
}

// ---- menu, focus, theme, messages ----

TEST_F(Pointer, TheBuiltInMenu)
{
    setText({"abc", "def"});
    const int x = at(0, 0).x;
    EXPECT_FALSE(core.ContextMenu(x, 0, true)) << "a popup menu of the form wins";
    EXPECT_FALSE(core.ContextMenu(10, 0, false)) << "not over the gutter";

    // Turns a menu into a short string in menu order: "|" for a separator, known by its command 0,
    // "+" for an enabled entry and "-" for a disabled one. "--|++++|+" thus means that undo and
    // redo are off and the rest is on.
    const auto enabled = [&](const std::vector<MenuEntry> &menu) {
        std::string flags;
        for (const MenuEntry &entry : menu)
            flags += entry.command == 0 ? '|' : entry.enabled ? '+' : '-';
        return flags;
    };
    std::optional<std::vector<MenuEntry>> menu = core.ContextMenu(x, 0, false);
    ASSERT_TRUE(menu);
    // Nothing has been edited, selected or copied yet, so Select All is the one command that can
    // run.
    const std::vector<MenuEntry> expected{
        {"Undo", 5, false},        {"Redo", 6, false},         {"", 0, true},
        {"Copy\tCtrl-C", 1, false}, {"Cut\tCtrl-X", 2, false}, {"Paste\tCtrl-V", 3, false},
        {"Delete", 7, false},      {"", 0, true},              {"Select All\tCtrl-A", 4, true}};
    EXPECT_EQ(*menu, expected);

    // Select All must come before Copy, which needs a selection. The copy also fills the
    // clipboard, and that is what enables Paste in the next check.
    core.MenuCommand(4);
    core.MenuCommand(1);
    EXPECT_EQ(host.clipboard, "abc\r\ndef");
    EXPECT_EQ(enabled(*core.ContextMenu(x, 0, false)), "--|++++|+");
    core.MenuCommand(7);
    // Deleting the whole text leaves one empty line, not an empty list.
    EXPECT_EQ(core.Lines().Strings(), std::vector<std::string>{""});
    EXPECT_EQ(enabled(*core.ContextMenu(x, 0, false)), "+-|--+-|+");
    core.MenuCommand(5);
    EXPECT_EQ(core.Lines().Strings(), (std::vector<std::string>{"abc", "def"}));
    core.MenuCommand(99); // ignored
    core.SetReadOnly(true);
    core.MenuCommand(4);
    EXPECT_EQ(enabled(*core.ContextMenu(x, 0, false)), "--|++-+|+") << "read-only";
}

TEST_F(Pointer, FocusToTheOwnScrollBarKeepsTheCaret)
{
    core.FocusLost(true);
    EXPECT_TRUE(host.postedCaretUpdates.empty());
    // The hint timer is started even though the focus goes no further than the control's own bar.
    EXPECT_EQ(host.runningTimers[MemoTimer::Hint], core.Properties.AutoHintParameterDelay);
    core.FocusLost();
    ASSERT_EQ(host.postedCaretUpdates.size(), 1u);
    EXPECT_FALSE(host.postedCaretUpdates.back());
    core.FocusGained();
    EXPECT_TRUE(host.postedCaretUpdates.back());
}

// A theme source whose answer the test can change between calls. An empty name stands for no
// colour scheme.
class Scheme : public ThemeQuery {
public:
    std::optional<std::string> name;
    std::optional<std::string> ColorSchemeName() const override { return name; }
};

TEST_F(Pointer, TheGutterTakesItsColoursFromTheVisualStyle)
{
    const Color face = Color::system(SystemColor::ButtonFace);
    ThemeQuery platform; // this platform has no visual styles
    core.SetThemeQuery(&platform);
    // Turning the setting on applies the colours at once, with no ThemeChanged call. Without a
    // scheme the gutter runs from white to the button face.
    core.SetAutoThemeAdapt(true);
    EXPECT_EQ(core.Properties.Gutter.GutterColor, colors::white);
    EXPECT_EQ(core.Properties.Gutter.GutterColorTo, face);

    Scheme scheme;
    core.SetThemeQuery(&scheme);
    struct Case {
        std::optional<std::string> name;
        // The bytes are blue, green, red from high to low: 0xE0A57D is blue E0, green A5, red 7D.
        std::uint32_t from;
        std::optional<std::uint32_t> to; // nullopt: the button face
    };
    for (const Case &c : {Case{"NormalColor", 0xE0A57D, 0xFCE1CB},
                          Case{"HomeStead", 0x8CC0B1, 0xCFF0EA},
                          Case{"Metallic", 0xB39698, 0xECE2E1},
                          Case{"Royale", 0xFFFFFF, std::nullopt},
                          Case{std::nullopt, 0xFFFFFF, std::nullopt}}) {
        // The core is not told of the new name by this assignment; it asks for it again in
        // ThemeChanged.
        scheme.name = c.name;
        core.ThemeChanged();
        EXPECT_EQ(core.Properties.Gutter.GutterColor, Color::fromBgr(c.from));
        EXPECT_EQ(core.Properties.Gutter.GutterColorTo, c.to ? Color::fromBgr(*c.to) : face);
    }
    scheme.name = "HomeStead";
    core.Loaded();
    EXPECT_EQ(core.Properties.Gutter.GutterColor, Color::fromBgr(0x8CC0B1)) << "applied on loading";
    core.Properties.AutoThemeAdapt = false;
    scheme.name = "Metallic";
    core.ThemeChanged();
    EXPECT_EQ(core.Properties.Gutter.GutterColor, Color::fromBgr(0x8CC0B1))
        << "only while adapting";
}

TEST_F(Pointer, TheMessageStandInsAndTheVersion)
{
    setText({"abc", "def"});
    select({1, 0}, {2, 1});
    int start = -1;
    int end = -1;
    core.getSel(&start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1 + 6);
    // Either pointer may be null, alone or together with the other; the caller then gets just the
    // value it asked for.
    core.getSel(nullptr, &end);
    core.getSel(&start, nullptr);
    core.getSel(nullptr, nullptr);
    core.copy();
    EXPECT_EQ(host.clipboard, "bc\r\nde");
    core.cut();
    EXPECT_EQ(core.Lines().Strings(), std::vector<std::string>{"af"});
    // The cut leaves the caret between "a" and "f", so pasting there restores both lines.
    core.paste();
    EXPECT_EQ(core.Lines().Strings(), (std::vector<std::string>{"abc", "def"}));

    EXPECT_EQ(core.GetVersionNr(), 0x02000000u);
    EXPECT_EQ(core.Version(), "2.0.0.0");
    core.SetVersion("9.9");
    EXPECT_EQ(core.Version(), "2.0.0.0");
    EXPECT_EQ(core.GetVersionString(), "2.0.0.0 Mar, 2006");

    host.postedCaretUpdates.clear();
    core.KeyUp(65, 0);
    EXPECT_EQ(host.postedCaretUpdates, std::vector<bool>{true});
    core.Properties.HiddenCaret = true;
    core.KeyUp(65, 0);
    // With the caret hidden, a key release posts nothing at all, unlike SetTopLine, which posts
    // false.
    EXPECT_EQ(host.postedCaretUpdates.size(), 1u);
}

// ---- the bracket timer ----

TEST_F(Pointer, TheBracketTimerHighlightsThePairAtTheCaret)
{
    setText({"f(a[1],", "  b)", "\"(\""});
    core.MoveCaret(1, 0, false);
    EXPECT_EQ(core.GetBracketHighlight(0).line, -1) << "cleared by every caret move";
    EXPECT_EQ(host.runningTimers[MemoTimer::Bracket], 100);
    ASSERT_TRUE(host.fire(MemoTimer::Bracket));
    core.BracketTimerFired();
    EXPECT_EQ(core.GetBracketHighlight(0), (BracketHighlight{0, 1, 1}));
    EXPECT_EQ(core.GetBracketHighlight(1), (BracketHighlight{1, 3, 1}));

    core.MoveCaret(1, 2, false); // inside a string
    EXPECT_EQ(core.GetBracketHighlight(1).line, -1);
    core.BracketTimerFired();
    EXPECT_EQ(core.GetBracketHighlight(0).line, -1);

    core.MoveCaret(6, 0, false); // just after "]"
    core.Properties.BlockShow = false;
    core.BracketTimerFired();
    EXPECT_EQ(core.GetBracketHighlight(0).line, -1);
    core.Properties.BlockShow = true;
    core.BracketTimerFired();
    // The caret is beside the "]" at column 5, yet slot 0 holds the "[" at column 3: the opening
    // bracket comes first whichever side the caret is on.
    EXPECT_EQ(core.GetBracketHighlight(0), (BracketHighlight{0, 3, 1}));
}

TEST_F(Pointer, TheBracketSearchWaitsWhileTheSelectionAutoScrolls)
{
    setText(numbered(100));
    core.Lines().Put(0, "(x)");
    const Point down = at(1, 0);
    core.MouseDown(MouseButton::Left, 0, down.x, down.y);
    const int below = core.GetTextRect().bottom + 5;
    core.MouseMove(kLeftButtonHeld, down.x, below);
    core.MouseMove(kLeftButtonHeld, down.x, below);
    ASSERT_TRUE(core.AutoScrolling());
    // This puts the caret right before "(", where the timer would normally find the pair, so the
    // missing highlight is due to the auto-scroll still running.
    core.MoveCaret(0, 0, true);
    core.BracketTimerFired();
    EXPECT_EQ(core.GetBracketHighlight(0).line, -1);
}

} // namespace
} // namespace qvx::test
