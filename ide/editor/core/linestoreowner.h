// All a line store asks of the editor control that owns it while attached. A detached store
// (a document that is not shown) has no owner and needs none.
#pragma once

#include <string>
#include <vector>

namespace qvx {

class BookmarkTable;

class LineStoreOwner {
public:
    virtual ~LineStoreOwner() = default;

    // TAB handling of written lines: keepTabs off turns each TAB into TabSize blanks.
    virtual bool keepTabs() const = 0;
    virtual int TabSize() const = 0;

    // The line-change handler (the store's OnChange while attached).
    virtual void LinesChanged() = 0;
    virtual void Invalidate() = 0; // repaint soon
    virtual void Refresh() = 0;    // caret, scroll bars and repaint after a whole new text

    // Caret and selection.
    virtual int CurX() const = 0;
    virtual int CurY() const = 0;
    virtual void SetCurX(int column) = 0; // clamped by the control
    virtual void SetCurY(int line) = 0;
    virtual void ResetSelection() = 0;      // collapse the selection to the caret
    virtual void ClearCaretAndSelection() = 0; // caret and all four selection values to 0

    // The painter's caches.
    virtual int TopLine() const = 0;
    virtual void DropTopLineLexerState() = 0;
    virtual void DropLexerCache() = 0;

    // Folding.
    virtual bool CodeFoldingEnabled() const = 0;
    virtual void SetCodeFoldingEnabled(bool enabled) = 0;
    virtual void RemoveFoldStartingAt(int line) = 0;
    virtual void RemoveFoldEndingAt(int line) = 0;
    virtual void ResetFoldRegionCount() = 0;
    virtual void RescanFoldRegions() = 0;

    // Word wrap rebuilt after a new text was loaded.
    virtual void RewrapLines() = 0;

    // Deleting a line goes through the control, which records the undo step and calls back
    // into the store's Delete (then re-entered, so it removes the line).
    virtual void DeleteCaretLine() = 0;
    virtual void ClearActiveUndo() = 0;

    // Assigning a whole list while attached goes through the control's Lines property.
    virtual void ClearLines() = 0;
    virtual void SetLines(const std::vector<std::string> &lines) = 0;
    virtual void UpdateScrollBars() = 0; // the longest line changed

    // The control's bookmark table: it follows the lines the store inserts and removes.
    virtual BookmarkTable &Bookmarks() = 0;

    // Lines were inserted at index or removed from it, after the store changed; for caches
    // that follow line positions (the fold map). An owner without such caches ignores them.
    virtual void LinesInserted(int /*index*/, int /*count*/) {}
    virtual void LinesRemoved(int /*index*/, int /*count*/) {}
};

} // namespace qvx
