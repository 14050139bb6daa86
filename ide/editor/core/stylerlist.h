// A list of the stylers announced to it, for pickers that offer a choice of stylers. A styler
// destroyed while listed drops out of the list by itself.
#pragma once

#include <memory>
#include <vector>

#include "ide/editor/core/memostyler.h"
#include "ide/editor/core/observer.h"

namespace qvx {

class StylerList {
public:
    StylerList() = default;
    StylerList(const StylerList &) = delete;
    StylerList &operator=(const StylerList &) = delete;

    // A styler announced twice is listed once.
    void Register(MemoStyler *styler);
    void Unregister(MemoStyler *styler);

    int Count() const;
    // nullptr outside 0..Count()-1.
    MemoStyler *operator[](int index) const;

private:
    void prune() const;

    // Entries turn null when their styler is destroyed; they are pruned on the next use.
    mutable std::vector<std::unique_ptr<ObservedPtr<MemoStyler>>> m_stylers;
};

} // namespace qvx
