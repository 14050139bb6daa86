// What the editor core asks of the completion list window and the parameter hint window that
// a view shows beside it. The core decides what they hold and where they stand (screen
// pixels); the windows only show it and report the list's selection.
#pragma once

#include <vector>

#include "ide/editor/core/completion.h"
#include "ide/editor/core/memohost.h"
#include "ide/editor/core/memostyler.h"
#include "platform/color.h"

namespace qvx {

// How the list draws its entries: the background, the seven kind colours, the images.
struct CompletionLook {
    Color background;
    Color kindColors[7];
    bool showImages = false;
    int prefixColumn = 0;
    int itemHeight = 16;
};

class CompletionWindows {
public:
    virtual ~CompletionWindows() = default;

    // The list's font, normal and bold, and the width of its vertical bar.
    virtual const FontMetrics &ListFont(bool bold) const = 0;
    virtual int ListScrollBarWidth() const = 0;
    // Shows the list at its place and takes the keyboard.
    virtual void ShowList(Rect screen, const CompletionLook &look) = 0;
    // The entries changed (filtering); selected -1: none.
    virtual void SetListEntries(const std::vector<const CompletionEntry *> &entries,
                                int selected) = 0;
    virtual int SelectedEntry() const = 0;
    virtual void HideList() = 0;
    virtual bool ListVisible() const = 0;

    // The hint's font, normal and bold.
    virtual const FontMetrics &HintFont(bool bold) const = 0;
    // Shows the hint without taking the focus.
    virtual void ShowHint(Rect screen, const HintParts &parts, Color text, Color background) = 0;
    virtual void HideHint() = 0;
    virtual bool HintVisible() const = 0;
};

} // namespace qvx
