/*
 * Keeps the gutter's settings and paints the strip left of the text. Setters write into the
 * control's Properties and, where the picture changes, ask the host for a repaint. Layout turns
 * the border style and client height into the run-time bounds, which both painters read, so it has
 * to run first: the height is 0 until then. PaintRows walks down the screen a text row at a time,
 * finds the line through the fold map and hands the row to OnGutterDraw or to DrawDefaultRow.
 * MemoActiveLine changes the active-line settings in the same Properties.
 */
#include "ide/editor/core/memogutter.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "ide/editor/core/memocanvas.h"
#include "ide/editor/core/memocore.h"

namespace qvx {

// Number 3 with hexInc 16 gives (3 - 1) * 16 = 32, shown as "00000020"; with hexInc 0 it is plain
// "3".
std::string LineNumberText(long long number, std::uint32_t hexInc, bool leadingZeros,
                           int digitCount)
{
    std::string text;
    if (hexInc != 0) {
        // Wraps as the 64-bit product does; more than 8 digits are all kept.
        const auto address = static_cast<std::uint64_t>(number - 1) * hexInc;
        // A 64-bit value has at most 16 hex digits, so the text and its terminating zero fit.
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%08" PRIX64, address);
        text = buffer;
    } else {
        text = std::to_string(number);
    }
    // Applies to both forms and only lengthens: 7 with digitCount 4 becomes "0007", while a text
    // already longer is never cut. A negative digitCount fails the comparison, so the subtraction
    // below can't wrap.
    if (leadingZeros && static_cast<int>(text.size()) < digitCount)
        text.insert(0, static_cast<std::size_t>(digitCount) - text.size(), '0');
    return text;
}

MemoGutter::MemoGutter(MemoCore &memo, MemoHost &host) : m_memo(memo), m_host(host) {}

const GutterSettings &MemoGutter::Settings() const
{
    return m_memo.Properties.Gutter;
}

// Writable access stays private, so outside callers of this class have to use the setters, which
// add the limits and repaints.
GutterSettings &MemoGutter::settings()
{
    return m_memo.Properties.Gutter;
}

void MemoGutter::SetDigitCount(int count)
{
    settings().DigitCount = count;
    invalidate();
}

void MemoGutter::SetFont(const std::string &name, int size)
{
    settings().FontName = name;
    settings().FontSize = size;
    invalidate();
    m_host.invalidateAll();
}

void MemoGutter::SetBorderColor(Color color)
{
    settings().BorderColor = color;
    invalidate();
}

// While loading, the width is stored in both places but neither the scroll bars nor the host are
// touched.
void MemoGutter::SetGutterWidth(int width)
{
    settings().GutterWidth = width;
    m_width = width;
    if (Loading)
        return;
    m_memo.UpdateScrollBars();
    m_host.invalidateAll();
}

void MemoGutter::SetGutterMargin(int margin)
{
    settings().GutterMargin = std::max(margin, kMinGutterMargin);
}

void MemoGutter::SetGutterColor(Color color)
{
    if (settings().GutterColor == color)
        return;
    settings().GutterColor = color;
    invalidate();
}

void MemoGutter::SetGutterColorTo(Color color)
{
    settings().GutterColorTo = color;
    invalidate();
}

void MemoGutter::SetLineNumberStart(int start)
{
    if (start < 0)
        return;
    settings().LineNumberStart = start;
    invalidate();
}

void MemoGutter::SetLineNumberTextColor(Color color)
{
    if (settings().LineNumberTextColor == color)
        return;
    settings().LineNumberTextColor = color;
    invalidate();
}

void MemoGutter::SetModifiedColorBkg(Color color)
{
    settings().ModifiedColorBkg = color;
    invalidate();
}

void MemoGutter::SetModifiedColor(Color color)
{
    settings().ModifiedColor = color;
    invalidate();
}

void MemoGutter::SetNumberSuffix(const std::string &suffix)
{
    settings().NumberSuffix = suffix;
    invalidate();
}

void MemoGutter::SetShowLineNumbers(bool show)
{
    settings().ShowLineNumbers = show;
    invalidate();
}

void MemoGutter::SetShowModified(bool show)
{
    settings().ShowModified = show;
    invalidate();
}

void MemoGutter::SetVisible(bool visible)
{
    settings().Visible = visible;
    invalidate();
    m_host.invalidateAll();
}

void MemoGutter::SetShowLeadingZeros(bool show)
{
    settings().ShowLeadingZeros = show;
    invalidate();
}

// Only stores the value, without a repaint or a range check; an unknown kind is ignored.
void MemoGutter::SetBoundByIndex(int kind, int value)
{
    switch (kind) {
    case kLeft: m_left = value; break;
    case kTop: m_top = value; break;
    case kWidth: m_width = value; break;
    case kHeight: m_height = value; break;
    default: break;
    }
}

// The gutter starts inside the border: 2 pixels in for a 3D single border, 1 for a flat one, 0
// without. With a 3D border and a client height of 300, top is 2 and height is 296. Without a
// single border the gutter is 2 pixels wider than the setting. The height stops at 0 when the
// client area is smaller than its edges.
void MemoGutter::Layout()
{
    const MemoProperties &properties = m_memo.Properties;
    const bool single = properties.Border == BorderStyle::Single;
    const int edge = single ? (properties.Ctl3D ? 2 : 1) : 0;
    SetBoundByIndex(kLeft, edge);
    SetBoundByIndex(kTop, edge);
    SetBoundByIndex(kWidth, Settings().GutterWidth + (single ? 0 : 2));
    SetBoundByIndex(kHeight, std::max(m_host.clientHeight() - 2 * edge, 0));
}

std::string MemoGutter::LineNumberText(long long number) const
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return qvx::LineNumberText(number, m_memo.Properties.LineHexInc, Settings().ShowLeadingZeros,
                               Settings().DigitCount);
}

FontValue MemoGutter::NumberFont() const
{
    FontValue font;
    font.Name = Settings().FontName;
    font.SetSize(Settings().FontSize);
    font.FontColor = Settings().LineNumberTextColor;
    return font;
}

void MemoGutter::PaintBackground(MemoCanvas &canvas, std::span<const Rect> areas) const
{
    const int l = m_left;
    int t = m_top;
    const int w = m_width;
    int h = m_height;
    if (!areas.empty()) {
        // Only the stretch the areas reach: a gradient is many fills of the whole height.
        int top = t + h;
        // Top and bottom start swapped, as an empty stretch, so if no area touches the gutter the
        // test after the loop ends the painting. Areas 10..30 and 100..120 give one stretch
        // 10..120, the gap included.
        int bottom = t;
        for (const Rect &area : areas) {
            // Areas that miss the gutter sideways, such as a change in the text alone, don't
            // count.
            if (area.left < l + w && l < area.right) {
                top = std::min(top, std::max(area.top, t));
                bottom = std::max(bottom, std::min(area.bottom, t + h));
            }
        }
        if (top >= bottom)
            return;
        t = top;
        h = bottom - top;
    }
    canvas.PenWidth = 1;
    canvas.PenColor = Settings().BorderColor;
    canvas.Line({l + w - 1, t}, {l + w - 1, t + h});
    canvas.PenColor = colors::white;
    canvas.Line({l + w - 2, t}, {l + w - 2, t + h});

    if (Settings().GutterColorTo.isNone()) {
        canvas.BrushColor = Settings().GutterColor;
        // Stops two columns short of the right edge, which keeps the border line and the white
        // line drawn above.
        canvas.FillRect({l, t, l + w - 2, t + h});
        return;
    }
    // The mixing below works on red, green and blue values, so both end colours are resolved
    // first.
    const Color from = canvas.Resolve(Settings().GutterColor);
    const Color to = canvas.Resolve(Settings().GutterColorTo);
    // Moves from a to b in 48 steps: from 0 to 96, band 24 gives 48 and the last band, 47, gives
    // 94. The end colour itself is therefore not reached unless both are equal.
    const auto channel = [](int a, int b, int band) {
        return static_cast<std::uint8_t>(a + (b - a) * band / kGradientBands);
    };
    const int span = w - 1;
    const auto bandColor = [&](int band) {
        return Color::fromRgb(channel(from.red(), to.red(), band),
                              channel(from.green(), to.green(), band),
                              channel(from.blue(), to.blue(), band));
    };
    // Neighbouring bands of one colour (close end colours) go in one fill.
    for (int band = 0; band < kGradientBands;) {
        const Color color = bandColor(band);
        int end = band + 1;
        while (end < kGradientBands && bandColor(end) == color)
            ++end;
        // Both edges use the same formula, so one fill ends exactly where the next starts, without
        // gaps from rounding.
        const int left = l + span * band / kGradientBands;
        const int right = l + span * end / kGradientBands;
        // Has to advance before the continue below, or an empty band would repeat forever. Empty
        // bands do occur: with a span of 44, band 0 runs from 0 to 44 * 1 / 48 = 0.
        band = end;
        if (right <= left)
            continue;
        canvas.BrushColor = color;
        canvas.FillRect({left, t, right, t + h});
    }
}

void MemoGutter::PaintRows(MemoCanvas &canvas, std::span<const Rect> areas)
{
    // A height of 0 would keep y from advancing, and the row loop would never end.
    const int height = m_memo.Cell().height;
    if (height <= 0)
        return;
    const MemoFolding &folding = m_memo.Folding();
    const bool folded = folding.Enabled();
    const LineStore &lines = m_memo.ActiveLines();
    const int count = std::max(lines.Count(), 1); // an empty text still shows line 1
    const int top = m_memo.GetTextRect().top;
    const int bottom = m_top + m_height;
    // Counts visible rows with folding and line indexes without; the handler and DrawDefaultRow
    // receive it in that same form.
    int row = folded ? folding.LineToVisible(m_memo.TopLine()) : m_memo.TopLine();
    for (int y = top; y < bottom; y += height, ++row) {
        const int line = folded ? folding.VisibleToLine(row) : row;
        // Past the last line the fold map goes on linearly, so this also ends the loop with
        // folding on.
        if (line >= count)
            break;
        const Rect rct{m_left, y, m_left + m_width - 2, y + height};
        if (!ReachesAreas(areas, rct))
            continue;
        const LineProps *props = lines.GetLineProp(line);
        // A continuation row is left blank but still takes up its height, because the loop header
        // advances y and row together.
        if (props && props->wrapContinuation)
            continue;
        if (m_memo.OnGutterDraw)
            m_memo.OnGutterDraw(canvas, row, rct);
        else
            DrawDefaultRow(canvas, row, rct);
    }
}

void MemoGutter::DrawDefaultRow(MemoCanvas &canvas, int lineNo, Rect rct) const
{
    const MemoFolding &folding = m_memo.Folding();
    const int n = folding.Enabled() ? folding.VisibleToLine(lineNo) : lineNo;
    const LineStore &lines = m_memo.ActiveLines();
    const LineProps *props = lines.GetLineProp(n);
    int x = rct.left;
    const int top = rct.top;

    const MarkerList &markers = m_memo.Markers();
    if (markers.Count() > 0) {
        if (const Marker *marker = markers.MarkerAt(n)) {
            const int image =
                markers.UseDefaultMarkerImageIndex ? markers.DefaultMarkerImageIndex : marker->ImageIndex;
            if (image >= 0 && MarkerImages != 0)
                canvas.DrawListImage(MarkerImages, image, {x + 1, top + 2});
            // The shift depends on the marker, not on its image: the bookmark, number, breakpoint
            // and arrow move right even when no image could be drawn.
            x += kMarkerShift;
        }
    }
    if (props && props->bookmark && BookmarkImage != 0) {
        const qvx::TextExtent size = canvas.ImageSize(BookmarkImage);
        canvas.DrawImage(BookmarkImage, {x, top, x + size.width, top + size.height});
    }
    if (Settings().ShowLineNumbers) {
        // Font and brush are put back after the number; the pen and brush changes further down
        // stay on the canvas.
        const FontValue controlFont = canvas.Font;
        const Color brush = canvas.BrushColor;
        canvas.BrushColor = Color::none();
        canvas.Font = NumberFont();
        const std::string text =
            LineNumberText(static_cast<long long>(n) + Settings().LineNumberStart) +
            Settings().NumberSuffix;
        // The number ends one character cell before the gutter width, counted from x: with width
        // 45 and cells 8 wide, at x + 37, so a marker moves it too.
        canvas.DrawText({x, top, x + Settings().GutterWidth - m_memo.Cell().width, rct.bottom},
                        text, TextAlign::Right);
        canvas.Font = controlFont;
        canvas.BrushColor = brush;
    }
    // Rows past the text get no strip, dot or arrow, except row 0 of an empty text, which counts
    // as a line.
    if (n >= lines.Count() && !(n == 0 && lines.Count() == 0))
        return;
    if (Settings().ShowModified) {
        const Color strip = props && props->modified ? Settings().ModifiedColor
                                                     : Settings().ModifiedColorBkg;
        if (!strip.isNone()) {
            canvas.BrushColor = strip;
            // Measured from the right edge of the row, not from x, so a marker doesn't move the
            // strip.
            canvas.FillRect({rct.right - 4, top, rct.right, rct.bottom});
        }
    }
    canvas.PenWidth = 1;
    if (props && props->breakpoint) {
        canvas.BrushColor = colors::red;
        canvas.PenColor = colors::black;
        canvas.Ellipse({x + 2, top + 4, x + 12, top + 14});
    }
    if (n == m_memo.ActiveLine() && m_memo.Properties.ActiveLine.ShowActiveLineIndicator) {
        canvas.BrushColor = colors::lime;
        canvas.PenColor = colors::gray;
        // The arrow starts at x + 13, just right of the breakpoint dot that ends at x + 12, so a
        // line can show both.
        const std::array<Point, 7> arrow = {Point{x + 13, top + 7},  Point{x + 13, top + 11},
                                            Point{x + 16, top + 11}, Point{x + 16, top + 14},
                                            Point{x + 21, top + 9},  Point{x + 16, top + 4},
                                            Point{x + 16, top + 7}};
        canvas.Polygon(arrow);
    }
}

void MemoActiveLine::SetShowActiveLine(bool show)
{
    m_memo.Properties.ActiveLine.ShowActiveLine = show;
    m_memo.Repaint();
}

void MemoActiveLine::SetShowActiveLineIndicator(bool show)
{
    m_memo.Properties.ActiveLine.ShowActiveLineIndicator = show;
    m_memo.Repaint();
}

void MemoActiveLine::SetActiveLineColor(Color color)
{
    if (m_memo.Properties.ActiveLine.ActiveLineColor == color)
        return;
    m_memo.Properties.ActiveLine.ActiveLineColor = color;
    m_memo.Repaint();
}

void MemoActiveLine::SetActiveLineTextColor(Color color)
{
    if (m_memo.Properties.ActiveLine.ActiveLineTextColor == color)
        return;
    m_memo.Properties.ActiveLine.ActiveLineTextColor = color;
    m_memo.Repaint();
}

void MemoActiveLine::SetActiveLineAtCursor(bool atCursor)
{
    m_memo.Properties.ActiveLine.ActiveLineAtCursor = atCursor;
    // Switching the setting off leaves the active line where it is.
    if (atCursor)
        m_memo.SetActiveLine(m_memo.CurY());
    m_memo.Repaint();
}

} // namespace qvx
