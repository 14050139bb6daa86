// All code folding asks of the editor control it belongs to: the lines it works on (the
// active lines), the styler whose region definitions the rescan reads, and the view updates
// that follow a change of the visible rows.
#pragma once

namespace qvx {

class LineStore;
class MemoStyler;

class FoldingHost {
public:
    virtual ~FoldingHost() = default;

    virtual LineStore &ActiveLines() const = 0;
    // nullptr without a styler.
    virtual const MemoStyler *ActiveStyler() const = 0;
    virtual bool UseStyler() const = 0;

    // Regions were collapsed, expanded or changed: update the scroll bars (keeping the top
    // line when asked) and repaint.
    virtual void VisibleRowsChanged(bool keepTopLine) = 0;
    // A folding setting changed (CodeFolding::kLookChanged or kEnabledChanged).
    virtual void FoldingSettingsChanged(int kind) = 0;
};

} // namespace qvx
