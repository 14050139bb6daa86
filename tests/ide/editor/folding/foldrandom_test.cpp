// Seeded random runs of fold operations and line edits, with the invariants and a plain model
// of the regions checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ide/editor/support/foldcheck.h"
#include "ide/editor/core/cstyler.h"
#include "tests/ide/editor/support/foldharness.h"

namespace qvx::test {
namespace {

// Drives the folding code and a plain list of region pairs through the same random operations and
// compares the two after every step. FoldRun::step draws an operation and a line, applies it first
// to the harness and then to the model with the same arguments, and returns its text.
// FoldRun::check then reads the regions back from the line marks and compares them, and each
// line's expanded mark, with the model. A fixed seed repeats its run exactly, so a failure can be
// replayed from the seed and step in its message.
class Random {
public:
    // A zero state would stay zero through every shift and xor, so below would return 0 forever;
    // seed 0 becomes 1.
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    // Gives 0 to n - 1, and 0 when n is zero or negative; the state advances in either case.
    int below(int n)
    {
        // Xorshift on unsigned 32-bit values: bits shifted out are dropped and zeros come in. From
        // state 1 the steps give 8193, 8193 and 270369, so below(10) returns 9.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return n > 0 ? static_cast<int>(m_state % static_cast<std::uint32_t>(n)) : 0;
    }

private:
    std::uint32_t m_state;
};

// Lines the rescan has something to find in.
constexpr std::array<const char *, 16> kLines = {
    "namespace n", "{", "}", "namespace m {", "#region r", "#endregion", "public {", "x = 1;",
    "// {", "/* {", "} */", "} private {", "}}", "f() { }", "", "private"};

// The regions as plain (start, end) pairs and the collapsed mark of each line, changed the
// way the operations are meant to change them.
class FoldModel {
public:
    std::vector<Region> regions;
    // Its size is the model's line count, which add checks against, so insert and erase must
    // resize it with the lines.
    std::vector<bool> collapsed;

    bool startsRegion(int line) const
    {
        return std::any_of(regions.begin(), regions.end(),
                           [line](const Region &r) { return r.start == line; });
    }

    // Refuses what the folding must refuse: bad bounds, a second region on one start line, and
    // crossing regions. It leaves the collapsed marks alone, so a mark that outlived a removed
    // region applies to the new one.
    void add(int start, int end)
    {
        if (start < 0 || start >= end || end >= static_cast<int>(collapsed.size()) ||
            startsRegion(start))
            return;
        for (const Region &r : regions) {
            // The comparisons are strict, so shared ends and touching regions pass. With (2, 6)
            // present, (4, 9) crosses since 2 < 4 < 6 < 9, but (6, 9) does not.
            const bool crossing = (r.start < start && start < r.end && r.end < end) ||
                                  (start < r.start && r.start < end && end < r.end);
            if (crossing)
                return;
        }
        regions.push_back({start, end});
    }
    void removeStartingAt(int line)
    {
        std::erase_if(regions, [line](const Region &r) { return r.start == line; });
    }
    void removeEndingAt(int line)
    {
        // Of several regions ending on the line only the one with the largest start goes: (3, 9)
        // before (1, 9). Starts are unique, so there are no ties.
        auto innermost = regions.end();
        for (auto r = regions.begin(); r != regions.end(); ++r) {
            if (r->end == line && (innermost == regions.end() || r->start > innermost->start))
                innermost = r;
        }
        if (innermost != regions.end())
            regions.erase(innermost);
    }
    void toggle(int line)
    {
        if (startsRegion(line))
            collapsed[static_cast<std::size_t>(line)] = !collapsed[static_cast<std::size_t>(line)];
    }
    void insert(int line)
    {
        for (Region &r : regions) {
            // The comparison adds 0 or 1. A line inserted at the start pushes the region down, one
            // at the end lengthens it: (2, 5) becomes (3, 6) at 2 and (2, 6) at 5.
            r.start += r.start >= line;
            r.end += r.end >= line;
        }
        collapsed.insert(collapsed.begin() + line, false);
    }
    void erase(int line)
    {
        std::erase_if(regions, [line](const Region &r) { return r.start == line || r.end == line; });
        for (Region &r : regions) {
            r.start -= r.start > line;
            r.end -= r.end > line;
        }
        collapsed.erase(collapsed.begin() + line);
    }
    void clear()
    {
        regions.clear();
        std::fill(collapsed.begin(), collapsed.end(), false);
    }
    // After a rescan: the regions found, collapsed where a collapsed start starts one again.
    void rescanned(const std::vector<Region> &found)
    {
        // Starts from all expanded so that marks on lines that start no region any more are lost.
        // The old regions are still needed by startsRegion here, so they are replaced only after
        // the loop.
        std::vector<bool> kept(collapsed.size(), false);
        for (const Region &r : found) {
            if (startsRegion(r.start) && collapsed[static_cast<std::size_t>(r.start)])
                kept[static_cast<std::size_t>(r.start)] = true;
        }
        regions = found;
        collapsed = kept;
    }
};

class FoldRun {
public:
    CStyler styler;
    // Holds the styler's address, so the styler is declared first and outlives the harness.
    FoldHarness h{&styler};

    explicit FoldRun(std::uint32_t seed) : m_random(seed)
    {
        std::vector<std::string> text;
        for (int i = 0; i < 40; ++i)
            text.emplace_back(kLines[static_cast<std::size_t>(m_random.below(kLines.size()))]);
        h.SetText(text);
        m_model.collapsed.assign(text.size(), false);
    }

    // One random step; returns what it did.
    std::string step()
    {
        // At least 1, because the delete step leaves the last line in place; line is therefore a
        // valid index.
        const int count = h.lines.Count();
        const int line = m_random.below(count);
        std::ostringstream what;
        // Adding and inserting take two draws in ten, the other cases one each. Inserts outnumber
        // deletes, so the text tends to grow.
        switch (m_random.below(10)) {
        case 0:
        case 1: {
            // Ranges from line - 1 to line + 10, so reversed, empty and overlong regions are tried
            // too.
            const int end = line + m_random.below(12) - 1;
            what << "AddFoldRegion(" << line << ", " << end << ")";
            h.folds.AddFoldRegion(line, end);
            m_model.add(line, end);
            break;
        }
        case 2:
            what << "RemoveFoldStartingAt(" << line << ")";
            h.folds.RemoveFoldStartingAt(line);
            m_model.removeStartingAt(line);
            break;
        case 3:
            what << "RemoveFoldEndingAt(" << line << ")";
            h.folds.RemoveFoldEndingAt(line);
            m_model.removeEndingAt(line);
            break;
        case 4: {
            // Mostly a start, so that regions do get collapsed.
            int target = line;
            if (!m_model.regions.empty() && m_random.below(4) > 0)
                target = m_model.regions[static_cast<std::size_t>(
                                             m_random.below(static_cast<int>(m_model.regions.size())))]
                             .start;
            what << "ToggleFold(" << target << ")";
            h.folds.ToggleFold(target);
            m_model.toggle(target);
            break;
        }
        case 5:
            what << "RescanFoldRegions";
            h.folds.RescanFoldRegions();
            // The regions come from the folding itself, so this step tests the kept collapsed
            // marks and the invariants, not what the scan finds.
            m_model.rescanned(readRegions(h.lines).regions);
            break;
        case 6:
        case 7: {
            // May equal count, which appends.
            const int at = m_random.below(count + 1);
            what << "Insert(" << at << ")";
            h.lines.Insert(at, kLines[static_cast<std::size_t>(m_random.below(kLines.size()))]);
            m_model.insert(at);
            break;
        }
        case 8:
            what << "Delete(" << line << ")";
            if (count > 1) {
                h.lines.Delete(line);
                m_model.erase(line);
            }
            break;
        default:
            if (m_random.below(8) == 0) {
                what << "ClearFoldRegions";
                h.folds.ClearFoldRegions();
                m_model.clear();
            } else {
                what << "ExpandToLine(" << line << ")";
                h.folds.ExpandToLine(line);
                for (const Region &r : m_model.regions) {
                    if (r.start < line && line <= r.end)
                        m_model.collapsed[static_cast<std::size_t>(r.start)] = false;
                }
            }
            break;
        }
        return what.str();
    }

    // Empty when the folding agrees with itself and with the model.
    std::string check() const
    {
        std::string fault = checkFolds(h.lines, h.folds);
        std::vector<Region> expected = m_model.regions;
        // The model keeps regions in the order they were added, so they are sorted before the
        // comparison.
        std::sort(expected.begin(), expected.end());
        if (readRegions(h.lines).regions != expected)
            fault += "the regions differ from the model; ";
        for (int line = 0; line < h.lines.Count(); ++line) {
            // Expanded and collapsed are opposites, so equal values are the mismatch.
            if (h.folds.IsLineExpanded(line) == m_model.collapsed[static_cast<std::size_t>(line)])
                fault += "line " + std::to_string(line) + " has the wrong expanded mark; ";
        }
        return fault;
    }

private:
    Random m_random;
    FoldModel m_model;
};

TEST(FoldRandom, KeepsTheInvariantsThroughEveryStep)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        FoldRun run(seed);
        std::vector<std::string> steps;
        for (int i = 0; i < 400; ++i) {
            steps.push_back(run.step());
            const std::string fault = run.check();
            if (!fault.empty()) {
                std::string trail;
                // Shows at most the last eight steps; the size test keeps the unsigned subtraction
                // from wrapping. With 13 steps it starts at index 5.
                for (std::size_t s = steps.size() > 8 ? steps.size() - 8 : 0; s < steps.size(); ++s)
                    trail += "\n  " + steps[s];
                // FAIL leaves the test at once, so no step runs on a state that has already
                // diverged.
                FAIL() << "seed " << seed << ", step " << i << ": " << fault << "\nlast steps:" << trail;
            }
        }
    }
}

} // namespace
} // namespace qvx::test
