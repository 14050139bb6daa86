// The editor control as a drop target, without a toolkit: the offset arithmetic of a move
// (into the selection itself changing nothing), the auto-scroll zones, the effects on
// entering and over the gutter, drops that move, copy and insert foreign text as undo steps,
// and files dropped from the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memodrop.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// One case for DropInsertOffset(): the selection as start and length, the drop offset measured in
// the text before the move, and the insertion offset expected.
struct OffsetRow {
    const char *name;
    bool move;
    int selStart, selLength, drop;
    // std::nullopt stands for a drop that changes nothing, which differs from inserting at offset
    // 0.
    std::optional<int> expected;
};

// The selection covers offsets 10 to 15. A drop past it is measured before the text is taken out,
// so a move subtracts the length: 30 - 5 = 25. Both ends, 10 and 15, count as inside, which makes
// 16 the first offset behind it that moves anything, to 11. A copy removes nothing, so 12 stays
// 12.
const OffsetRow kOffsetRows[] = {
    {"MoveForwardShiftsByTheLength", true, 10, 5, 30, 25},
    {"MoveBackwardKeepsTheOffset", true, 10, 5, 3, 3},
    {"MoveInsideTheSelectionChangesNothing", true, 10, 5, 12, std::nullopt},
    {"MoveOntoItsStartChangesNothing", true, 10, 5, 10, std::nullopt},
    {"MoveOntoItsEndChangesNothing", true, 10, 5, 15, std::nullopt},
    {"MoveJustPastItsEnd", true, 10, 5, 16, 11},
    {"CopyIgnoresTheSelection", false, 10, 5, 12, 12},
};

class DropOffset : public ::testing::TestWithParam<OffsetRow> {};

TEST_P(DropOffset, Arithmetic)
{
    const OffsetRow &row = GetParam();
    EXPECT_EQ(DropInsertOffset(row.move, row.selStart, row.selLength, row.drop), row.expected);
}

// The row names become part of the test names, so gtest needs them unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DropOffset, ::testing::ValuesIn(kOffsetRows),
                         [](const auto &row) { return std::string(row.param.name); });

// One pointer position with the state of both scroll bars. A step is given only when the pointer
// is near an edge and the bar on that axis can still move that way.
struct ZoneRow {
    const char *name;
    int x, y;
    bool vVisible;
    int vPosition; // of 0..90 (max 99, page 10)
    int hPosition; // of 0..50
    // Columns first, then lines; negative values go left and up.
    DragScroll expected;
};

// A client of 400 x 300 with cells of 8 x 16 and the text from x = 60.
const ZoneRow kZoneRows[] = {
    {"MiddleScrollsNothing", 200, 150, true, 10, 10, {0, 0}},
    {"NearTheBottomOneLineDown", 200, 290, true, 10, 10, {0, 1}},
    {"BottomWithTheBarAtItsEnd", 200, 290, true, 90, 10, {0, 0}},
    {"BottomWithoutABar", 200, 290, false, 10, 10, {0, 0}},
    {"NearTheTopOneLineUp", 200, 5, true, 10, 10, {0, -1}},
    {"TopWithTheBarAtItsStart", 200, 5, true, 0, 10, {0, 0}},
    {"NearTheRightOneColumnRight", 390, 150, true, 10, 10, {1, 0}},
    {"RightWithTheBarAtItsEnd", 390, 150, true, 10, 50, {0, 0}},
    {"JustRightOfTheLeftEdgeOneColumnLeft", 65, 150, true, 10, 10, {-1, 0}},
    {"LeftOfTheLeftEdgeNothing", 50, 150, true, 10, 10, {0, 0}},
    {"LeftWithTheBarAtItsStart", 65, 150, true, 10, 0, {0, 0}},
    {"CornerScrollsBoth", 390, 290, true, 10, 10, {1, 1}},
};

class DragZones : public ::testing::TestWithParam<ZoneRow> {};

TEST_P(DragZones, ScrollStep)
{
    const ZoneRow &row = GetParam();
    DragScrollArea area;
    area.clientWidth = 400;
    area.clientHeight = 300;
    area.leftEdge = 60;
    area.cell = {8, 16};
    // With a maximum of 99 and a page of 10 the last position is 99 - 10 + 1 = 90, so the row with
    // vPosition 90 has no room left to scroll down.
    area.vertical = {row.vVisible, 99, 10, row.vPosition};
    area.horizontal = {true, 50, 30, row.hPosition};
    EXPECT_EQ(DragScrollZones(area, row.x, row.y), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DragZones, ::testing::ValuesIn(kZoneRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The two ids differ in the second number only, so text from kOther counts as foreign just when
// that number is compared too.
const DragSourceId kSelf{1, 1};
const DragSourceId kOther{1, 2};

class Drop : public ::testing::Test {
protected:
    // Members are constructed in the order of declaration: the core takes the host and the
    // metrics, and the target takes the core, so this order has to stay.
    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
    MemoDropTarget target{core, kSelf};

    void SetUp() override
    {
        core.Lines().Assign({"0123456789hello0123456789abcdefghij", "second line"});
        core.RefreshCursor();
        // Emptied after the text is set, so that undoSteps() counts only what a test does itself.
        core.ClearUndo();
        select({10, 0}, {15, 0});
    }
    // The first call places the caret without selecting, the second extends from there, so the
    // caret ends at the second position.
    void select(TextPos from, TextPos to)
    {
        core.MoveCaret(from.x, from.y, false);
        core.MoveCaret(to.x, to.y, true);
    }
    // Gives a client point inside the cell of a text position, allowing for folded lines and the
    // current scroll position. One pixel right of the cell's left edge and half way down keeps it
    // clear of the cell borders. It holds only until the view scrolls.
    Point cell(int column, int line)
    {
        const int row = core.Folding().LineToVisible(line) -
                        core.Folding().LineToVisible(core.TopLine());
        const Rect rect = core.CellRect(column - core.LeftCol(), row);
        return {rect.left + 1, (rect.top + rect.bottom) / 2};
    }
    // Runs a whole drag in the order a toolkit would: enter, over with the effect that enter
    // returned, then the drop at the same point.
    bool dropAt(const DragPayload &payload, int column, int line, bool ctrl = false)
    {
        const Point at = cell(column, line);
        target.DragOver(target.DragEnter(&payload), at.x, at.y, host.horizontal, host.vertical);
        return target.Drop(payload, ctrl, at.x, at.y);
    }
    std::string line0() { return core.ActiveLines().Get(0); }
    // Counts by undoing everything, so the text is back at its starting state afterwards; check
    // the result of a drop before calling this.
    int undoSteps()
    {
        int steps = 0;
        while (core.CanUndo()) {
            core.Undo();
            ++steps;
        }
        return steps;
    }
};

TEST_F(Drop, AMoveWithinTheEditorLandsAtTheShiftedOffsetInTwoSteps)
{
    const DragPayload own(core.GetSelText(), kSelf);
    EXPECT_EQ(target.DragEnter(&own), DropEffect::Move);
    ASSERT_TRUE(dropAt(own, 30, 0));
    EXPECT_EQ(line0(), "01234567890123456789abcdehellofghij");
    // Offset 30 in the old text became 25 once the selection was gone, and the five letters of the
    // inserted text bring the caret to 30 again.
    EXPECT_EQ(core.PosToCharIndex(core.CurX(), core.CurY()), 30) << "the caret after the text";
    EXPECT_FALSE(core.HasSelection());
    EXPECT_TRUE(core.GetModified());
    // A move costs two steps, while the copy in the next test costs one. Undoing both restores the
    // line.
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(line0(), "0123456789hello0123456789abcdefghij");
}

TEST_F(Drop, CtrlCopiesAndForeignTextInsertsLeavingTheOldSelectionUnselected)
{
    const DragPayload own(core.GetSelText(), kSelf);
    ASSERT_TRUE(dropAt(own, 30, 0, true));
    EXPECT_EQ(line0(), "0123456789hello0123456789abcdehellofghij");
    EXPECT_EQ(undoSteps(), 1);

    // undoSteps() has put the line back, so the same offsets mark "hello" again.
    select({10, 0}, {15, 0});
    const DragPayload foreign("XY", kOther);
    EXPECT_EQ(target.DragEnter(&foreign), DropEffect::Copy);
    ASSERT_TRUE(dropAt(foreign, 3, 1));
    EXPECT_EQ(core.ActiveLines().Get(1), "secXYond line");
    EXPECT_EQ(line0(), "0123456789hello0123456789abcdefghij");
    EXPECT_FALSE(core.HasSelection());
}

TEST_F(Drop, DroppingInsideTheSelectionOrOverTheGutterChangesNothing)
{
    const DragPayload own(core.GetSelText(), kSelf);
    EXPECT_FALSE(dropAt(own, 12, 0));
    EXPECT_EQ(line0(), "0123456789hello0123456789abcdefghij");
    EXPECT_FALSE(core.CanUndo());

    // Only x leaves the text area; y stays on the first line, so the gutter alone must cause the
    // refusal.
    const Point gutter{core.GutterWidth() - 2, cell(0, 0).y};
    EXPECT_EQ(target.DragOver(DropEffect::Copy, gutter.x, gutter.y, host.horizontal,
                              host.vertical),
              DropEffect::None);
    // Drop() has to refuse by itself, even when the caller ignores the effect that DragOver()
    // returned.
    EXPECT_FALSE(target.Drop(DragPayload("XY"), false, gutter.x, gutter.y));
    EXPECT_EQ(line0(), "0123456789hello0123456789abcdefghij");
    EXPECT_FALSE(core.CanUndo());
}

TEST_F(Drop, AReadOnlyEditorTakesNothing)
{
    core.SetReadOnly(true);
    const DragPayload foreign("XY");
    EXPECT_EQ(target.DragEnter(&foreign), DropEffect::None);
    EXPECT_EQ(target.DragEnter(nullptr), DropEffect::None);
    // Each stage is called directly with an otherwise valid point, because none may rely on an
    // earlier one having refused.
    const Point at = cell(3, 1);
    EXPECT_EQ(target.DragOver(DropEffect::Copy, at.x, at.y, host.horizontal, host.vertical),
              DropEffect::None);
    EXPECT_FALSE(target.Drop(foreign, false, at.x, at.y));
    EXPECT_EQ(core.ActiveLines().Get(1), "second line");
}

TEST_F(Drop, TheCaretFollowsThePointKeepingTheSelection)
{
    const Point at = cell(4, 1);
    EXPECT_EQ(target.DragOver(DropEffect::Copy, at.x, at.y, host.horizontal, host.vertical),
              DropEffect::Copy);
    EXPECT_EQ(core.CurX(), 4);
    EXPECT_EQ(core.CurY(), 1);
    // The caret has moved to the second line, yet the selected text must survive, since it is what
    // a move would take.
    EXPECT_EQ(core.GetSelText(), "hello");
    ASSERT_TRUE(target.DropCaret());
    EXPECT_FALSE(core.Properties.BlockShow) << "no bracket highlight while the drag is over";

    core.Properties.AutoExpand = false;
    // "second line" has 11 characters, so column 40 is cut back to 11.
    const Point past = cell(40, 1);
    target.DragOver(DropEffect::Copy, past.x, past.y, host.horizontal, host.vertical);
    EXPECT_EQ(core.CurX(), 11) << "without AutoExpand a column past the end is the end";
    target.DragLeave();
    EXPECT_FALSE(target.DropCaret());
    EXPECT_TRUE(core.Properties.BlockShow);
}

TEST_F(Drop, AMoveOfManyLinesKeepsTheTopLine)
{
    Lines text;
    for (int k = 0; k < 200; ++k)
        text.push_back("line " + std::to_string(k));
    core.Lines().Assign(text);
    core.RefreshCursor();
    core.ClearUndo();
    core.SetTopLine(50);
    select({0, 52}, {0, 55});
    const DragPayload own(core.GetSelText(), kSelf);
    ASSERT_TRUE(dropAt(own, 0, 60));
    EXPECT_EQ(core.ActiveLines().Get(52), "line 55");
    EXPECT_EQ(core.ActiveLines().Get(57), "line 52");
    EXPECT_EQ(core.ActiveLines().Get(59), "line 54");
    EXPECT_EQ(core.ActiveLines().Get(60), "line 60");
    EXPECT_EQ(core.LineCount(), 200);
    EXPECT_EQ(core.TopLine(), 50);
}

// Adds a scratch directory named after the process id, so test processes running at the same time
// don't share files. It is removed after each test.
class DroppedFiles : public Drop {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("memodrop_" + std::to_string(::getpid()));
    void SetUp() override
    {
        // The override hides the base version, which still has to set up the text and the
        // selection.
        Drop::SetUp();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::filesystem::path &path, const std::string &bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the line ends as given, and the temporary stream closes at the end of
        // the statement, so the file is complete before it is dropped.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(DroppedFiles, WithoutAHandlerTheFileReplacesTheOwnLines)
{
    const std::string name = write(dir / "a.c", "int a;\r\nint b;\r\n");
    // DropFiles() returns the failures, so an empty list means success. Neither the carriage
    // returns nor the final line end may show up in the lines.
    EXPECT_TRUE(target.DropFiles({name}).empty());
    EXPECT_EQ(core.Lines().Strings(), (Lines{"int a;", "int b;"}));
}

TEST_F(DroppedFiles, TheHandlerGetsTheFullNameAndMayTakeOver)
{
    // Longer than the 255 characters a fixed buffer would keep.
    std::filesystem::path deep = dir;
    // Six names of 50 characters with their separators already give 306, while each single name
    // stays short enough for common file systems.
    for (int k = 0; k < 6; ++k)
        deep /= std::string(50, char('a' + k));
    const std::string name = write(deep / "long.c", "x\n");
    ASSERT_GT(name.size(), 300u);
    std::vector<std::string> seen;
    // Clearing the flag stops the default loading, so the editor's text must stay as it was.
    core.OnFileDrop = [&](const std::string &file, bool &defaultHandler) {
        seen.push_back(file);
        defaultHandler = false;
    };
    EXPECT_TRUE(target.DropFiles({name}).empty());
    EXPECT_EQ(seen, (std::vector<std::string>{name}));
    EXPECT_EQ(core.Lines().Get(0), "0123456789hello0123456789abcdefghij");

    // This handler leaves the flag alone, and the file is then loaded as if there were no handler.
    core.OnFileDrop = [&](const std::string &file, bool &) { seen.push_back(file); };
    EXPECT_TRUE(target.DropFiles({name}).empty());
    EXPECT_EQ(core.Lines().Strings(), (Lines{"x"}));
}

TEST_F(DroppedFiles, AFileThatCannotBeReadChangesNothing)
{
    // A failure comes back as a message naming the file, and the old text must not be cleared
    // before the reading has succeeded.
    const std::vector<std::string> failures = target.DropFiles({(dir / "missing.c").string()});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("missing.c"), std::string::npos) << failures[0];
    EXPECT_EQ(core.Lines().Get(0), "0123456789hello0123456789abcdefghij");
}

} // namespace
} // namespace qvx::test
