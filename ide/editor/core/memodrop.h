// The editor control as a drop target, without a toolkit: the effect a drag gets on entering,
// the auto-scroll zones and the caret that follows the point while it moves, and the drop
// itself (a move within the same editor, or an insertion of text from elsewhere), plus files
// dropped from the desktop. The view turns its drag events into these calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ide/editor/core/dragpayload.h"
#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/memohost.h"

namespace qvx {

class MemoCore;

enum class DropEffect { None, Copy, Move };

// How far a drag over the point scrolls: columns right (negative: left) and lines down.
struct DragScroll {
    int columns = 0;
    int lines = 0;
    friend bool operator==(const DragScroll &, const DragScroll &) = default;
};

// What the auto-scroll zones need to know of the control.
struct DragScrollArea {
    int clientWidth = 0;  // without the bars
    int clientHeight = 0;
    int leftEdge = 0;     // the fold column's right edge, else the client's left edge
    TextExtent cell;
    ScrollBarState horizontal; // position 0..max
    ScrollBarState vertical;   // position 0..max - page + 1
};

// One line down within a cell of the bottom, else up within a cell of the top; one column
// right within 2 cells of the right edge, else left within 2 cells right of leftEdge. A bar
// that is hidden or already at that end does not move.
DragScroll DragScrollZones(const DragScrollArea &area, int x, int y);

// The effect on entering: none for a read-only control or data without text; move for a
// drag that started in this control, copy otherwise.
DropEffect DragEnterEffect(const DragPayload *payload, bool readOnly, const DragSourceId &self);

// The offset at which a dropped text goes in, given the selection (start, length) and the
// drop offset; nullopt when a move of the selection into itself would change nothing.
std::optional<int> DropInsertOffset(bool moveWithinControl, int selStart, int selLength,
                                    int dropOffset);

class MemoDropTarget {
public:
    MemoDropTarget(MemoCore &memo, DragSourceId self) : m_memo(memo), m_self(self) {}
    ~MemoDropTarget();
    MemoDropTarget(const MemoDropTarget &) = delete;
    MemoDropTarget &operator=(const MemoDropTarget &) = delete;

    const DragSourceId &Self() const { return m_self; }
    DropEffect DragEnter(const DragPayload *payload) const;
    // Auto-scrolls (the bars as the view shows them), puts the caret at the cell under the
    // point and answers the effect (none over the gutter or on a read-only control).
    DropEffect DragOver(DropEffect effect, int x, int y, const ScrollBarState &horizontal,
                        const ScrollBarState &vertical);
    void DragLeave();
    // True when the text changed. ctrl: copy even within the same control.
    bool Drop(const DragPayload &payload, bool ctrl, int x, int y);
    // Each file goes to OnFileDrop; one the handler leaves to the default is loaded into the
    // control's own lines. Answers the failures to read (nothing changed for those).
    std::vector<std::string> DropFiles(const std::vector<std::string> &fileNames);

    // Where the drop caret stands (client pixels, the cell's top left); none when it lies
    // left of the text area or no drag is over the control.
    std::optional<Rect> DropCaret() const { return m_caret; }

private:
    void placeCaret(int x, int y);
    bool drop(const DragPayload &payload, bool ctrl, int x, int y);
    void suspendBrackets();
    void resumeBrackets();

    MemoCore &m_memo;
    DragSourceId m_self;
    std::optional<Rect> m_caret;
    std::optional<bool> m_savedBlockShow; // BlockShow while a drag is over the control
};

} // namespace qvx
