/*
 * Rebuilds the fold regions from the line marks and holds the folding's answers against them.
 * readRegions pairs the marks; checkFolds stops at a pairing fault, otherwise it tests region
 * ends, inside marks and the region count, then has checkMap compare the row map with one worked
 * out here. Only the expanded state of a start line is taken from the folding itself.
 * Disagreements are gathered into one string, so a single run reports them together.
 */
#include "tests/ide/editor/support/foldcheck.h"

#include <algorithm>
#include <sstream>

namespace qvx::test {

MarkReading readRegions(const LineStore &lines)
{
    MarkReading reading;
    // Start lines still waiting for their end, innermost last.
    std::vector<int> open;
    for (int line = 0; line < lines.Count(); ++line) {
        const LineProps *marks = lines.GetLineProp(line);
        if (!marks)
            continue;
        // Ends are handled before the start on the same line, so a line carrying both closes an
        // earlier region and opens a new one. A region therefore ends at least one line below its
        // start.
        for (int end = 0; end < marks->foldEndCount; ++end) {
            if (open.empty()) {
                // Only the first fault is kept; reading goes on with the next line.
                if (reading.fault.empty())
                    reading.fault = "line " + std::to_string(line) + " ends a region that never started";
                break;
            }
            reading.regions.push_back({open.back(), line});
            open.pop_back();
        }
        if (marks->foldStart)
            open.push_back(line);
    }
    if (!open.empty() && reading.fault.empty())
        reading.fault = "line " + std::to_string(open.back()) + " starts a region without an end";
    // Regions were added in the order they end, inner before outer. Starts on 0 and 2 with ends on
    // 3 and 5 give (2, 3), (0, 5); sorting puts (0, 5) first, which checkMap relies on.
    std::sort(reading.regions.begin(), reading.regions.end());
    return reading;
}

namespace {

std::string checkMap(const LineStore &lines, const MemoFolding &folds,
                     const std::vector<Region> &regions)
{
    // A collapsed region hides its lines when its own start line is shown.
    const int count = lines.Count();
    // For each line the start of the collapsed region that hides it, or -1 when it is shown.
    std::vector<int> hiddenBy(static_cast<std::size_t>(count), -1);
    for (const Region &region : regions) {
        const auto start = static_cast<std::size_t>(region.start);
        // Outer regions come first, so a start already hidden belongs to a fold inside a collapsed
        // one and must not take over its lines.
        if (folds.IsLineExpanded(region.start) || hiddenBy[start] >= 0)
            continue;
        for (int line = region.start + 1; line <= region.end; ++line)
            hiddenBy[static_cast<std::size_t>(line)] = region.start;
    }
    std::ostringstream fault;
    std::vector<int> rowOf(static_cast<std::size_t>(count), -1);
    int row = 0;
    for (int line = 0; line < count; ++line) {
        const int by = hiddenBy[static_cast<std::size_t>(line)];
        if (by >= 0) {
            // A hidden line shares the row of the start that hides it, which lies above and so has
            // its row already. With six lines and (1, 3) collapsed the rows are 0, 1, 1, 1, 2, 3.
            rowOf[static_cast<std::size_t>(line)] = rowOf[static_cast<std::size_t>(by)];
            continue;
        }
        rowOf[static_cast<std::size_t>(line)] = row;
        if (folds.VisibleToLine(row) != line)
            fault << "VisibleToLine(" << row << ") = " << folds.VisibleToLine(row) << ", not " << line << "; ";
        ++row;
    }
    for (int line = 0; line < count; ++line) {
        const int expected = rowOf[static_cast<std::size_t>(line)];
        if (folds.LineToVisible(line) != expected)
            fault << "LineToVisible(" << line << ") = " << folds.LineToVisible(line) << ", not " << expected << "; ";
        if (hiddenBy[static_cast<std::size_t>(line)] < 0 &&
            folds.VisibleToLine(folds.LineToVisible(line)) != line)
            fault << "line " << line << " does not come back through the map; ";
    }
    // One past the last line must map to the last row: in a six-line text with four rows,
    // LineToVisible(6) is 3. An empty text has no row to test.
    if (count > 0 && folds.LineToVisible(count) != row - 1)
        fault << "LineToVisible(line count) = " << folds.LineToVisible(count) << ", not " << row - 1 << "; ";
    return fault.str();
}

} // namespace

std::string checkFolds(const LineStore &lines, const MemoFolding &folds)
{
    const MarkReading reading = readRegions(lines);
    // Without complete pairs there are no expected values, so the other checks are skipped.
    if (!reading.fault.empty())
        return reading.fault;
    std::ostringstream fault;
    std::vector<bool> inside(static_cast<std::size_t>(lines.Count()), false);
    for (const Region &region : reading.regions) {
        if (folds.FindFoldEnd(region.start) != region.end)
            fault << "FindFoldEnd(" << region.start << ") = " << folds.FindFoldEnd(region.start)
                  << ", not " << region.end << "; ";
        // The start line is not inside its own region, the end line is; a nested start is marked
        // through the region around it.
        for (int line = region.start + 1; line <= region.end; ++line)
            inside[static_cast<std::size_t>(line)] = true;
    }
    for (int line = 0; line < lines.Count(); ++line) {
        const LineProps *marks = lines.GetLineProp(line);
        // A line without props counts as not marked.
        const bool marked = marks && marks->insideRegion;
        if (marked != inside[static_cast<std::size_t>(line)])
            fault << "line " << line << (marked ? " is marked inside a region and is not; "
                                                : " is inside a region and not marked; ");
    }
    if (folds.FoldRegionCount() != static_cast<int>(reading.regions.size()))
        fault << "region count " << folds.FoldRegionCount() << ", not " << reading.regions.size() << "; ";
    return fault.str() + checkMap(lines, folds, reading.regions);
}

} // namespace qvx::test
