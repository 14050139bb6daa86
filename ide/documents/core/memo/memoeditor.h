// What a text document takes from the window that shows it: the window's editor control and
// its syntax styler, handed over as control options. The window's side implements them over
// its widgets; the documents only use these, so their logic lives without a screen.
#pragma once

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memopaint.h"

namespace qvx {

class MemoStyler;

// The editor control of a window, shared by the documents it shows.
class TMemoEditor : public TControlObject {
public:
    virtual MemoCore &Memo() = 0;
    virtual MemoPainter &Painter() = 0;
    // Brings the editor to the front of the window's editor area.
    virtual TDocumentControl &Control() = 0;
    // The editor may change and the clipboard holds text.
    virtual bool CanPaste() = 0;
    // Where the mouse pointer is, in the editor's client pixels.
    virtual Point PointerPosition() = 0;
    // Off while a document that is not shown is attached for a moment.
    virtual void SetUpdatesEnabled(bool enabled) = 0;
};

// The window's syntax styler.
class TStylerOption final : public TControlObject {
public:
    explicit TStylerOption(MemoStyler &styler) : Styler(styler) {}
    MemoStyler &Styler;
};

} // namespace qvx
