// Code folding of an editor control: fold regions kept as marks on the active lines (fold
// start, fold-end count, inside a region, expanded), the operations that add, remove, collapse
// and rescan them, and the fold map between line indexes and visible rows.
//
// The marks keep these invariants: a fold start has exactly one region starting on it, which
// ends on a later line; regions nest or follow each other (a line may end one region and start
// the next); every line strictly inside a region, and its end line, is marked inside a region,
// and no other line is. The fold map follows every collapse, expand, added or removed region
// and inserted or removed line in the number of collapsed regions; what it cannot follow
// (a new text, a changed setting) makes it rebuild on its next use.
//
// With folding disabled the marks stay, every change is a no-op and the map is the identity.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/editor/core/codefolding.h"
#include "ide/editor/core/foldinghost.h"
#include "ide/editor/core/foldscan.h"

namespace qvx {

struct LineProps;

class MemoFolding {
public:
    explicit MemoFolding(FoldingHost &host);
    MemoFolding(const MemoFolding &) = delete;
    MemoFolding &operator=(const MemoFolding &) = delete;

    CodeFolding &Settings() { return m_settings; }
    const CodeFolding &Settings() const { return m_settings; }
    bool Enabled() const { return m_settings.Enabled(); }

    // The marks; a line without props is expanded and starts nothing.
    bool IsLineExpanded(int line) const;
    bool IsFoldStart(int line) const;
    // The last line of the region starting on line; -1 when none starts there.
    int FindFoldEnd(int line) const;
    int FoldRegionCount() const { return m_regionCount; }

    // Collapses or expands the region starting on line.
    void SetLineExpanded(int line, bool expanded);
    void ToggleFold(int line);
    // Expands every collapsed region that encloses the line.
    void ExpandToLine(int line);

    // Adds the region start..end. Refused, changing nothing, unless 0 <= start < end < line
    // count, start does not start a region yet and the region does not cross one (starting
    // inside it and ending after it, or the reverse). Always answers 0.
    int AddFoldRegion(int start, int end);
    // Remove the region starting on the line, or the innermost one ending on it.
    void RemoveFoldStartingAt(int line);
    void RemoveFoldEndingAt(int line);
    void ClearFoldRegions();
    // The region count after the lines went (Clear, LoadFromFile).
    void ResetFoldRegionCount();
    // Rebuilds every region from the active styler's region definitions, keeping collapsed
    // the regions whose start line still starts one.
    void RescanFoldRegions();
    // The same after the change of lines first..end - 1 (delta lines inserted) since the
    // last rescan, with the same text source and styler: only the lines around the change
    // are scanned and only the regions that differ are removed and added.
    void RescanChangedLines(int first, int end, int delta);
    // The change left every region as it was: the rescan's checkpoints follow it.
    void FollowChangedLines(int first, int end, int delta)
    {
        if (m_scanner)
            m_scanner->Follow(first, end, delta);
    }
    // Lines between the scanner's checkpoints; 0 makes every rescan a whole one.
    void SetScanCheckpointLines(int lines)
    {
        m_checkpointLines = lines;
        m_scanner.reset();
    }

    // Through the fold map. A negative argument comes back unchanged; past the end the map
    // goes on linearly; LineToVisible of the line count is the last visible row. A line hidden
    // in a collapsed region maps to the row of the collapsed start line that hides it.
    int VisibleToLine(int row) const;
    int LineToVisible(int line) const;
    // Marks the map for rebuilding on its next use.
    void InvalidateFoldMap() { m_map.valid = false; }
    // Lines were inserted at index or removed from it: the map follows in the number of
    // collapsed regions. Without these calls a changed line count rebuilds the map.
    void LinesInserted(int index, int count);
    void LinesRemoved(int index, int count);

    // The caption shown on a collapsed start line whose definition shows comments: its
    // leading blanks, then "[", the rest of the line after the first word, and "]".
    bool HasFoldCaption(int line) const;
    std::string GetFoldCaption(int line) const;

private:
    // The fold map keeps the collapsed regions, not the rows: with none it is the identity;
    // else the outermost collapsed ranges, each with the lines hidden before it, answer a
    // lookup by binary search.
    struct Collapsed {
        int start;
        int end;
    };
    struct HiddenRange {
        int start;        // the collapsed start line; start + 1 .. end are hidden
        int end;
        int hiddenBefore; // lines hidden by the ranges before this one
    };
    struct FoldMap {
        std::vector<Collapsed> collapsed; // every collapsed region with an end, by start
        std::vector<HiddenRange> ranges;  // the outermost of them
        int hidden = 0;                   // lines all ranges hide
        bool valid = false;
        int builtFor = -1; // line count
    };

    LineStore &lines() const;
    const LineProps *props(int line) const;
    bool addRegion(int start, int end);
    bool crossesARegion(int start, int end) const;
    int openStartAbove(int below, int ended) const;
    bool isEnclosed(int start) const;
    void removeRegion(int start, int end);
    bool setExpanded(int line, bool expanded);
    const FoldMap &map() const;
    void rebuildMap() const;
    void buildRanges() const;
    // A region collapsed or expanded, added or removed: the map follows when it is good.
    void noteCollapsed(int start, bool collapsed);
    std::optional<std::string> caption(int line) const;
    bool canRescan() const;
    void rescanAll();
    // False when the regions could not be placed as a whole rescan would place them.
    bool applyWindow(const FoldScanner::Window &window);

    FoldingHost &m_host;
    CodeFolding m_settings;
    int m_regionCount = 0;
    mutable FoldMap m_map;
    std::vector<int> m_scanEnds;  // the rescan's table, kept for its capacity
    std::vector<int> m_collapsed; // start lines collapsed before a rescan
    // The scanner of the last rescan, with its checkpoints; null when none may follow it.
    std::unique_ptr<FoldScanner> m_scanner;
    FoldScanner::Window m_window;
    int m_checkpointLines = FoldScanner::kCheckpointLines;
};

} // namespace qvx
