// All a document source asks of the editor control it is attached to: the view it saves and
// restores, the bookmark table it copies, the read-only flag, and the control as owner of its
// lines, of its styler's element styles and as the target its undo steps replay on.
#pragma once

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/stylerowner.h"

namespace qvx {

class LineStoreOwner;
class UndoTarget;

// The control's view, in this order.
struct ViewState {
    int caretX = 0;
    int caretY = 0;
    int leftCol = 0;
    int topLine = 0;
    int selStartX = 0;
    int selStartY = 0;
    int selEndX = 0;
    int selEndY = 0;

    friend bool operator==(const ViewState &, const ViewState &) = default;
};

// The control detaches an attached source (AttachMemo(nullptr)) first thing in its
// destructor, while these calls still reach it.
class MemoAttachTarget : public StylerOwner {
public:
    ~MemoAttachTarget() override = default;

    virtual LineStoreOwner &LineOwner() = 0;
    virtual UndoTarget &UndoControl() = 0;

    virtual ViewState SaveViewState() const = 0;
    virtual void RestoreViewState(const ViewState &view) = 0;
    virtual int TopLine() const = 0;
    virtual void SetTopLine(int line) = 0; // -1: no change
    virtual int VertScrollPos() const = 0;
    virtual void SetVertScrollPos(int position) = 0;
    virtual BookmarkTable &Bookmarks() = 0;
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void Repaint() = 0;
};

} // namespace qvx
