#include "ide/editor/core/memofolding.h"

#include <algorithm>
#include <utility>

#include "ide/editor/core/foldscan.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memostyler.h"
#include "platform/textkit.h"

namespace qvx {

MemoFolding::MemoFolding(FoldingHost &host)
    : m_host(host), m_settings([this](int kind) {
          InvalidateFoldMap();
          m_scanner.reset();
          m_host.FoldingSettingsChanged(kind);
      })
{
}

LineStore &MemoFolding::lines() const
{
    return m_host.ActiveLines();
}

const LineProps *MemoFolding::props(int line) const
{
    return std::as_const(lines()).GetLineProp(line);
}

bool MemoFolding::IsLineExpanded(int line) const
{
    const LineProps *marks = props(line);
    return !marks || marks->expanded;
}

bool MemoFolding::IsFoldStart(int line) const
{
    const LineProps *marks = props(line);
    return marks && marks->foldStart;
}

// The forward walk: regions starting on the way open, ends close them (a line's ends count
// before its own start), until the ends reach the regions open.
int MemoFolding::FindFoldEnd(int line) const
{
    if (!IsFoldStart(line))
        return -1;
    int open = 1;
    int ends = 0;
    const int count = lines().Count();
    for (int next = line + 1; next < count; ++next) {
        const LineProps *marks = props(next);
        if (!marks)
            continue;
        if (marks->foldEndCount > 0) {
            ends += marks->foldEndCount;
            if (ends >= open)
                return next;
        }
        if (marks->foldStart)
            ++open;
    }
    return -1;
}

bool MemoFolding::setExpanded(int line, bool expanded)
{
    LineProps *marks = lines().GetLineProp(line);
    if (!marks || !marks->foldStart || marks->expanded == expanded)
        return false;
    marks->expanded = expanded;
    noteCollapsed(line, !expanded);
    return true;
}

void MemoFolding::SetLineExpanded(int line, bool expanded)
{
    if (Enabled() && setExpanded(line, expanded))
        m_host.VisibleRowsChanged(true);
}

void MemoFolding::ToggleFold(int line)
{
    if (!Enabled())
        return;
    SetLineExpanded(line, !IsLineExpanded(line));
}

// Each start above the line whose region has not ended on the way encloses it; the walk goes
// on from each enclosing start while that start lies inside another region.
void MemoFolding::ExpandToLine(int line)
{
    if (!Enabled())
        return;
    const LineProps *own = props(line);
    if (!own || !own->insideRegion)
        return;
    bool changed = false;
    for (int start = openStartAbove(line, 0); start >= 0;) {
        changed |= setExpanded(start, true);
        const LineProps *marks = props(start);
        if (!marks->insideRegion)
            break;
        start = openStartAbove(start, marks->foldEndCount);
    }
    if (changed)
        m_host.VisibleRowsChanged(true);
}

int MemoFolding::AddFoldRegion(int start, int end)
{
    // A region no scan made: the next rescan must see the whole text to drop it.
    m_scanner.reset();
    if (addRegion(start, end))
        m_host.VisibleRowsChanged(false);
    return 0;
}

bool MemoFolding::addRegion(int start, int end)
{
    if (!Enabled())
        return false;
    LineStore &store = lines();
    if (start < 0 || start >= end || end >= store.Count() || IsFoldStart(start))
        return false;
    if (crossesARegion(start, end))
        return false;
    // A line without props lies outside every region, so the start needs no inside mark.
    store.CreateLineProp(start)->foldStart = true;
    for (int inside = start + 1; inside < end; ++inside)
        store.CreateLineProp(inside)->insideRegion = true;
    LineProps *last = store.CreateLineProp(end);
    last->insideRegion = true;
    ++last->foldEndCount;
    ++m_regionCount;
    // Regions nest, so no other region's end moved; a start left collapsed from before
    // collapses the new region.
    if (!store.GetLineProp(start)->expanded)
        noteCollapsed(start, true);
    return true;
}

// Regions must nest: one that ends between start and end must have started after start, and
// one that starts between them must end by end.
bool MemoFolding::crossesARegion(int start, int end) const
{
    int open = 0; // regions started after start and not ended yet
    for (int line = start + 1; line < end; ++line) {
        const LineProps *marks = props(line);
        if (!marks)
            continue;
        if (marks->foldEndCount > open)
            return true;
        open -= marks->foldEndCount;
        if (marks->foldStart)
            ++open;
    }
    const LineProps *last = props(end);
    return open > (last ? last->foldEndCount : 0);
}

// Walking up from the line before `below`: the first start whose region has not ended on the
// way, `ended` being the ends already met (those of regions that started above). -1: none.
int MemoFolding::openStartAbove(int below, int ended) const
{
    for (int line = below - 1; line >= 0; --line) {
        const LineProps *marks = props(line);
        if (!marks)
            continue;
        if (marks->foldStart) {
            if (ended == 0)
                return line;
            --ended;
        }
        ended += marks->foldEndCount;
    }
    return -1;
}

// Another region encloses the start line (and so the whole region starting there). The inside
// mark tells, unless the line also ends regions: then only a walk up finds whether a start
// above it runs on past it.
bool MemoFolding::isEnclosed(int start) const
{
    const LineProps *own = props(start);
    if (!own || !own->insideRegion)
        return false;
    return own->foldEndCount == 0 || openStartAbove(start, own->foldEndCount) >= 0;
}

void MemoFolding::removeRegion(int start, int end)
{
    LineStore &store = lines();
    const bool enclosed = isEnclosed(start);
    noteCollapsed(start, false);
    store.GetLineProp(start)->foldStart = false;
    LineProps *last = store.GetLineProp(end);
    last->foldEndCount = std::max(last->foldEndCount - 1, 0);
    m_regionCount = std::max(m_regionCount - 1, 0);
    if (!enclosed) {
        // Only the regions nested in the removed one still hold its lines.
        int depth = 0;
        for (int line = start + 1; line <= end; ++line) {
            LineProps *marks = store.GetLineProp(line);
            if (!marks)
                continue;
            marks->insideRegion = depth > 0;
            depth -= std::min(depth, marks->foldEndCount);
            if (marks->foldStart)
                ++depth;
        }
    }
    InvalidateFoldMap();
}

void MemoFolding::RemoveFoldStartingAt(int line)
{
    if (!Enabled())
        return;
    const int end = FindFoldEnd(line);
    if (end >= 0)
        removeRegion(line, end);
}

void MemoFolding::RemoveFoldEndingAt(int line)
{
    if (!Enabled())
        return;
    const LineProps *marks = props(line);
    if (!marks || !marks->insideRegion || marks->foldEndCount <= 0)
        return;
    const int start = openStartAbove(line, 0); // the innermost region ending there
    if (start >= 0)
        removeRegion(start, line);
}

void MemoFolding::ClearFoldRegions()
{
    m_scanner.reset();
    if (!Enabled())
        return;
    LineStore &store = lines();
    for (int line = 0; line < store.Count(); ++line) {
        if (LineProps *marks = store.GetLineProp(line)) {
            marks->expanded = true;
            marks->foldEndCount = 0;
            marks->insideRegion = false;
            marks->foldStart = false;
        }
    }
    m_regionCount = 0;
    m_map.collapsed.clear();
    m_map.ranges.clear();
    m_map.hidden = 0;
}

void MemoFolding::ResetFoldRegionCount()
{
    m_scanner.reset();
    m_regionCount = 0;
    InvalidateFoldMap();
}

bool MemoFolding::canRescan() const
{
    if (!Enabled())
        return false;
    const MemoStyler *styler = m_host.ActiveStyler();
    return styler && m_host.UseStyler() && !styler->RegionDefinitions.empty();
}

void MemoFolding::RescanFoldRegions()
{
    if (!canRescan()) {
        m_scanner.reset(); // its checkpoints would not follow the changes to come
        return;
    }
    m_collapsed.clear();
    rescanAll();
    m_host.VisibleRowsChanged(true);
}

// m_collapsed may hold starts collapsed before; those of the marks join them.
void MemoFolding::rescanAll()
{
    LineStore &store = lines();
    for (int line = 0; line < store.Count(); ++line) {
        const LineProps *marks = store.GetLineProp(line);
        if (marks && marks->foldStart && !marks->expanded)
            m_collapsed.push_back(line);
    }
    ClearFoldRegions();

    m_scanner = std::make_unique<FoldScanner>(*m_host.ActiveStyler(), m_checkpointLines);
    m_scanner->Scan(store, m_scanEnds);
    bool placed = !m_scanner->Overwrote() && m_checkpointLines > 0;
    for (int start = 0; start < static_cast<int>(m_scanEnds.size()); ++start) {
        const int end = m_scanEnds[static_cast<std::size_t>(start)];
        if (end > start && !addRegion(start, end))
            placed = false;
    }
    // A refused region depends on the order of the whole text: rescan it whole next time.
    if (!placed)
        m_scanner.reset();

    for (const int line : m_collapsed)
        setExpanded(line, false);
    m_collapsed.clear();
}

void MemoFolding::RescanChangedLines(int first, int end, int delta)
{
    if (!canRescan()) {
        m_scanner.reset();
        return;
    }
    m_collapsed.clear();
    if (!m_scanner || !m_scanner->Rescan(lines(), first, end, delta, m_window) ||
        !applyWindow(m_window))
        rescanAll();
    m_host.VisibleRowsChanged(true);
}

// The regions ending on the window's lines are the ones the last scan recorded there: they
// go, the window's records come. m_collapsed keeps the collapsed starts of those that went.
bool MemoFolding::applyWindow(const FoldScanner::Window &window)
{
    LineStore &store = lines();
    std::vector<FoldScanner::Record> old;
    std::vector<int> open; // starts inside the window, innermost last
    int above = -1;        // the innermost start above the window not yet matched
    for (int line = window.first; line < window.end; ++line) {
        const LineProps *marks = props(line);
        if (!marks)
            continue;
        for (int ends = marks->foldEndCount; ends > 0; --ends) {
            if (!open.empty()) {
                old.push_back({open.back(), line});
                open.pop_back();
                continue;
            }
            // Regions above enclose one another: each next one encloses the last.
            above = above < 0 ? openStartAbove(window.first, 0)
                              : openStartAbove(above, props(above)->foldEndCount);
            if (above < 0)
                return false; // marks that a rescan did not make
            old.push_back({above, line});
        }
        if (marks->foldStart)
            open.push_back(line);
    }
    for (const FoldScanner::Record &region : old) {
        LineProps *marks = store.GetLineProp(region.start);
        if (!marks->expanded)
            m_collapsed.push_back(region.start);
        removeRegion(region.start, region.end);
        marks->expanded = true;
    }

    std::vector<FoldScanner::Record> added;
    for (const FoldScanner::Record &region : window.records) {
        if (region.end > region.start)
            added.push_back(region);
    }
    std::sort(added.begin(), added.end(),
              [](const FoldScanner::Record &a, const FoldScanner::Record &b) { return a.start < b.start; });
    const auto collapsedBefore = [this](int start) {
        return std::find(m_collapsed.begin(), m_collapsed.end(), start) != m_collapsed.end();
    };
    for (std::size_t i = 0; i < added.size(); ++i) {
        const FoldScanner::Record &region = added[i];
        // Two regions for one start: which stays depends on the whole text's order.
        if ((i > 0 && added[i - 1].start == region.start) || IsFoldStart(region.start))
            return false;
        if (LineProps *marks = store.GetLineProp(region.start); marks && !collapsedBefore(region.start))
            marks->expanded = true;
        if (!addRegion(region.start, region.end))
            return false;
    }
    for (const int start : m_collapsed)
        setExpanded(start, false);
    m_collapsed.clear();
    return true;
}

const MemoFolding::FoldMap &MemoFolding::map() const
{
    if (!m_map.valid || m_map.builtFor != lines().Count())
        rebuildMap();
    return m_map;
}

// One pass matching each end to the innermost open start, as FindFoldEnd's walk does.
void MemoFolding::rebuildMap() const
{
    const LineStore &store = lines();
    const int count = store.Count();
    m_map.collapsed.clear();
    std::vector<int> open;
    std::vector<std::size_t> openAt; // index into collapsed, or npos
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    for (int line = 0; line < count; ++line) {
        const LineProps *marks = store.GetLineProp(line);
        if (!marks)
            continue;
        for (int ends = marks->foldEndCount; ends > 0 && !open.empty(); --ends) {
            if (openAt.back() != none)
                m_map.collapsed[openAt.back()].end = line;
            open.pop_back();
            openAt.pop_back();
        }
        if (marks->foldStart) {
            open.push_back(line);
            if (!marks->expanded) {
                openAt.push_back(m_map.collapsed.size());
                m_map.collapsed.push_back({line, -1});
            } else {
                openAt.push_back(none);
            }
        }
    }
    std::erase_if(m_map.collapsed, [](const Collapsed &region) { return region.end < 0; });
    m_map.valid = true;
    m_map.builtFor = count;
    buildRanges();
}

// A collapsed region hidden inside another, or starting on the hidden end line of another,
// hides nothing more.
void MemoFolding::buildRanges() const
{
    m_map.ranges.clear();
    int hidden = 0;
    int coveredTo = -1;
    for (const Collapsed &region : m_map.collapsed) {
        if (region.start <= coveredTo)
            continue;
        m_map.ranges.push_back({region.start, region.end, hidden});
        hidden += region.end - region.start;
        coveredTo = region.end;
    }
    m_map.hidden = hidden;
}

void MemoFolding::noteCollapsed(int start, bool collapsed)
{
    if (!m_map.valid || m_map.builtFor != lines().Count())
        return;
    auto &all = m_map.collapsed;
    const auto at = std::lower_bound(all.begin(), all.end(), start,
                                     [](const Collapsed &region, int line) { return region.start < line; });
    const bool listed = at != all.end() && at->start == start;
    if (collapsed && !listed) {
        const int end = FindFoldEnd(start);
        if (end < 0)
            return;
        all.insert(at, {start, end});
    } else if (!collapsed && listed) {
        all.erase(at);
    } else {
        return;
    }
    buildRanges();
}

void MemoFolding::LinesInserted(int index, int count)
{
    if (!m_map.valid || m_map.builtFor + count != lines().Count()) {
        m_map.valid = false;
        return;
    }
    m_map.builtFor += count;
    for (Collapsed &region : m_map.collapsed) {
        if (index <= region.start)
            region.start += count;
        if (index <= region.end)
            region.end += count;
    }
    buildRanges();
}

void MemoFolding::LinesRemoved(int index, int count)
{
    if (!m_map.valid || m_map.builtFor - count != lines().Count()) {
        m_map.valid = false;
        return;
    }
    const int last = index + count - 1;
    for (Collapsed &region : m_map.collapsed) {
        // A start or end line that went takes its marks along: read them again.
        if ((index <= region.start && region.start <= last) ||
            (index <= region.end && region.end <= last)) {
            m_map.valid = false;
            return;
        }
    }
    m_map.builtFor -= count;
    for (Collapsed &region : m_map.collapsed) {
        if (last < region.start)
            region.start -= count;
        if (last < region.end)
            region.end -= count;
    }
    buildRanges();
}

int MemoFolding::VisibleToLine(int row) const
{
    const int count = lines().Count();
    if (!Enabled() || row < 0 || count == 0)
        return row;
    const FoldMap &folds = map();
    const int lastRow = std::max(count - 1 - folds.hidden, 0);
    // Rows past the last one follow the last line, which a region collapsed on the last row
    // hides: counting on from its start would land inside it.
    if (row > lastRow)
        return count - 1 + (row - lastRow);
    // The last range whose start row is at or above the row.
    const auto after = std::upper_bound(folds.ranges.begin(), folds.ranges.end(), row,
                                        [](int r, const HiddenRange &range) {
                                            return r < range.start - range.hiddenBefore;
                                        });
    int line = row;
    if (after != folds.ranges.begin()) {
        const HiddenRange &range = *std::prev(after);
        const int startRow = range.start - range.hiddenBefore;
        line = row == startRow ? range.start
                               : row + range.hiddenBefore + (range.end - range.start);
    }
    return line;
}

int MemoFolding::LineToVisible(int line) const
{
    const int count = lines().Count();
    if (!Enabled() || line < 0 || count == 0)
        return line;
    const FoldMap &folds = map();
    if (line >= count)
        return std::max(count - 1 - folds.hidden, 0) + (line - count);
    // The last range starting above the line.
    const auto after = std::lower_bound(folds.ranges.begin(), folds.ranges.end(), line,
                                        [](const HiddenRange &range, int l) { return range.start < l; });
    if (after == folds.ranges.begin())
        return line;
    const HiddenRange &range = *std::prev(after);
    if (line <= range.end)
        return range.start - range.hiddenBefore;
    return line - range.hiddenBefore - (range.end - range.start);
}

std::optional<std::string> MemoFolding::caption(int line) const
{
    const MemoStyler *styler = m_host.ActiveStyler();
    if (!Enabled() || !styler || !IsFoldStart(line))
        return std::nullopt;
    const std::string_view text = lines().Line(line);
    const std::size_t lead = std::min(text.find_first_not_of(" \t"), text.size());
    const std::string_view rest = text.substr(lead);
    const std::size_t wordEnd = std::min(rest.find_first_of(" \t:;"), rest.size());
    const std::string_view word = rest.substr(0, wordEnd);
    const auto names = [word](const std::string &text) {
        return !text.empty() && equalsIgnoringCase(word, text);
    };
    for (const RegionDefinition &definition : styler->RegionDefinitions) {
        if (!names(definition.Identifier()) && !names(definition.RegionStart()) &&
            !names(definition.RegionEnd()))
            continue;
        if (!definition.ShowComments())
            return std::nullopt;
        std::string result(text.substr(0, lead));
        result += '[';
        result += trimBlanks(rest.substr(wordEnd));
        result += ']';
        return result;
    }
    return std::nullopt;
}

bool MemoFolding::HasFoldCaption(int line) const
{
    return caption(line).has_value();
}

std::string MemoFolding::GetFoldCaption(int line) const
{
    return caption(line).value_or(std::string());
}

} // namespace qvx
