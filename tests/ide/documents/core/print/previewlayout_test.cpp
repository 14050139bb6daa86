// The preview's layout as a table: a Letter page recorded at 600 dpi shown on a 96 dpi screen
// in scroll boxes of given sizes, by each kind of zoom item, with one or two pages.
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/print/previewlayout.h"

namespace qvx {
namespace {

constexpr PreviewPageMetrics kLetter{5100, 6600, 600, 600};
constexpr PreviewPageMetrics kLandscape{6600, 5100, 600, 600};

struct LayoutRow {
    const char *name;
    PreviewViewport viewport;
    PreviewPageMetrics page;
    PreviewMode mode;
    PreviewLayout expected; // factor not compared; zoomPercent is
};

const LayoutRow kRows[] = {
    // 580 / 96 / 11 inches: the page fills the height less the margins, centred across.
    {"FitToPage", {800, 600}, kLetter, {TZoomItem::FitToPage, 1.0, false},
     {0, true, false, false, 448, 580, 799, 600, 175, 10, 643, 55}},
    {"NothingSelectedFitsThePage", {800, 600}, kLetter, {TZoomItem::None, 1.0, false},
     {0, true, false, false, 448, 580, 799, 600, 175, 10, 643, 55}},
    // Two pages wider than the box: both from the left margin, 20 pixels apart.
    {"TwoPagesWiderThanTheBox", {800, 600}, kLetter, {TZoomItem::FitToPage, 1.0, true},
     {0, true, false, true, 448, 580, 936, 600, 10, 10, 478, 55}},
    {"TwoPagesCentredInAWideBox", {1600, 600}, kLetter, {TZoomItem::FitToPage, 1.0, true},
     {0, true, false, true, 448, 580, 1599, 600, 341, 10, 809, 55}},
    // Fit to width puts "&1" down even when two pages were asked for.
    {"FitToWidthIsOnePage", {800, 600}, kLetter, {TZoomItem::FitToWidth, 1.0, true},
     {0, false, true, false, 780, 1009, 800, 1029, 10, 10, 810, 96}},
    {"HundredCentredBothWays", {1200, 1400}, kLetter, {TZoomItem::Zoom100, 0.3, false},
     {0, false, false, false, 816, 1056, 1199, 1399, 191, 171, 1027, 100}},
    {"QuarterOfALandscapePage", {800, 600}, kLandscape, {TZoomItem::Zoom25, 1.0, true},
     {0, false, false, false, 264, 204, 799, 599, 267, 197, 551, 25}},
    {"FourHundred", {800, 600}, kLetter, {TZoomItem::Zoom400, 1.0, false},
     {0, false, false, false, 3264, 4224, 3284, 4244, 10, 10, 3294, 400}},
    {"CustomKeepsTheFactor", {800, 600}, kLetter, {TZoomItem::Custom, 2.25, false},
     {0, false, false, false, 1836, 2376, 1856, 2396, 10, 10, 1866, 225}},
    // Bounded: a factor past the largest, a box smaller than its margins, a page of no size.
    {"CustomPastTheLargest", {800, 600}, kLetter, {TZoomItem::Custom, 1e9, false},
     {0, false, false, false, 16320, 21120, 16340, 21140, 10, 10, 16350, 2000}},
    {"BoxSmallerThanItsMargins", {10, 10}, kLetter, {TZoomItem::FitToPage, 1.0, false},
     {0, true, false, false, 41, 53, 61, 73, 10, 10, 71, 5}},
    {"PageOfNoSize", {800, 600}, {0, 0, 0, 0}, {TZoomItem::Zoom100, 1.0, false},
     {0, false, false, false, 96, 96, 799, 599, 351, 251, 467, 100}},
};

class PreviewLayoutRows : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(PreviewLayoutRows, PlaceThePages)
{
    const LayoutRow &row = GetParam();
    const PreviewLayout got = ComputeLayout(row.viewport, row.page, 96, row.mode);
    const PreviewLayout &want = row.expected;
    EXPECT_EQ(got.fitToPageDown, want.fitToPageDown);
    EXPECT_EQ(got.fitToWidthDown, want.fitToWidthDown);
    EXPECT_EQ(got.twoPages, want.twoPages);
    EXPECT_EQ(got.pageWidth, want.pageWidth);
    EXPECT_EQ(got.pageHeight, want.pageHeight);
    EXPECT_EQ(got.containerWidth, want.containerWidth);
    EXPECT_EQ(got.containerHeight, want.containerHeight);
    EXPECT_EQ(got.firstLeft, want.firstLeft);
    EXPECT_EQ(got.firstTop, want.firstTop);
    if (got.twoPages) {
        EXPECT_EQ(got.secondLeft, want.secondLeft);
    }
    EXPECT_EQ(got.zoomPercent, want.zoomPercent);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewLayoutRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PreviewLayout, ZoomingInTwiceByHalfFromHundredReads225)
{
    PreviewMode mode{TZoomItem::Zoom100, 1.0, false};
    const double once = ComputeLayout({800, 600}, kLetter, 96, mode).factor * 1.5;
    mode = {TZoomItem::Custom, once * 1.5, false};
    EXPECT_EQ(ComputeLayout({800, 600}, kLetter, 96, mode).zoomPercent, 225);
}

TEST(PreviewLayout, ZoomLabelGroupsThousands)
{
    EXPECT_EQ(ZoomLabel(55, ","), "55%");
    EXPECT_EQ(ZoomLabel(225, ","), "225%");
    EXPECT_EQ(ZoomLabel(2000, ","), "2,000%");
    EXPECT_EQ(ZoomLabel(1234567, "."), "1.234.567%");
}

} // namespace
} // namespace qvx
