// The styler a document source paints with. Sources hold it through an ObservedPtr, so a
// styler destroyed before them is dropped, never left dangling.
#pragma once

#include "ide/editor/core/observer.h"

namespace qvx {

class MemoAttachTarget;

class MemoStyler : public Observable {
public:
    ~MemoStyler() override = default;

    // The control the element styles serve while a source using this styler is attached.
    virtual void SetStylesOwner(MemoAttachTarget *memo) { m_stylesOwner = memo; }
    MemoAttachTarget *StylesOwner() const { return m_stylesOwner; }

private:
    MemoAttachTarget *m_stylesOwner = nullptr;
};

} // namespace qvx
