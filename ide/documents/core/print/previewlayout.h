// Where the preview window puts its page boxes: the zoom factor the zoom list asks for, the
// size of a page on the screen, the container that holds one or two pages in the scroll box,
// and the pages' places in it. No toolkit here, so that the rules are tested as a table.
#pragma once

#include <string>

namespace qvx {

// The zoom list's items, in list order; None: nothing selected (taken as Fit To Page).
enum class TZoomItem {
    None = -1,
    FitToPage,
    FitToWidth,
    Custom,
    Zoom25,
    Zoom50,
    Zoom75,
    Zoom100,
    Zoom125,
    Zoom150,
    Zoom200,
    Zoom300,
    Zoom400,
};

// The bounds of a factor a zoom click may reach: beyond them a page box would outgrow what a
// window can hold.
inline constexpr double kMinZoomFactor = 0.05;
inline constexpr double kMaxZoomFactor = 20.0;

struct PreviewViewport {
    int clientWidth = 0;  // the scroll box's client area
    int clientHeight = 0;
};

// The recorded page in device pixels and the device's resolution.
struct PreviewPageMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int pixelsPerInchX = 0;
    int pixelsPerInchY = 0;
};

struct PreviewMode {
    TZoomItem item = TZoomItem::FitToPage;
    double factor = 1.0; // the current factor, kept by "Custom"
    bool twoPages = false;
};

struct PreviewLayout {
    double factor = 1.0;
    bool fitToPageDown = false;
    bool fitToWidthDown = false;
    bool twoPages = false; // "&2" down; any item but Fit To Page puts "&1" down
    int pageWidth = 0;     // each page box
    int pageHeight = 0;
    int containerWidth = 0;
    int containerHeight = 0;
    int firstLeft = 0;
    int firstTop = 0;
    int secondLeft = 0; // same top as the first; shown only with two pages
    long long zoomPercent = 100;
};

PreviewLayout ComputeLayout(PreviewViewport viewport, PreviewPageMetrics page,
                            int screenPixelsPerInch, PreviewMode mode);

// The zoom label: the percentage with the thousands grouped by the separator given.
std::string ZoomLabel(long long percent, const std::string &groupSeparator);

} // namespace qvx
