// A print job as the text documents see it: pages drawn one by one on a canvas that measures
// like the printer, then printed or previewed. The window side makes the real one (pages
// recorded for the printer); the documents only use this, so their printing lives without a
// screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ide/editor/core/memocanvas.h"

namespace qvx {

class TPrintJob {
public:
    virtual ~TPrintJob() = default;

    virtual void SetTitle(const std::string &title) = 0;
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    // The current page's canvas.
    virtual MemoCanvas &Canvas() = 0;
    virtual void EndDoc() = 0;
    virtual int PageCount() const = 0;

    // The device the pages are measured for: pixels per inch, the physical page and the
    // offsets of its printable area, in device pixels.
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual int PhysicalOffsetX() const = 0;
    virtual int PhysicalOffsetY() const = 0;

    // Sends every page to the printer.
    virtual void Print() = 0;
    // Shows the pages in the preview window.
    virtual void Preview() = 0;
};

using TPrintJobFactory = std::function<std::unique_ptr<TPrintJob>()>;

// The maker of print jobs the documents use; empty until the window side installs one.
TPrintJobFactory &PrintJobFactory();

// Screen pixels per inch, which editor font heights are given in.
inline constexpr int kScreenPixelsPerInch = 96;

} // namespace qvx
