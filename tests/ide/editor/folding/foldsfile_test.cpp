// folds.c through the C editor's folding: the regions it finds, collapsing, deleting and
// clearing them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ide/editor/support/foldcheck.h"
#include "ide/editor/core/cstyler.h"
#include "tests/ide/editor/support/foldharness.h"
#include "tests/support/buildpaths.h"

namespace qvx::test {
namespace {

// Runs the C styler's folding over the sample folds.c and compares the result with a table of
// expected regions kept beside it. Before each test the fixture loads the sample and scans it
// once, so a test begins with the regions found and then collapses, deletes, edits or clears. The
// table counts lines from 1 and the code from 0; expectedRegions converts. The tests also use
// fixed line numbers of the sample, so inserting or removing lines there means changing the table
// and these numbers together.
const std::string kData = std::string(QVX_TEST_SOURCE_DIR) + "/../data/";

// The table: "first last" per line, counted from 1; '#' starts a comment line.
std::vector<Region> expectedRegions()
{
    // A table that cannot be opened yields an empty list, not an error; the first test asserts
    // against that.
    std::ifstream table(kData + "folds.regions");
    std::vector<Region> regions;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Region region{};
        fields >> region.start >> region.end;
        // A table line "17 30" becomes the region (16, 29).
        regions.push_back({region.start - 1, region.end - 1});
    }
    return regions;
}

class FoldsFile : public ::testing::Test {
protected:
    FoldsFile()
    {
        // The ASSERT macros cannot be used in a constructor, so a failed load is recorded and the
        // test body still runs.
        EXPECT_TRUE(h.lines.LoadFromFile(kData + "folds.c"));
        h.folds.RescanFoldRegions();
    }

    std::vector<Region> regions() const { return readRegions(h.lines).regions; }

    CStyler styler;
    FoldHarness h{&styler};
};

// Zero-based, as the folding counts.
constexpr int kMotor = 16; // "namespace motor"
constexpr int kMotorEnd = 29;

TEST_F(FoldsFile, GivesTheExpectedRegions)
{
    ASSERT_FALSE(expectedRegions().empty());
    EXPECT_EQ(regions(), expectedRegions());
    EXPECT_EQ(h.folds.FoldRegionCount(), static_cast<int>(expectedRegions().size()));
    EXPECT_EQ(checkFolds(h.lines, h.folds), "");
}

TEST_F(FoldsFile, CollapsingTheNamespaceHidesItsBody)
{
    h.folds.SetLineExpanded(kMotor, false);
    const int row = h.folds.LineToVisible(kMotor);
    for (int line = kMotor + 1; line <= kMotorEnd; ++line)
        EXPECT_EQ(h.folds.LineToVisible(line), row) << line;
    EXPECT_EQ(h.folds.VisibleToLine(row + 1), kMotorEnd + 1);
    EXPECT_EQ(h.folds.LineToVisible(kMotorEnd + 1), row + 1);
    EXPECT_EQ(checkFolds(h.lines, h.folds), "");
}

TEST_F(FoldsFile, DeletingTheNamespaceLineRemovesOnlyItsRegion)
{
    h.lines.Delete(kMotor);
    std::vector<Region> expected;
    for (const Region &region : expectedRegions()) {
        if (region.start == kMotor)
            continue;
        // Only positions below the deleted line move up, so a region above stays and a nested one
        // starting on 19 starts on 18.
        const auto shift = [](int line) { return line > kMotor ? line - 1 : line; };
        expected.push_back({shift(region.start), shift(region.end)});
    }
    EXPECT_EQ(regions(), expected);
    EXPECT_EQ(checkFolds(h.lines, h.folds), "");
}

TEST_F(FoldsFile, ClearingAfterACollapseShowsEveryLine)
{
    h.folds.SetLineExpanded(kMotor, false);
    h.folds.SetLineExpanded(4, false);
    // Makes sure something is hidden first; otherwise the loop below would pass without testing
    // the clearing.
    ASSERT_LT(h.folds.LineToVisible(h.lines.Count() - 1), h.lines.Count() - 1);
    h.folds.ClearFoldRegions();
    for (int line = 0; line < h.lines.Count(); ++line)
        EXPECT_EQ(h.folds.LineToVisible(line), line) << line;
}

TEST_F(FoldsFile, ARescanKeepsTheCollapsedNamespace)
{
    h.folds.SetLineExpanded(kMotor, false);
    // Changes a line of the body and leaves the start line alone, so the mark has to survive the
    // rescan.
    h.lines.Put(kMotor + 2, "    int speed, load;");
    h.folds.RescanFoldRegions();
    EXPECT_EQ(regions(), expectedRegions());
    EXPECT_FALSE(h.folds.IsLineExpanded(kMotor));
}

} // namespace
} // namespace qvx::test
