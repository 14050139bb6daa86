// All a styler asks of the editor control that paints with it. The control is the owner of the
// styler's element styles while it uses the styler; the styles hold it through an observer, so
// a control destroyed first leaves no dangling reference behind.
#pragma once

#include "ide/editor/core/observer.h"
#include "platform/color.h"

namespace qvx {

class StylerOwner : public Observable {
public:
    ~StylerOwner() override = default;

    // The control's background: the background a new element style starts with.
    virtual Color BkColor() const = 0;
    // Keywords keep their case only for a case-sensitive control.
    virtual bool CaseSensitive() const = 0;
    // An element style changed: repaint with it.
    virtual void StylesChanged() = 0;
    // The scanner's cached line states are stale (a styler was taken on).
    virtual void DropLexerCache() = 0;
};

} // namespace qvx
