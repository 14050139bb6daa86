// The document source: what one text document keeps while the shared editor control shows
// another (its lines, undo list, modified and read-only flags, the control's view and
// bookmark table as they were), and the swap that attaches it to a control.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memoattachtarget.h"
#include "ide/editor/core/memostyler.h"
#include "ide/editor/core/observer.h"
#include "ide/editor/core/undolist.h"

namespace qvx {

class MemoSource : public Observable {
public:
    MemoSource();
    // Detaches from its control first.
    ~MemoSource() override;
    MemoSource(const MemoSource &) = delete;
    MemoSource &operator=(const MemoSource &) = delete;

    LineStore &Lines() { return m_lines; }
    const LineStore &Lines() const { return m_lines; }
    // Clears the lines and appends the given ones.
    void SetLines(const std::vector<std::string> &lines);
    UndoList &GetUndoList() { return m_undo; }

    // The modified flag is the undo list's, attached or not, so a flag set while detached is
    // what the control reports once it shows the source.
    bool GetModified() const { return m_undo.Modified(); }
    void SetModified(bool modified) { m_undo.SetModified(modified); }
    // Attached: the control's flag; detached: the stored one.
    bool GetReadOnly() const;
    void SetReadOnly(bool readOnly);

    // Painted with while attached; dropped (and the control repainted) when it is destroyed.
    MemoStyler *SyntaxStyler() const { return m_styler.get(); }
    void SetSyntaxStyler(MemoStyler *styler) { m_styler.reset(styler); }

    // The swap: detaches the current control (saving its state here) and attaches memo
    // (restoring that state into it); nullptr only detaches.
    void AttachMemo(MemoAttachTarget *memo);
    MemoAttachTarget *AttachedMemo() const { return m_memo; }

    // What the last detach saved.
    const ViewState &SavedView() const { return m_view; }
    int SavedTopLine() const { return m_topLine; }
    int SavedVertScrollPos() const { return m_vertScrollPos; }
    const std::optional<BookmarkTable::Values> &SavedBookmarks() const { return m_bookmarks; }

private:
    void unlink();
    void detach();
    void styleOwner(MemoAttachTarget *memo);

    LineStore m_lines;
    UndoList m_undo;
    ObservedPtr<MemoStyler> m_styler;
    MemoAttachTarget *m_memo = nullptr;
    bool m_readOnly = false;
    ViewState m_view;
    int m_topLine = 0;
    int m_vertScrollPos = 0;
    std::optional<BookmarkTable::Values> m_bookmarks; // none until first detached
};

} // namespace qvx
