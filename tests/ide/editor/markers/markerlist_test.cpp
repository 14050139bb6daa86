// Line markers: lookups, removal, and keeping markers on their lines as lines come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/markerlist.h"

namespace qvx::test {
namespace {

// Reduces a marker list to its line numbers in list order, so that a shift can be checked with one
// comparison. The tests add markers by line and then ask for them, remove them or move them.
// Lookups and removal by line work on the first marker there, so several markers may share a line.
// Callbacks report what was added and removed, and the shift table moves two markers by inserting
// or joining lines.
std::vector<int> linesOf(const MarkerList &list)
{
    std::vector<int> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i].LineNumber);
    return lines;
}

TEST(MarkerList, Defaults)
{
    const MarkerList list;
    EXPECT_FALSE(list.UseDefaultMarkerImageIndex);
    // The same -1 that MarkerImageIndex gives for a line without a marker.
    EXPECT_EQ(list.DefaultMarkerImageIndex, -1);
    EXPECT_EQ(list.ImageTransparentColor, colors::white);
    EXPECT_EQ(list.Count(), 0);
}

TEST(MarkerList, LookupsFindTheFirstMarkerOfALine)
{
    MarkerList list;
    list.AddMarker(3, "first", 4);
    list.AddMarker(3, "second", 5);
    // Added without an image index, which counts as 0 further down and so differs from having no
    // marker.
    list.AddMarker(8, "later");
    EXPECT_TRUE(list.HasMarker(3));
    EXPECT_FALSE(list.HasMarker(4));
    EXPECT_TRUE(list.HasMarkerAfter(7));
    EXPECT_FALSE(list.HasMarkerAfter(8));
    ASSERT_NE(list.MarkerAt(3), nullptr);
    EXPECT_EQ(list.MarkerAt(3)->Text, "first");
    EXPECT_EQ(list.MarkerImageIndex(3), 4);
    EXPECT_EQ(list.MarkerImageIndex(8), 0);
    EXPECT_EQ(list.MarkerImageIndex(5), -1) << "no marker: the gutter draws nothing";
    EXPECT_EQ(list.MarkerAt(5), nullptr);

    // Takes away only the first marker of the line, which brings the second one to light.
    list.RemoveMarkerAt(3);
    EXPECT_EQ(list.MarkerAt(3)->Text, "second");
    list.RemoveMarkerAt(5); // none there
    EXPECT_EQ(list.Count(), 2);
}

TEST(MarkerList, TellsOfMarkersAddedAndRemoved)
{
    MarkerList list;
    std::vector<std::string> events;
    list.OnMarkerAdded = [&](int line, const std::string &text) {
        events.push_back("added " + std::to_string(line) + " " + text);
    };
    list.OnMarkerRemoved = [&](int line) { events.push_back("removed " + std::to_string(line)); };
    list.AddMarker(2, "x");
    list.AddMarker(6, "y");
    list.RemoveMarkerAt(2);
    // Clear reports the marker that is still there, and the one removed before is not reported
    // again.
    list.Clear();
    EXPECT_EQ(events, (std::vector<std::string>{"added 2 x", "added 6 y", "removed 2", "removed 6"}));
}

struct ShiftRow {
    const char *name;
    bool down; // ShiftMarkersDown (lines inserted), else ShiftMarkersUp (a line joined)
    int line;
    // The expected line numbers in the order of the list.
    std::vector<int> after;
};

// Lets gtest name the row in a failure message.
void PrintTo(const ShiftRow &row, std::ostream *out)
{
    *out << row.name;
}

// Markers on lines 4 and 7.
const ShiftRow kShifts[] = {
    {"InsertAboveBothMovesBoth", true, 2, {5, 8}},
    {"InsertOnTheFirstMovesBoth", true, 4, {5, 8}},
    {"InsertBetweenMovesTheLower", true, 5, {4, 8}},
    {"InsertBelowBothMovesNeither", true, 8, {4, 7}},
    {"JoinTheFirstMarkedLineMovesBoth", false, 4, {3, 6}},
    {"JoinBetweenMovesTheLower", false, 6, {4, 6}},
    {"JoinBelowMovesNeither", false, 9, {4, 7}},
};

// Both directions move the markers on the given line and below it by one. Inserting at 5 takes 7
// to 8 and leaves 4, while joining at 4 takes 4 and 7 to 3 and 6.
class ShiftMarkers : public ::testing::TestWithParam<ShiftRow> {};

TEST_P(ShiftMarkers, KeepThemOnTheirLines)
{
    MarkerList list;
    list.AddMarker(4);
    list.AddMarker(7);
    if (GetParam().down)
        list.ShiftMarkersDown(GetParam().line);
    else
        list.ShiftMarkersUp(GetParam().line);
    EXPECT_EQ(linesOf(list), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShiftMarkers, ::testing::ValuesIn(kShifts),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ShiftMarkers, NeverAboveTheFirstLine)
{
    MarkerList list;
    list.AddMarker(0);
    list.AddMarker(1);
    list.ShiftMarkersUp(0);
    EXPECT_EQ(linesOf(list), (std::vector<int>{0, 0}));
}

} // namespace
} // namespace qvx::test
