// Fold regions as marks on the lines: adding, removing, collapsing, the fold map, captions and
// the settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ide/editor/support/foldcheck.h"
#include "ide/editor/core/cstyler.h"
#include "tests/ide/editor/support/foldharness.h"

namespace qvx::test {
namespace {

// Exercises fold regions on a small numbered text: which are accepted or removed, what collapsing
// hides, how the map between lines and visible rows behaves, and when captions and setting changes
// appear. Operations go through the harness, and the regions are then read back from the marks on
// the lines, not from a list the test keeps. Most tests end with a consistency check of marks and
// map. Those that watch for change notices take the harness's counter before the call and compare
// the difference. Lines, rows and region ends count from 0.
std::vector<std::string> numberedLines(int count)
{
    std::vector<std::string> text;
    for (int i = 0; i < count; ++i)
        text.push_back("line " + std::to_string(i));
    return text;
}

// Twelve lines, so 11 is the last valid line. No styler is set here; tests that scan or want
// captions assign one to h.styler.
class Folds : public ::testing::Test {
protected:
    Folds() { h.SetText(numberedLines(12)); }

    std::vector<Region> regions() const { return readRegions(h.lines).regions; }
    std::string check() const { return checkFolds(h.lines, h.folds); }
    // AddFoldRegion refuses a bad region without an error, so a list that crosses itself would
    // leave a test with fewer regions than it names.
    void add(const std::vector<Region> &list)
    {
        for (const Region &region : list)
            h.folds.AddFoldRegion(region.start, region.end);
    }
    // One visible row per line; a hidden line repeats the row of the collapsed start above it.
    std::vector<int> rows() const
    {
        std::vector<int> result;
        for (int line = 0; line < h.lines.Count(); ++line)
            result.push_back(h.folds.LineToVisible(line));
        return result;
    }

    FoldHarness h;
};

// --- Adding -------------------------------------------------------------------------------

struct AddRow {
    const char *name;
    std::vector<Region> existing;
    Region added;
    // Whether the region joins the existing ones; a refused one must leave regions and notice
    // count unchanged.
    bool accepted;
};

void PrintTo(const AddRow &row, std::ostream *out)
{
    *out << row.name;
}

// Regions may nest, follow each other, share an end, or start where another ends, but a line
// starts at most one. (3, 8) against (1, 5) is refused since 1 < 3 < 5 < 8, while (3, 5) after (1,
// 3) only touches it.
const AddRow kAdds[] = {
    {"Plain", {}, {2, 5}, true},
    {"EndOnTheLastLine", {}, {0, 11}, true},
    {"EmptyRegion", {}, {5, 5}, false},
    {"Reversed", {}, {6, 5}, false},
    {"NegativeStart", {}, {-1, 5}, false},
    {"EndPastTheText", {}, {5, 12}, false},
    {"StartAlreadyStarts", {{2, 5}}, {2, 8}, false},
    {"Nested", {{1, 9}}, {3, 5}, true},
    {"Enclosing", {{3, 5}}, {1, 9}, true},
    {"NestedSharingTheEnd", {{1, 9}}, {3, 9}, true},
    {"EnclosingSharingTheEnd", {{3, 9}}, {1, 9}, true},
    {"FollowingOnTheEndLine", {{1, 3}}, {3, 5}, true},
    {"EndingOnTheStartLine", {{3, 5}}, {1, 3}, true},
    {"Disjoint", {{1, 3}}, {5, 8}, true},
    // Regions must nest.
    {"CrossingFromInside", {{1, 5}}, {3, 8}, false},
    {"CrossingFromOutside", {{3, 8}}, {1, 5}, false},
    {"CrossingAnInnerOne", {{0, 11}, {2, 6}}, {4, 9}, false},
    {"CrossingTheEndOfANestedPair", {{1, 6}, {2, 6}}, {4, 8}, false},
};

// Folds is a plain fixture, so the parameter comes in through WithParamInterface.
class AddFoldRegion : public Folds, public ::testing::WithParamInterface<AddRow> {};

TEST_P(AddFoldRegion, AcceptsOnlyRegionsThatKeepTheMarksWhole)
{
    add(GetParam().existing);
    const std::vector<Region> before = regions();
    // Taken after the existing regions are added, since each of those raises the counter as well.
    const int notices = h.visibleRowChanges;
    // The return value is 0 for accepted and refused regions alike, so acceptance is judged from
    // the marks and the notices.
    EXPECT_EQ(h.folds.AddFoldRegion(GetParam().added.start, GetParam().added.end), 0);

    std::vector<Region> expected = before;
    if (GetParam().accepted) {
        expected.push_back(GetParam().added);
        // The regions read back are ordered by start, so an enclosing region added last has to be
        // moved to its place.
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(regions(), expected);
    EXPECT_EQ(h.visibleRowChanges - notices, GetParam().accepted ? 1 : 0);
    EXPECT_EQ(check(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, AddFoldRegion, ::testing::ValuesIn(kAdds),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Folds, ARefusedCrossingRegionLeavesTheHiddenLinesAsTheyWere)
{
    add({{1, 5}});
    h.folds.SetLineExpanded(1, false);
    h.folds.AddFoldRegion(3, 8);
    EXPECT_FALSE(h.folds.IsFoldStart(3));
    EXPECT_EQ(h.folds.FindFoldEnd(1), 5);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7}));
}

// --- Collapsing and the map ---------------------------------------------------------------

TEST_F(Folds, CollapsingTheOuterOfTwoNestedRegionsHidesBoth)
{
    add({{1, 8}, {3, 6}});
    h.folds.SetLineExpanded(3, false);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 3, 3, 3, 4, 5, 6, 7, 8}));
    h.folds.SetLineExpanded(1, false);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4}));
    EXPECT_EQ(check(), "");

    h.folds.ExpandToLine(5);
    EXPECT_TRUE(h.folds.IsLineExpanded(1));
    EXPECT_TRUE(h.folds.IsLineExpanded(3));
    EXPECT_EQ(h.folds.LineToVisible(5), 5);
}

TEST_F(Folds, ExpandToLineOpensOnlyTheRegionsAroundTheLine)
{
    add({{0, 11}, {1, 3}, {5, 9}, {6, 7}});
    // All four are collapsed, so each one that is open afterwards was opened by the call.
    for (const int start : {0, 1, 5, 6})
        h.folds.SetLineExpanded(start, false);
    h.folds.ExpandToLine(8);
    EXPECT_TRUE(h.folds.IsLineExpanded(0));
    EXPECT_FALSE(h.folds.IsLineExpanded(1)) << "a region ending above the line";
    EXPECT_TRUE(h.folds.IsLineExpanded(5));
    EXPECT_FALSE(h.folds.IsLineExpanded(6)) << "a region nested beside the line";

    h.folds.ExpandToLine(7); // the end line of a collapsed region lies inside it
    EXPECT_TRUE(h.folds.IsLineExpanded(6));
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, ExpandToLineLeavesAFollowingRegionOnTheSameLineAlone)
{
    add({{1, 3}, {3, 6}});
    h.folds.SetLineExpanded(1, false);
    h.folds.ExpandToLine(5);
    EXPECT_FALSE(h.folds.IsLineExpanded(1));
}

TEST_F(Folds, AFollowingRegionStartingOnAHiddenEndLineShowsItsBody)
{
    // "} else {": collapsing the first block hides the line that opens the second.
    add({{1, 3}, {3, 6}});
    h.folds.SetLineExpanded(1, false);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, SetLineExpandedActsOnlyOnAChangeOfACollapsibleStart)
{
    add({{2, 5}});
    // The adding above raised the counter, so later values are compared with this one.
    const int notices = h.visibleRowChanges;
    h.folds.SetLineExpanded(2, true);  // already expanded
    h.folds.SetLineExpanded(3, false); // not a start
    h.folds.SetLineExpanded(0, false); // no props
    EXPECT_EQ(h.visibleRowChanges, notices);
    h.folds.SetLineExpanded(2, false);
    EXPECT_EQ(h.visibleRowChanges, notices + 1);
    EXPECT_FALSE(h.folds.IsLineExpanded(2));
    h.folds.ToggleFold(2);
    EXPECT_TRUE(h.folds.IsLineExpanded(2));
}

TEST_F(Folds, TheMapAtItsEdges)
{
    add({{2, 5}});
    h.folds.SetLineExpanded(2, false);
    EXPECT_EQ(h.folds.LineToVisible(-3), -3);
    EXPECT_EQ(h.folds.VisibleToLine(-1), -1);
    EXPECT_EQ(h.folds.LineToVisible(12), 8) << "the line count gives the last visible row";
    EXPECT_EQ(h.folds.LineToVisible(14), 10) << "past the end the map goes on linearly";
    EXPECT_EQ(h.folds.VisibleToLine(8), 11);
    EXPECT_EQ(h.folds.VisibleToLine(10), 13);
    EXPECT_EQ(h.folds.LineToVisible(4), 2) << "a hidden line: the row of its collapsed start";
}

// A function ending the text: the row after its collapsed start is past the last line, not
// a line inside the region (the painter stops there).
TEST_F(Folds, ARegionCollapsedOnTheLastRowHidesItsLinesToTheEnd)
{
    add({{4, 11}, {7, 10}});
    // Hides seven lines, so row 4 is the last one and each row past it maps to itself plus 7: row
    // 5 gives 12 and row 7 gives 14.
    h.folds.SetLineExpanded(4, false);
    EXPECT_EQ(h.folds.LineToVisible(11), 4);
    EXPECT_EQ(h.folds.VisibleToLine(4), 4);
    EXPECT_EQ(h.folds.VisibleToLine(5), 12);
    EXPECT_EQ(h.folds.VisibleToLine(7), 14);
    EXPECT_EQ(h.folds.LineToVisible(12), 4) << "the line count gives the last visible row";
}

TEST_F(Folds, DisabledFoldingIsTheIdentityAndChangesNothing)
{
    add({{2, 5}});
    h.folds.SetLineExpanded(2, false);
    h.folds.Settings().SetEnabled(false);
    EXPECT_EQ(h.folds.LineToVisible(4), 4);
    EXPECT_EQ(h.folds.VisibleToLine(9), 9);
    // None of these four calls may touch the marks while folding is off, or the region and its
    // collapsed state would not be intact after switching on again.
    h.folds.AddFoldRegion(7, 9);
    h.folds.RemoveFoldStartingAt(2);
    h.folds.ClearFoldRegions();
    h.folds.ToggleFold(2);
    EXPECT_EQ(regions(), (std::vector<Region>{{2, 5}})) << "the marks stay";
    h.folds.Settings().SetEnabled(true);
    EXPECT_FALSE(h.folds.IsLineExpanded(2));
    EXPECT_EQ(h.folds.LineToVisible(6), 3);
}

TEST_F(Folds, EmptyLines)
{
    h.SetText({});
    EXPECT_EQ(h.folds.LineToVisible(0), 0);
    EXPECT_EQ(h.folds.VisibleToLine(2), 2);
    // Refused, since with no lines an end of 1 is past the text.
    EXPECT_EQ(h.folds.AddFoldRegion(0, 1), 0);
    EXPECT_EQ(h.folds.FoldRegionCount(), 0);
}

// Every change of a mark invalidates the map, whether or not the line count changes.
struct MarkChange {
    const char *name;
    // Gets the whole harness, so a row can make any change through it.
    std::function<void(FoldHarness &)> change;
};

void PrintTo(const MarkChange &row, std::ostream *out)
{
    *out << row.name;
}

// Each change starts from the collapsed region (2, 5). The two removals take that region away, the
// added one encloses it, the rescan drops it because the numbered text holds no regions, and the
// last one opens it.
const MarkChange kMarkChanges[] = {
    {"ClearFoldRegions", [](FoldHarness &h) { h.folds.ClearFoldRegions(); }},
    {"RemoveFoldStartingAt", [](FoldHarness &h) { h.folds.RemoveFoldStartingAt(2); }},
    {"RemoveFoldEndingAt", [](FoldHarness &h) { h.folds.RemoveFoldEndingAt(5); }},
    {"AddFoldRegionAround", [](FoldHarness &h) { h.folds.AddFoldRegion(1, 8); }},
    {"RescanFoldRegions", [](FoldHarness &h) { h.folds.RescanFoldRegions(); }},
    {"ExpandToLine", [](FoldHarness &h) { h.folds.ExpandToLine(4); }},
};

class FoldMapFollows : public Folds, public ::testing::WithParamInterface<MarkChange> {};

TEST_P(FoldMapFollows, EveryChangeOfAMark)
{
    CStyler styler;
    // Without a styler RescanFoldRegions returns without a change, and its row would test nothing.
    h.styler = &styler;
    add({{2, 5}});
    h.folds.SetLineExpanded(2, false);
    // Asking for a row builds the map before the change, so a map that is not invalidated shows up
    // as a stale one in check.
    ASSERT_EQ(h.folds.LineToVisible(6), 3);
    GetParam().change(h);
    EXPECT_EQ(check(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldMapFollows, ::testing::ValuesIn(kMarkChanges),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Folds, ClearingACollapsedRegionShowsEveryLineAgain)
{
    add({{2, 5}, {7, 10}});
    h.folds.SetLineExpanded(2, false);
    h.folds.SetLineExpanded(7, false);
    ASSERT_EQ(h.folds.LineToVisible(11), 5);
    h.folds.ClearFoldRegions();
    for (int line = 0; line < 12; ++line)
        EXPECT_EQ(h.folds.LineToVisible(line), line) << line;
    EXPECT_EQ(h.folds.FoldRegionCount(), 0);
}

// --- Removing -----------------------------------------------------------------------------

struct RemoveRow {
    const char *name;
    std::vector<Region> existing;
    bool starting; // RemoveFoldStartingAt, else RemoveFoldEndingAt
    int line;
    // In order of start, as the regions are read back.
    std::vector<Region> left;
};

void PrintTo(const RemoveRow &row, std::ostream *out)
{
    *out << row.name;
}

// On a line that both ends and starts a region, the call decides which one goes: with (1, 3) and
// (3, 6), removing at 3 by start leaves (1, 3) and by end leaves (3, 6). When an end is shared,
// the inner region goes first.
const RemoveRow kRemoves[] = {
    {"Start", {{2, 5}}, true, 2, {}},
    {"NotAStart", {{2, 5}}, true, 3, {{2, 5}}},
    {"OuterKeepsInner", {{1, 9}, {3, 5}}, true, 1, {{3, 5}}},
    {"InnerKeepsOuter", {{1, 9}, {3, 5}}, true, 3, {{1, 9}}},
    {"End", {{2, 5}}, false, 5, {}},
    {"EndOfNothing", {{2, 5}}, false, 4, {{2, 5}}},
    {"EndSharedTakesTheInner", {{1, 9}, {3, 9}}, false, 9, {{1, 9}}},
    {"EndOfTheOuter", {{1, 9}, {3, 5}}, false, 9, {{3, 5}}},
    {"StartOnTheEndOfAnother", {{1, 3}, {3, 6}}, true, 3, {{1, 3}}},
    {"EndOnTheStartOfAnother", {{1, 3}, {3, 6}}, false, 3, {{3, 6}}},
    {"FollowingPairInsideAnOuter", {{0, 9}, {1, 3}, {3, 6}}, true, 3, {{0, 9}, {1, 3}}},
    {"Negative", {{2, 5}}, true, -1, {{2, 5}}},
};

class RemoveFold : public Folds, public ::testing::WithParamInterface<RemoveRow> {};

TEST_P(RemoveFold, RemovesThatRegionOnly)
{
    add(GetParam().existing);
    if (GetParam().starting)
        h.folds.RemoveFoldStartingAt(GetParam().line);
    else
        h.folds.RemoveFoldEndingAt(GetParam().line);
    EXPECT_EQ(regions(), GetParam().left);
    EXPECT_EQ(check(), "") << "inside marks follow what still encloses each line";
}

INSTANTIATE_TEST_SUITE_P(Rows, RemoveFold, ::testing::ValuesIn(kRemoves),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Folds, FindFoldEnd)
{
    add({{1, 9}, {2, 4}, {4, 6}});
    EXPECT_EQ(h.folds.FindFoldEnd(1), 9);
    EXPECT_EQ(h.folds.FindFoldEnd(2), 4);
    EXPECT_EQ(h.folds.FindFoldEnd(4), 6);
    EXPECT_EQ(h.folds.FindFoldEnd(3), -1);
    EXPECT_EQ(h.folds.FindFoldEnd(-2), -1);
    EXPECT_EQ(h.folds.FindFoldEnd(40), -1);
}

// --- Through the line store ---------------------------------------------------------------

TEST_F(Folds, DeletingAStartLineRemovesThatRegionOnly)
{
    add({{1, 9}, {3, 6}});
    // Takes (3, 6) away and moves the outer end up from 9 to 8.
    h.lines.Delete(3);
    EXPECT_EQ(regions(), (std::vector<Region>{{1, 8}}));
    // This line was inside both regions. Removing the inner one may clear the inside mark only
    // where no other region still holds the line.
    EXPECT_TRUE(h.lines.GetLineProp(4)->insideRegion) << "still inside the outer region";
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, DeletingALineThatEndsOneRegionAndStartsTheNextRemovesBoth)
{
    add({{0, 10}, {1, 4}, {4, 8}});
    h.lines.Delete(4);
    EXPECT_EQ(regions(), (std::vector<Region>{{0, 9}}));
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, DeletingALineThatEndsTwoRegionsRemovesBoth)
{
    add({{0, 10}, {2, 6}, {4, 6}});
    // Both inner regions share this end, so removing just the innermost would leave (2, 6) without
    // an end line.
    h.lines.Delete(6);
    EXPECT_EQ(regions(), (std::vector<Region>{{0, 9}}));
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, ALineInsertedInsideARegionIsMarkedInside)
{
    // The insertions give in turn (0, 11) and (2, 5), then (0, 12) and (2, 6), then (1, 13) and
    // (3, 7); the line added at the bottom moves nothing.
    add({{0, 10}, {2, 5}});
    h.lines.Insert(6, "new");     // after the inner end, inside the outer region
    h.lines.InsertItem(3, "new"); // inside both
    h.lines.Insert(0, "above");
    h.lines.Add("below");
    EXPECT_EQ(regions(), (std::vector<Region>{{1, 13}, {3, 7}}));
    EXPECT_EQ(check(), "");
    // A region whose end line goes is removed knowing which lines the outer one still holds.
    h.lines.Delete(7);
    EXPECT_EQ(regions(), (std::vector<Region>{{1, 12}}));
    EXPECT_EQ(check(), "");
}

TEST_F(Folds, AMapBuiltBeforeLinesWereInsertedIsRebuilt)
{
    add({{2, 5}});
    h.folds.SetLineExpanded(2, false);
    ASSERT_EQ(h.folds.LineToVisible(6), 3);
    h.lines.Insert(0, "new");
    EXPECT_EQ(h.folds.LineToVisible(7), 4);
    EXPECT_EQ(check(), "");
}

// --- Captions -----------------------------------------------------------------------------

TEST_F(Folds, CaptionOfACollapsedStartWhoseDefinitionShowsComments)
{
    // The definitions belong to this styler object, so changing one here does not reach other
    // tests.
    CStyler styler;
    styler.RegionDefinitions[1].SetShowComments(true); // "#region"
    h.styler = &styler;
    h.SetText({"  #region Motor: speed control ", "a", "#endregion", "namespace n", "{", "}",
               "#region"});
    // Added by hand and left expanded: HasFoldCaption asks for a start line and its definition,
    // not for the collapsed state.
    h.folds.AddFoldRegion(0, 2);
    h.folds.AddFoldRegion(3, 5);
    EXPECT_TRUE(h.folds.HasFoldCaption(0));
    // The indent stays, the region word goes, and the rest is trimmed and put in brackets; the
    // colon is part of the caption.
    EXPECT_EQ(h.folds.GetFoldCaption(0), "  [Motor: speed control]");
    EXPECT_FALSE(h.folds.HasFoldCaption(3)) << "namespace shows no comments";
    EXPECT_EQ(h.folds.GetFoldCaption(3), "");
    EXPECT_FALSE(h.folds.HasFoldCaption(1)) << "not a start";
    h.folds.Settings().SetEnabled(false);
    EXPECT_FALSE(h.folds.HasFoldCaption(0));
}

TEST_F(Folds, CaptionNeedsAStyler)
{
    add({{0, 2}});
    EXPECT_FALSE(h.folds.HasFoldCaption(0));
}

// --- Settings -----------------------------------------------------------------------------

TEST(CodeFoldingSettings, TellTheKindOfEachChange)
{
    // Declared before the settings, whose callback writes to it by reference.
    std::vector<int> kinds;
    CodeFolding settings([&](int kind) { kinds.push_back(kind); });
    EXPECT_FALSE(settings.Enabled());
    EXPECT_EQ(settings.LineColor(), colors::gray);
    // Gray is 128 in each of three bytes: 128 * 65536 + 128 * 256 + 128 = 8421504.
    EXPECT_EQ(settings.LineColor().bgr(), 8421504u);
    settings.SetEnabled(false); // unchanged: no notice
    settings.SetEnabled(true);
    // The color is gray already, yet this gives a notice: unlike SetEnabled, the color setter
    // reports an unchanged value too. The four entries expected below depend on it.
    settings.SetLineColor(colors::gray);
    settings.SetExpandGlyph(7);
    settings.SetCollapsedGlyph(8);
    EXPECT_EQ(kinds, (std::vector<int>{2, 1, 1, 1}));

    // Built without a callback, so Assign has to work when there is nobody to notify.
    CodeFolding copy;
    copy.Assign(settings);
    EXPECT_TRUE(copy.Enabled());
    EXPECT_EQ(copy.ExpandGlyph(), 0) << "glyphs are not copied";
}

TEST(CodeFoldingSettings, SwitchingReachesTheControl)
{
    FoldHarness h;
    // The harness begins with folding on; if it were off, this call would change nothing and send
    // no notice.
    h.folds.Settings().SetEnabled(false);
    EXPECT_EQ(h.settingChanges, std::vector<int>{CodeFolding::kEnabledChanged});
}

} // namespace
} // namespace qvx::test
