// The editor core on a fake host: initial state and presets, caret and selection rules,
// offsets, hit tests, read-only, UTF-8 columns, marks and bookmarks, refresh batching, the
// source swap and what a caret move may cost.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memoerror.h"
#include "ide/editor/core/undosteps.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

class Core : public ::testing::Test {
protected:
    void setText(const std::vector<std::string> &text) { core.Lines().Assign(text); }
    std::vector<std::string> text() { return core.ActiveLines().Strings(); }
    TextPos caret() const { return {core.CurX(), core.CurY()}; }
    // A point in the text area: the cell's left edge plus dx, in the row's middle.
    Point at(int cellColumn, int row, int dx = 1) const
    {
        // Asks for the text area at call time, because the gutter, folding and the scroll bars
        // move its edges. The row's middle, 8 pixels down, keeps the point off the border between
        // two rows.
        const Rect area = core.GetTextRect();
        return {area.left + cellColumn * 8 + dx, area.top + row * 16 + 8};
    }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
};

TEST_F(Core, ANewCoreHoldsOneEmptyLineAndTheInitialProperties)
{
    EXPECT_EQ(text(), std::vector<std::string>{""});
    EXPECT_EQ(caret(), (TextPos{0, 0}));
    EXPECT_EQ(core.GetSelStart(), 0);
    EXPECT_EQ(core.GetSelText(), "");
    EXPECT_EQ(core.Cell().width, 8);
    EXPECT_EQ(core.Cell().height, 16);
    const MemoProperties &p = core.Properties;
    EXPECT_FALSE(p.AutoCorrect.Active);
    EXPECT_TRUE(p.AutoExpand);
    EXPECT_TRUE(p.AutoIndent);
    EXPECT_EQ(p.AutoHintParameterDelay, 2500);
    // The number is in blue, green, red order from the high byte down, so 0xFFFF00 is full blue
    // and green, 255 is red and 0x800000 is a half-bright blue.
    EXPECT_EQ(p.BlockColor, Color::fromBgr(0xFFFF00));
    EXPECT_TRUE(p.BlockLineColor.isNone());
    EXPECT_EQ(p.BreakpointColor, Color::fromBgr(255));
    EXPECT_EQ(p.RightMargin, 80);
    EXPECT_EQ(p.SelBkColor, Color::fromBgr(0x800000));
    EXPECT_FALSE(p.TrimTrailingSpaces);
    EXPECT_TRUE(p.UrlAware);
    EXPECT_FALSE(p.keepTabs);
    EXPECT_EQ(core.TabSize(), 4);
    EXPECT_EQ(core.UndoLimit(), 100);
    EXPECT_EQ(core.GetScrollBars(), ScrollBars::Both);
    EXPECT_FALSE(core.GetCodeFolding().Enabled());
    EXPECT_FALSE(core.GetReadOnly());
    EXPECT_EQ(core.Font().Name, "COURIER NEW");
    EXPECT_EQ(core.ActiveLine(), -1);
    EXPECT_EQ(core.SyntaxStyles(), nullptr);
}

TEST_F(Core, ThePresetsOfTheTwoEditorWindows)
{
    CStyler styler;
    // The preset must work against the initial values: AutoExpand starts out true and is turned
    // off here, and TrimTrailingSpaces starts out false and is turned on.
    ApplyMainEditorPreset(core, &styler);
    EXPECT_TRUE(core.Properties.AutoCorrect.Active);
    EXPECT_FALSE(core.Properties.AutoExpand);
    EXPECT_TRUE(core.Properties.TrimTrailingSpaces);
    EXPECT_TRUE(core.Properties.ActiveLine.ShowActiveLine);
    EXPECT_TRUE(core.Properties.ActiveLine.ActiveLineAtCursor);
    EXPECT_TRUE(core.GetCodeFolding().Enabled());
    EXPECT_EQ(core.Properties.Gutter.GutterWidth, 60);
    EXPECT_EQ(core.SyntaxStyles(), &styler);

    // The second core gets its own host, since a fake host records bars, timers and the caret for
    // a single control.
    FakeMemoHost otherHost;
    MemoCore floating(otherHost, metrics);
    ApplyFloatingEditorPreset(floating);
    EXPECT_TRUE(floating.Properties.AutoExpand);
    EXPECT_FALSE(floating.Properties.TrimTrailingSpaces);
    EXPECT_FALSE(floating.Properties.ActiveLine.ShowActiveLine);
    EXPECT_FALSE(floating.Properties.ActiveLine.ActiveLineAtCursor);
    EXPECT_TRUE(floating.Properties.UrlAware);
    EXPECT_EQ(floating.SyntaxStyles(), nullptr);
    // The styler is local to this test, while the core belongs to the fixture and lives longer. It
    // has to be taken off before the styler goes out of scope.
    core.SetSyntaxStyles(nullptr);
}

TEST_F(Core, TheFontRuleReplacesAProportionalFace)
{
    const ProportionalMetrics proportional;
    EXPECT_TRUE(IsProportional(proportional));
    // The metrics decide and not the name: a proportional face gives way to the fallback, and a
    // fixed-pitch one is kept whatever the fallback is.
    EXPECT_EQ(ChooseTextFace("Arial", proportional, "Monospace"), "Monospace");
    EXPECT_EQ(ChooseTextFace("Courier New", metrics, "Monospace"), "Courier New");
    core.SetFont({"Monospace", -13, colors::black, {}}, proportional);
    EXPECT_EQ(core.Cell().width, 11) << "the cell is the extent of W";
    EXPECT_EQ(core.Cell().height, 15);
}

// The limit is kept within 1 to 100, so 0 cannot turn undo off and 500 comes out as 100.
TEST_F(Core, UndoLimitIsClamped)
{
    core.SetUndoLimit(0);
    EXPECT_EQ(core.UndoLimit(), 1);
    core.SetUndoLimit(500);
    EXPECT_EQ(core.UndoLimit(), 100);
}

// ---- caret ----

struct CaretRow {
    // Also becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char *name;
    std::vector<std::string> text;
    std::function<void(MemoCore &)> setup;
    std::function<void(MemoCore &)> act;
    TextPos caret;
    std::vector<std::string> after; // empty: the text stays
};

// The test library finds this overload by the row's type and uses it in messages. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const CaretRow &row, std::ostream *out)
{
    *out << row.name;
}

const auto noSetup = [](MemoCore &) {};

// In the UTF-8 rows "a" is byte 0, the next character bytes 1 and 2, the third bytes 3 to 5, and
// "b" byte 6. Column 2 thus snaps back to 1 and column 5 to 3. The literal is split before "b"
// because that letter would be read as another hex digit of the escape. A column of -1 goes to the
// end of the line above, (3, 2) after "ccc", or to column 0 on the first line.
const CaretRow kCaretRows[] = {
    {"AutoExpandPadsTheLine", {"ab"}, noSetup, [](MemoCore &m) { m.SetCurX(10); }, {10, 0},
     {"ab        "}},
    {"WithoutAutoExpandTheCaretStopsAtTheEnd", {"ab"},
     [](MemoCore &m) { m.Properties.AutoExpand = false; }, [](MemoCore &m) { m.SetCurX(10); },
     {2, 0}, {}},
    {"NegativeColumnGoesToThePreviousLineEnd", {"a", "bb", "ccc", "d"},
     [](MemoCore &m) { m.SetCurY(3); }, [](MemoCore &m) { m.SetCurX(-1); }, {3, 2}, {}},
    {"NegativeColumnOnLineZero", {"abc"}, [](MemoCore &m) { m.SetCurX(2); },
     [](MemoCore &m) { m.SetCurX(-1); }, {0, 0}, {}},
    {"LinePastTheEndIsTheLast", std::vector<std::string>(10, "x"), noSetup,
     [](MemoCore &m) { m.SetCurY(500); }, {0, 9}, {}},
    {"TrailingBlanksAreCutOnLeaving", {"x  ", "y"},
     [](MemoCore &m) { m.Properties.TrimTrailingSpaces = true; },
     [](MemoCore &m) { m.SetCurY(1); }, {0, 1}, {"x", "y"}},
    {"AWrappedLineIsNotTrimmed", {"x  ", "y"},
     [](MemoCore &m) {
         m.Properties.TrimTrailingSpaces = true;
         m.ActiveLines().CreateLineProp(1)->wrapContinuation = true;
     },
     [](MemoCore &m) { m.SetCurY(1); }, {0, 1}, {}},
    {"AutoExpandPadsTheNewLineToo", {"abcdef", "x"}, [](MemoCore &m) { m.SetCurX(5); },
     [](MemoCore &m) { m.SetCurY(1); }, {5, 1}, {"abcdef", "x    "}},
    {"AColumnInsideAUtf8SequenceSnapsBack", {"a\xC3\xA9\xE2\x82\xAC" "b"}, noSetup,
     [](MemoCore &m) { m.SetCurX(2); }, {1, 0}, {}},
    {"SnapsInsideTheThreeByteSequence", {"a\xC3\xA9\xE2\x82\xAC" "b"}, noSetup,
     [](MemoCore &m) { m.SetCurX(5); }, {3, 0}, {}},
};

class CaretRules : public Core, public ::testing::WithParamInterface<CaretRow> {};

TEST_P(CaretRules, MoveTheCaret)
{
    const CaretRow &row = GetParam();
    // The order matters: the text comes before the setup, because some setups place the caret or
    // mark a line, and the setup comes before the move under test.
    setText(row.text);
    row.setup(core);
    row.act(core);
    EXPECT_EQ(caret(), row.caret);
    // The text is compared in rows without an expected change too, so padding or trimming where
    // none is due fails the row.
    EXPECT_EQ(text(), row.after.empty() ? row.text : row.after);
}

INSTANTIATE_TEST_SUITE_P(Rows, CaretRules, ::testing::ValuesIn(kCaretRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Assigning the lines under TrimTrailingSpaces cuts trailing blanks only: a TAB or a control
// byte at a line's end is text and stays.
TEST_F(Core, AssignedLinesLoseOnlyTheirTrailingBlanks)
{
    // Both properties act while the lines are assigned, so they are set first. Trimming "c \t "
    // removes the last blank and stops at the TAB, which leaves the blank in front of the TAB
    // alone. A line of blanks becomes empty but is not removed.
    core.Properties.TrimTrailingSpaces = true;
    core.Properties.keepTabs = true;
    setText({"a  ", "b\t", "c \t ", "d\x01 ", "   "});
    EXPECT_EQ(text(), (std::vector<std::string>{"a", "b\t", "c \t", "d\x01", ""}));
}

TEST_F(Core, CaretEvents)
{
    setText({"abc", "def", "ghi"});
    core.Properties.ActiveLine.ActiveLineAtCursor = true;
    std::vector<std::string> events;
    core.OnStatusChange = [&] { events.push_back("status"); };
    core.OnCursorChange = [&] { events.push_back("cursor"); };
    core.OnColumnChange = [&](int x) { events.push_back("column " + std::to_string(x)); };
    core.OnActiveLineChange = [&](int y) { events.push_back("line " + std::to_string(y)); };

    // The caret of a new core is already at column 0.
    core.SetCurX(0);
    EXPECT_TRUE(events.empty()) << "the same column fires nothing";
    core.SetCurX(2);
    EXPECT_EQ(events, (std::vector<std::string>{"status", "cursor", "column 2"}));
    events.clear();
    core.SetCurY(1);
    // Moving down keeps column 2, so no column event comes. The active line follows the caret and
    // reports its change last.
    EXPECT_EQ(events, (std::vector<std::string>{"status", "cursor", "line 1"}));
    EXPECT_EQ(core.ActiveLine(), 1);
    // Two starts for the two real moves; the request for the same column started nothing.
    EXPECT_EQ(host.timerStarts[MemoTimer::Bracket], 2) << "each move restarts the bracket timer";
    EXPECT_EQ(host.runningTimers[MemoTimer::Bracket], 100);
}

// An edit that moves the caret to another line takes the active line along; at the bottom of
// the view the text scrolls by the one line, as for a caret move.
TEST_F(Core, TheActiveLineFollowsACaretAnEditMoved)
{
    std::vector<std::string> text;
    for (int i = 0; i < 100; ++i)
        text.push_back("line " + std::to_string(i));
    setText(text);
    core.Properties.ActiveLine.ShowActiveLine = true;
    core.Properties.ActiveLine.ActiveLineAtCursor = true;
    // The last row in view, so the next line down is the first one that needs scrolling.
    const int bottom = core.VisibleRows() - 1;
    core.SetCurY(bottom);
    ASSERT_EQ(core.ActiveLine(), bottom);
    ASSERT_EQ(core.TopLine(), 0);
    std::vector<int> heard;
    core.OnActiveLineChange = [&](int line) { heard.push_back(line); };
    core.SetCurX(6);
    // Splitting the line puts the caret one row below the view. The active line must follow
    // without being centred, as SetActiveLine would do for a line out of view, so the top line
    // goes from 0 to 1 and the change is reported once.
    core.NewLine();
    EXPECT_EQ(core.CurY(), bottom + 1);
    EXPECT_EQ(core.ActiveLine(), bottom + 1);
    EXPECT_EQ(heard, std::vector<int>{bottom + 1});
    EXPECT_EQ(core.TopLine(), 1) << "the view jumped";
    core.Undo();
    EXPECT_EQ(core.ActiveLine(), core.CurY());
}

TEST_F(Core, TheCaretUpdateMovesTheCaretOncePerBurst)
{
    setText({"abc", "def"});
    core.FocusGained();
    // Works off the updates posted by the text and the focus, so that what is counted below comes
    // from the three moves. It also leaves the caret shown, which is why the next update has a
    // move but no show.
    ASSERT_TRUE(host.drainCaretUpdates(core));
    core.SetCurX(1);
    core.SetCurX(2);
    core.SetCurY(1);
    EXPECT_EQ(host.postedCaretUpdates.size(), 3u);
    // Three updates are posted, but the first one handled takes the caret to its final place. The
    // second finds nothing left to do, which is what keeps a burst from moving the caret more than
    // once.
    const CaretUpdate update = core.UpdateCaret(true);
    EXPECT_TRUE(update.move);
    EXPECT_FALSE(update.show) << "shown already";
    const Rect area = core.GetTextRect();
    EXPECT_EQ(update.position, (Point{area.left + 2 * 8, area.top + 16 + 2}));
    EXPECT_EQ(host.flushes, 2) << "a paint pending is flushed before the caret moves";
    const CaretUpdate again = core.UpdateCaret(true);
    EXPECT_FALSE(again.move || again.show || again.hide) << "nothing changed since";
    host.focused = false;
    core.SetCurX(0);
    EXPECT_TRUE(core.UpdateCaret(true).hide) << "no focus, no caret";
}

// ---- selection and offsets ----

TEST_F(Core, ShiftMovesGrowTheSelectionAndAPlainMoveCollapsesIt)
{
    setText({"abcdefgh"});
    core.MoveCaret(2, 0, false);
    // The anchor stays at column 2 while the caret goes on to 5, so the selection grows to three
    // characters and does not restart at each step.
    for (int column = 3; column <= 5; ++column)
        core.MoveCaret(column, 0, true);
    EXPECT_EQ(core.GetSelText(), "cde");
    EXPECT_EQ(core.GetSelStart(), 2);
    EXPECT_EQ(core.GetSelLength(), 3);
    core.MoveCaret(6, 0, false);
    EXPECT_FALSE(core.HasSelection());
    // A plain move also brings the collapsed selection point to the caret, unlike the bare SetCurX
    // tested below.
    EXPECT_EQ(core.SelStart(), (TextPos{6, 0}));
}

TEST_F(Core, SelectionTextAndOffsets)
{
    setText({"ab", "cd"});
    core.MoveCaret(1, 0, false);
    core.MoveCaret(1, 1, true);
    EXPECT_EQ(core.GetSelText(), "b\r\nc");

    setText({"ab", "", "cd"});
    EXPECT_EQ(core.PosToCharIndex(1, 2), 7);
    EXPECT_EQ(core.CharIndexToPos(7), (TextPos{1, 2}));
    EXPECT_EQ(core.CharIndexToPos(100), (TextPos{0, 0})) << "past the end";
    EXPECT_EQ(core.PosToCharIndex(9, 0), 2) << "the column is clamped to the line";

    core.SelectAll();
    EXPECT_EQ(core.GetSelText(), "ab\r\n\r\ncd");
    EXPECT_EQ(core.GetSelLength(), 8);
}

TEST_F(Core, ABareSetCurXLeavesTheCollapsedSelectionPoint)
{
    setText({"abcdef"});
    core.MoveCaret(2, 0, false);
    core.SetCurX(5);
    // Offsets read through GetSelStart can therefore differ from the caret: the selection point
    // stays at 2 while the caret is at 5.
    EXPECT_EQ(core.GetSelStart(), 2);
    EXPECT_FALSE(core.HasSelection());
}

TEST_F(Core, SetSelStartAndLengthByOffsets)
{
    setText({"abc", "def"});
    // "abc" and its break take offsets 0 to 4, so 5 is the start of "def". Setting the start again
    // keeps the length of 2, which selects "bc" from offset 1.
    core.SetSelStart(5);
    core.SetSelLength(2);
    EXPECT_EQ(core.GetSelText(), "de");
    EXPECT_EQ(caret(), (TextPos{0, 0})) << "neither moves the caret";
    core.SetSelStart(1);
    EXPECT_EQ(core.GetSelText(), "bc") << "the length is kept";
}

// Line 1 continues line 0 after a wrap: its break counts nothing, for every offset alike.
TEST_F(Core, UnderWordWrapEveryOffsetFollowsOneRule)
{
    setText({"abc", "def", "gh"});
    core.ActiveLines().CreateLineProp(1)->wrapContinuation = true;
    core.MoveCaret(1, 1, false);
    core.MoveCaret(1, 2, true);
    EXPECT_EQ(core.GetSelText(), "ef\r\ng");
    EXPECT_EQ(core.GetSelStart(), 4);
    EXPECT_EQ(core.PosToCharIndex(1, 1), 4);
    const std::string selected = core.GetSelText();
    // Writes back the offset just read. Reading and setting must count wrapped breaks alike, or
    // this round trip would shift the selection.
    core.SetSelStart(core.GetSelStart());
    EXPECT_EQ(core.GetSelText(), selected) << "the selection stays where it was";
    EXPECT_EQ(core.SelStart(), (TextPos{1, 1}));
}

TEST_F(Core, CopyPutsTheSelectionOnTheClipboard)
{
    setText({"hello"});
    // Old contents make it visible that copying without a selection really replaces the clipboard
    // and does not leave it alone.
    host.clipboard = "old";
    core.CopyToClipboard();
    EXPECT_EQ(host.clipboard, "") << "an empty selection copies an empty text";
    core.MoveCaret(4, 0, true);
    core.CopyToClipboard();
    EXPECT_EQ(host.clipboard, "hell");
}

// ---- coordinates ----

TEST_F(Core, TheTextAreaAndItsCells)
{
    const Rect area = core.GetTextRect();
    EXPECT_EQ(area.left, 45 + 2 + 2 - 1) << "gutter, margins, flat border";
    EXPECT_EQ(area.top, 1);
    EXPECT_EQ(area.right, 800 - 2 + 1);
    EXPECT_EQ(core.GetFoldRect(), Rect{});
    // Folding adds a 16-pixel strip that pushes the text to the right by the same amount. It is
    // turned off again so that the widths below match the area measured at the start.
    core.GetCodeFolding().SetEnabled(true);
    EXPECT_EQ(core.GetTextRect().left, area.left + 16);
    EXPECT_EQ(core.GetFoldRect().Width(), 16);
    core.GetCodeFolding().SetEnabled(false);

    // The horizontal bar is up now that the bars were updated.
    ASSERT_TRUE(host.horizontal.visible);
    EXPECT_EQ(core.GetTextRect().bottom, area.bottom - 16);
    EXPECT_EQ(core.GetVisibleExtent(0), (area.Width()) / 8);
    // The area was measured before the horizontal bar appeared, so the 16 pixels of the bar come
    // off its height here, while its width still holds.
    EXPECT_EQ(core.GetVisibleExtent(1), (area.Height() - 16) / 16);
    EXPECT_EQ(core.GetVisibleExtent(3), core.VisibleRows() - 1);
    EXPECT_EQ(core.GetVisibleExtent(7), 0);
    // Column 2 starts 16 pixels in, and row 1 starts 17 down, one more than the row height. The
    // cell itself is 8 by 16.
    EXPECT_EQ(core.CellRect(2, 1), (Rect{area.left + 16, area.top + 17, area.left + 24, area.top + 33}));
    EXPECT_EQ(core.LineRect(0).top, area.top);
}

TEST_F(Core, HitTests)
{
    setText({"abcd", "", "xy"});
    EXPECT_EQ(core.PointToCell(at(1, 0, 2).x, at(1, 0).y), (TextPos{1, 0})) << "left half";
    EXPECT_EQ(core.PointToCell(at(1, 0, 5).x, at(1, 0).y), (TextPos{2, 0}))
        << "a right-half click gives the next column";
    EXPECT_EQ(core.PointToCell(at(7, 0, 5).x, at(7, 0).y), (TextPos{8, 0})) << "past the end";
    EXPECT_EQ(core.PointToCell(at(3, 1, 5).x, at(3, 1).y), (TextPos{4, 1})) << "empty line";
    // PointToLineCol names the cell under the point: 5 pixels into cell 1 is still column 1.
    // PointToCell gives the nearest caret position, which for the same offset is column 2. Neither
    // limits the column to the line's length.
    EXPECT_EQ(core.PointToLineCol(at(1, 2, 5).x, at(1, 2).y), (TextPos{1, 2}));
    EXPECT_EQ(core.PointToLineCol(at(6, 0, 1).x, at(6, 0).y), (TextPos{6, 0}));
}

TEST_F(Core, AZeroCellAnswersTheFixedPoints)
{
    // With a font that measures 0 by 0 there is no cell size to divide by, so both functions have
    // to answer before that. Their answers differ, (1, 1) and (0, 0), and callers may see either.
    struct NoMetrics : FontMetrics {
        TextExtent Extent(std::string_view) const override { return {}; }
        bool FixedPitch() const override { return true; }
    } none;
    MemoCore unmeasured(host, none);
    EXPECT_EQ(unmeasured.PointToLineCol(100, 100), (TextPos{1, 1}));
    EXPECT_EQ(unmeasured.PointToCell(100, 100), (TextPos{0, 0}));
}

TEST_F(Core, Utf8CharactersAreOneCellEach)
{
    // Character lengths of 1, 2, 3 and 1 bytes put the stops at 1, 3, 6 and 7. Caret columns are
    // byte offsets, while display columns count cells, so byte 6 is cell 3.
    const std::string line = "a\xC3\xA9\xE2\x82\xAC" "b"; // a, e-acute, euro sign, b
    core.Properties.keepTabs = true;
    setText({line, "\tx"});
    std::vector<int> stops;
    for (int column = 0; column < int(line.size());) {
        column = NextCharColumn(line, column);
        stops.push_back(column);
    }
    EXPECT_EQ(stops, (std::vector<int>{1, 3, 6, 7}));
    EXPECT_EQ(PrevCharColumn(line, 6), 3);
    EXPECT_EQ(core.CharToDisplayCol(6, 0), 3);
    EXPECT_EQ(core.DisplayToCharCol(2, 0), 3);
    // Cell 2 holds the three-byte character at bytes 3 to 5. A click in its left half gives 3 and
    // one in its right half gives 6, so a click cannot put the caret inside the sequence.
    EXPECT_EQ(core.PointToCell(at(2, 0, 1).x, at(2, 0).y).x, 3) << "a click in cell 2";
    EXPECT_EQ(core.PointToCell(at(2, 0, 6).x, at(2, 0).y).x, 6);
    EXPECT_EQ(CharStart("\xE2\x82", 1), 1) << "a cut sequence is single bytes";
    EXPECT_EQ(core.CharToDisplayCol(1, 1), 4) << "a TAB advances to the next stop";
    // Display column 2 lies within the TAB, which spans cells 0 to 3, and maps to the column after
    // it.
    EXPECT_EQ(core.DisplayToCharCol(2, 1), 1);
}

TEST_F(Core, MakeCaretVisibleScrollsOrUnderStrictMovesTheCaret)
{
    setText(std::vector<std::string>(200, "x"));
    const int rows = core.VisibleRows();
    core.SetCurY(100);
    EXPECT_EQ(core.TopLine(), 100 - rows + 1);
    core.SetCurY(10);
    EXPECT_EQ(core.TopLine(), 10);

    core.SetScrollBars(ScrollBars::None);
    core.Properties.Scrolling = ScrollMode::Strict;
    const int barlessRows = core.VisibleRows(); // the horizontal bar went
    EXPECT_EQ(barlessRows, rows + 1);
    core.SetCurY(150);
    EXPECT_EQ(core.TopLine(), 10) << "no scrolling";
    EXPECT_EQ(core.CurY(), 10 + barlessRows - 1) << "the caret stops on the last visible line";
    core.SetCurX(500);
    EXPECT_EQ(core.LeftCol(), 0);
    EXPECT_EQ(core.CurX(), core.VisibleColumns() - 1);
}

// ---- read-only ----

struct ChangingOp {
    const char *name;
    std::function<void(MemoCore &)> run;
};

void PrintTo(const ChangingOp &op, std::ostream *out)
{
    *out << op.name;
}

// The edits go through UndoControl, the interface undo steps replay on, so read-only has to hold
// below the keyboard handling. The padding row checks that a caret move past the line's end does
// not add blanks either.
const ChangingOp kChangingOps[] = {
    {"TypeChar", [](MemoCore &m) { m.UndoControl().TypeChar('z'); }},
    {"NewLine", [](MemoCore &m) { m.UndoControl().NewLine(); }},
    {"Backspace", [](MemoCore &m) { m.UndoControl().Backspace(); }},
    {"DeleteChar", [](MemoCore &m) { m.UndoControl().DeleteChar(); }},
    {"DoInsertText", [](MemoCore &m) { m.UndoControl().DoInsertText("q\r\nr"); }},
    {"DeleteSelection", [](MemoCore &m) { m.UndoControl().DeleteSelection(true); }},
    {"IndentLines", [](MemoCore &m) { m.UndoControl().IndentLines(0, 1, 2); }},
    {"Unindent", [](MemoCore &m) { m.UndoControl().IndentLines(0, 1, -2); }},
    {"DeleteCaretLine", [](MemoCore &m) { m.UndoControl().DeleteCaretLine(); }},
    {"InsertLine", [](MemoCore &m) { m.UndoControl().InsertLine(1, "new"); }},
    {"PaddingPastTheEnd", [](MemoCore &m) { m.SetCurX(40); }},
    {"TrimOnLeaving",
     [](MemoCore &m) {
         m.Properties.TrimTrailingSpaces = true;
         m.SetCurY(1);
     }},
};

class ReadOnly : public Core, public ::testing::WithParamInterface<ChangingOp> {};

TEST_P(ReadOnly, ChangesNothingWhileCaretAndCopyWork)
{
    const std::vector<std::string> before{"  one  ", "  two", "three"};
    setText(before);
    core.MoveCaret(4, 0, false);
    // The selection spans the first two lines and is made before read-only is set, so deleting it
    // or typing over it would have a visible effect. The leading blanks on both lines give
    // unindenting something to remove.
    core.MoveCaret(2, 1, true);
    core.SetReadOnly(true);
    GetParam().run(core);
    EXPECT_EQ(text(), before);
    core.MoveCaret(3, 2, false);
    core.MoveCaret(5, 2, true);
    EXPECT_EQ(caret(), (TextPos{5, 2}));
    core.CopyToClipboard();
    EXPECT_EQ(host.clipboard, "ee");
}

INSTANTIATE_TEST_SUITE_P(Ops, ReadOnly, ::testing::ValuesIn(kChangingOps),
                         [](const auto &op) { return std::string(op.param.name); });

TEST_F(Core, ThePlainEditsUndoStepsReplayThrough)
{
    setText({"abc", "def"});
    UndoTarget &edit = core.UndoControl();
    core.MoveCaret(1, 0, false);
    edit.TypeChar('x');
    EXPECT_EQ(text(), (std::vector<std::string>{"axbc", "def"}));
    edit.NewLine();
    EXPECT_EQ(text(), (std::vector<std::string>{"ax", "bc", "def"}));
    EXPECT_EQ(caret(), (TextPos{0, 1}));
    // At column 0 Backspace joins the line to the one above, which takes back the NewLine.
    // DeleteChar at the end of a line below joins the next line in the same way.
    edit.Backspace();
    EXPECT_EQ(text(), (std::vector<std::string>{"axbc", "def"}));
    core.MoveCaret(4, 0, false);
    edit.DeleteChar();
    EXPECT_EQ(text(), (std::vector<std::string>{"axbcdef"}));
    // Selects "xb". Inserting replaces it: the part before, "a", takes the first inserted line,
    // and the last inserted line takes the rest, "cdef". The caret ends behind the "2".
    edit.SelectRange({1, 0}, {3, 0});
    edit.DoInsertText("1\r\n2");
    EXPECT_EQ(text(), (std::vector<std::string>{"a1", "2cdef"}));
    EXPECT_EQ(caret(), (TextPos{1, 1}));
    edit.DeleteCaretLine();
    EXPECT_EQ(text(), (std::vector<std::string>{"a1"}));
    edit.DeleteCaretLine();
    EXPECT_EQ(text(), (std::vector<std::string>{""})) << "the only line is emptied";
}

// ---- marks, bookmarks, active line, refresh ----

TEST_F(Core, Bookmarks)
{
    setText(std::vector<std::string>(20, "x"));
    EXPECT_EQ(core.GetBookmark(3), -1);
    // Caught by hand because the message is compared as well. The valid indexes stop short of 10,
    // and a negative one is refused too.
    try {
        core.SetBookmark(10, 5);
        FAIL() << "no error";
    } catch (const MemoError &error) {
        EXPECT_STREQ(error.what(), "Invalid bookmark index");
    }
    EXPECT_THROW(core.GotoBookmark(-1), MemoError);
    EXPECT_FALSE(core.IsLineBookmarked(5));
    core.SetBookmark(2, 5);
    // A bookmark marks one line, so setting it again moves it from 5 to 8.
    core.SetBookmark(2, 8);
    EXPECT_FALSE(core.IsLineBookmarked(5));
    EXPECT_TRUE(core.IsLineBookmarked(8));
    core.GotoBookmark(4);
    EXPECT_EQ(caret(), (TextPos{0, 0})) << "an unset bookmark changes nothing";
    // Off column 0, so that the jump also shows it goes to the start of the line.
    core.SetCurX(1);
    core.GotoBookmark(2);
    EXPECT_EQ(caret(), (TextPos{0, 8}));
}

TEST_F(Core, MarksOnLinesWithoutProps)
{
    setText({"a", "b"});
    // Lines get their properties when a mark is first set. Asking about a line without them, or
    // about one that does not exist, must give false and not fail.
    EXPECT_FALSE(core.IsBreakpointLine(1));
    EXPECT_FALSE(core.IsBreakpointLine(99));
    core.SetBreakpointLine(1, true);
    core.SetLineModified(0, true);
    EXPECT_TRUE(core.IsBreakpointLine(1));
    EXPECT_TRUE(core.IsLineModified(0));
    core.ClearBreakpoints();
    EXPECT_FALSE(core.IsBreakpointLine(1));
    EXPECT_TRUE(core.IsLineModified(0));
}

TEST_F(Core, RefreshBatching)
{
    setText(std::vector<std::string>(1000, "x"));
    int changes = 0;
    core.OnChange = [&] { ++changes; };
    core.DisableRefresh();
    const int invalidations = host.allInvalidations;
    const int barUpdates = host.scrollBarUpdates;
    for (int line = 0; line < 1000; ++line)
        core.SetBreakpointLine(line, true);
    core.Lines().Put(3, "changed");
    core.Lines().Add("more");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(host.scrollBarUpdates, barUpdates);
    const int marked = host.allInvalidations;
    core.EnableRefresh();
    EXPECT_EQ(host.allInvalidations, marked) << "enabling alone repaints nothing";
    EXPECT_GE(marked, invalidations);
    core.Lines().Put(3, "again");
    // One change, from the last edit alone. The two edits made while refresh was off are not
    // reported later, so code that listens for changes must not rely on hearing about them
    // afterwards.
    EXPECT_EQ(changes, 1);
}

TEST_F(Core, TheActiveLineIsCentredWhenOutOfView)
{
    setText(std::vector<std::string>(300, "x"));
    core.Properties.ActiveLine.ShowActiveLine = true;
    core.SetActiveLine(200);
    EXPECT_EQ(core.ActiveLine(), 200);
    EXPECT_EQ(core.TopLine(), 200 - core.VisibleRows() / 2);
    const int top = core.TopLine();
    // Five lines below the centred one and still in view, so the top line must not move. Centring
    // each change would make the view jump.
    core.SetActiveLine(205);
    EXPECT_EQ(core.TopLine(), top) << "in view: no scrolling";
}

TEST_F(Core, TheLongestLineFollowsShorteningAndDeleting)
{
    setText({"12345", "123456789", "abcdefghi", "123"});
    // Brings the scroll bars up to date, so the host's maximum reflects the text just set.
    core.RefreshCursor();
    EXPECT_EQ(host.horizontal.max, 9);
    // Two lines have length 9. Shortening one leaves the maximum, and deleting the other drops it
    // to the 5 of "12345", so the text has to be searched again when the last longest line goes.
    core.Lines().Put(1, "1");
    EXPECT_EQ(core.Lines().LongestLine(), 9) << "an equal line is left";
    core.Lines().Delete(2);
    EXPECT_EQ(core.Lines().LongestLine(), 5);
    EXPECT_EQ(host.horizontal.max, 5);
    core.Lines().Put(0, std::string(3000, 'y'));
    EXPECT_EQ(core.Lines().LongestLine(), 3000);
    core.Lines().Put(0, "");
    // After the deletion the lines are the emptied one, "1" and "123", which gives 3.
    EXPECT_EQ(core.Lines().LongestLine(), 3);
    core.Lines().Clear();
    EXPECT_EQ(core.Lines().LongestLine(), 0);
}

// ---- the caret path ----

TEST_F(Core, AMoveOverAnUnchangedTextRunsNoFoldRescan)
{
    CStyler styler;
    ApplyMainEditorPreset(core, &styler);
    setText({"namespace a", "{", "  x;", "}", "namespace b", "{", "}"});
    core.RescanFoldRegions();
    ASSERT_TRUE(core.IsFoldStart(0));
    // Counted from here, after the explicit rescan, so the numbers below are those caused by caret
    // moves.
    const int rescans = core.FoldRescans();
    for (int line = 1; line < 7; ++line)
        core.SetCurY(line);
    core.SetCurY(0);
    EXPECT_EQ(core.FoldRescans(), rescans);

    core.Lines().Put(6, "} namespace c {"); // the text changed: the next move rescans
    core.SetCurY(2);
    EXPECT_EQ(core.FoldRescans(), rescans + 1);
    core.SetCurY(3);
    EXPECT_EQ(core.FoldRescans(), rescans + 1);
    // Turning the styler off and on ends with the same styler, but it counts as a change, and the
    // next move rescans once more. Together with the edit that makes two.
    core.SetUseStyler(false);
    core.SetUseStyler(true);
    core.SetCurY(4);
    EXPECT_EQ(core.FoldRescans(), rescans + 2) << "the styler changed";
    // The local styler is destroyed before the fixture's core, so the core must let go of it here.
    core.SetSyntaxStyles(nullptr);
}

} // namespace
} // namespace qvx::test
