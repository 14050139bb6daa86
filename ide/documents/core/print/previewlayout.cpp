/*
 * Works out the size and position of one or two preview pages inside a scroll box, and the text
 * for the zoom percentage. ComputeLayout goes in a fixed order, as each step needs the one before:
 * zoom factor, page size, container size, page positions. It keeps no state, so the result depends
 * on the arguments alone.
 */
#include "ide/documents/core/print/previewlayout.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr double kPercentFactors[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr int kGap = 10; // around a page and half the space between two

// Inches of a page side, from its device pixels and resolution; a page the device did not
// describe counts as one inch, so that nothing divides by zero.
double inches(int pixels, int perInch)
{
    if (pixels <= 0 || perInch <= 0)
        return 1.0;
    return static_cast<double>(pixels) / perInch;
}

// A factor of 1 shows a page inch as one screen inch. Fitting a page looks at the height alone: a
// client height of 980 at 96 pixels per inch leaves 960 pixels or 10 inches, so an 11 inch page
// gets about 0.91.
double factorFor(TZoomItem item, PreviewViewport viewport, PreviewPageMetrics page,
                 int screen, double current)
{
    switch (item) {
    case TZoomItem::None:
    case TZoomItem::FitToPage:
        return (viewport.clientHeight - 2 * kGap) / static_cast<double>(screen) /
               inches(page.pageHeight, page.pixelsPerInchY);
    case TZoomItem::FitToWidth:
        return (viewport.clientWidth - 2 * kGap) / static_cast<double>(screen) /
               inches(page.pageWidth, page.pixelsPerInchX);
    case TZoomItem::Custom:
        return current;
    default:
        // The index is the distance from Zoom25, so the percentage items have to stay in the order
        // of the table.
        return kPercentFactors[static_cast<int>(item) - static_cast<int>(TZoomItem::Zoom25)];
    }
}

int boxSide(int screen, double factor, int pixels, int perInch)
{
    return static_cast<int>(std::lround(screen * factor * inches(pixels, perInch)));
}

} // namespace

PreviewLayout ComputeLayout(PreviewViewport viewport, PreviewPageMetrics page,
                            int screenPixelsPerInch, PreviewMode mode)
{
    PreviewLayout layout;
    // Keeps the divisions in factorFor away from zero.
    const int screen = std::max(screenPixelsPerInch, 1);
    const bool fitToPage = mode.item == TZoomItem::FitToPage || mode.item == TZoomItem::None;
    layout.fitToPageDown = fitToPage;
    layout.fitToWidthDown = mode.item == TZoomItem::FitToWidth;
    layout.twoPages = fitToPage && mode.twoPages;
    // A scroll box smaller than its margins, or a factor gone wild, still gives a page.
    layout.factor = std::clamp(factorFor(mode.item, viewport, page, screen, mode.factor),
                               kMinZoomFactor, kMaxZoomFactor);

    layout.pageWidth = boxSide(screen, layout.factor, page.pageWidth, page.pixelsPerInchX);
    layout.pageHeight = boxSide(screen, layout.factor, page.pageHeight, page.pixelsPerInchY);
    const int pagesWidth =
        layout.twoPages ? 2 * layout.pageWidth + 2 * kGap : layout.pageWidth;
    // The container is never smaller than the pages with their margins, which is what makes
    // scrolling possible. Two pages of 400 take 820, and a client width of 1000 gives a container
    // of 999.
    layout.containerWidth = std::max(pagesWidth + 2 * kGap, viewport.clientWidth - 1);
    layout.containerHeight = std::max(layout.pageHeight + 2 * kGap, viewport.clientHeight - 1);

    layout.firstTop = layout.containerHeight > layout.pageHeight + 2 * kGap
                          ? (layout.containerHeight - layout.pageHeight) / 2
                          : kGap;
    // Centres the pages when there is room to spare: (999 - 820) / 2 puts the first at 89, and the
    // second then starts at 89 + 400 + 20 = 509.
    layout.firstLeft = pagesWidth < layout.containerWidth - 2 * kGap
                           ? (layout.containerWidth - pagesWidth) / 2
                           : kGap;
    layout.secondLeft = layout.firstLeft + layout.pageWidth + 2 * kGap;
    layout.zoomPercent = std::llround(layout.factor * 100.0);
    return layout;
}

std::string ZoomLabel(long long percent, const std::string &groupSeparator)
{
    std::string digits = std::to_string(percent < 0 ? -percent : percent);
    std::string grouped;
    const int count = static_cast<int>(digits.size());
    for (int k = 0; k < count; ++k) {
        // A separator goes in wherever the digits left are a multiple of three: 12500 has three
        // left at k = 2, giving "12,500%" with a comma. The sign is added afterwards, so it does
        // not disturb the count.
        if (k > 0 && (count - k) % 3 == 0)
            grouped += groupSeparator;
        grouped += digits[static_cast<std::size_t>(k)];
    }
    return (percent < 0 ? "-" : "") + grouped + "%";
}

} // namespace qvx
