/*
 * Each drawing method of the recording canvas appends one call through add, which also copies the
 * canvas's current font, colours and pen width. Texts and points go into arrays shared by the
 * whole page, and a call holds only an offset and a count into them. Play walks the calls in the
 * order they were made, puts the kept state on a painter canvas and issues the same drawing
 * methods again; Record is that playback onto a picture. The recording canvas holds a reference to
 * its page, so the page must outlive it.
 */
#include "ide/documents/recordedpage.h"

#include <QPainter>
#include <QPicture>

#include "ide/editor/qpaintercanvas.h"
#include "ui/qtcolor.h"

namespace qvx {

void RecordedPage::Play(QPainter &painter, ShapedTextCache *shaped) const
{
    // Recorded text goes out as characters, as it always has on pages: a glyph run would
    // lose them on a picture.
    QPainterCanvas canvas(painter, QPalette());
    canvas.SetGlyphRuns(false);
    canvas.SetShapedTextCache(shaped);
    // Stands for no font set yet, so that the first call sets one; later the font is assigned only
    // when the index changes.
    std::uint32_t font = UINT32_MAX;
    for (const Call &call : m_calls) {
        if (call.font != font) {
            font = call.font;
            canvas.Font = m_fonts[font];
        }
        canvas.BrushColor = call.brush;
        canvas.PenColor = call.pen;
        canvas.PenWidth = call.penWidth;
        // first and count place a call's text or its points, as its kind says.
        const auto text = [&] { return std::string_view(m_text).substr(call.first, call.count); };
        const auto points = [&] {
            return std::span<const Point>(m_points).subspan(call.first, call.count);
        };
        switch (call.kind) {
        case Kind::FillRect:
            canvas.FillRect(call.rect);
            break;
        case Kind::TextOut:
            canvas.TextOut(call.rect.left, call.rect.top, text());
            break;
        case Kind::DrawText:
            canvas.DrawText(call.rect, text(), call.align);
            break;
        case Kind::Line:
            canvas.Line({call.rect.left, call.rect.top}, {call.rect.right, call.rect.bottom});
            break;
        case Kind::Polyline:
            canvas.Polyline(points());
            break;
        case Kind::Polygon:
            canvas.Polygon(points());
            break;
        case Kind::Ellipse:
            canvas.Ellipse(call.rect);
            break;
        case Kind::Rectangle:
            canvas.Rectangle(call.rect);
            break;
        }
    }
}

void RecordedPage::Record(QPicture &picture) const
{
    // The painter's destructor ends the painting, which completes the picture.
    QPainter painter(&picture);
    Play(painter);
}

RecordedPage::Call &RecordingCanvas::add(RecordedPage::Kind kind, Rect rect)
{
    std::vector<FontValue> &fonts = m_page.m_fonts;
    // Only the last font is compared, so a run of calls shares one entry, while fonts A, B, A give
    // entries 0, 1 and 2.
    if (fonts.empty() || !(fonts.back() == Font))
        fonts.push_back(Font);
    // The reference returned is good only until the next add, which may move the calls; callers
    // fill in the text, points or alignment at once.
    return m_page.m_calls.emplace_back(RecordedPage::Call{
        kind, TextAlign::Left, static_cast<std::uint32_t>(fonts.size() - 1), BrushColor,
        PenColor, PenWidth, rect, 0, 0});
}

void RecordingCanvas::addText(RecordedPage::Call &call, std::string_view text)
{
    // The offset is taken before the text is appended: with 5 bytes already kept, "abc" gets first
    // 5 and count 3. Offsets stay right when the string grows and moves, as pointers would not.
    call.first = static_cast<std::uint32_t>(m_page.m_text.size());
    call.count = static_cast<std::uint32_t>(text.size());
    m_page.m_text.append(text);
}

void RecordingCanvas::addPoints(RecordedPage::Call &call, std::span<const Point> points)
{
    call.first = static_cast<std::uint32_t>(m_page.m_points.size());
    call.count = static_cast<std::uint32_t>(points.size());
    m_page.m_points.insert(m_page.m_points.end(), points.begin(), points.end());
}

void RecordingCanvas::FillRect(Rect rect)
{
    add(RecordedPage::Kind::FillRect, rect);
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    addText(add(RecordedPage::Kind::TextOut, {x, y, x, y}), text);
}

void RecordingCanvas::DrawText(Rect rect, std::string_view text, TextAlign align)
{
    RecordedPage::Call &call = add(RecordedPage::Kind::DrawText, rect);
    call.align = align;
    addText(call, text);
}

void RecordingCanvas::Line(Point from, Point to)
{
    add(RecordedPage::Kind::Line, {from.x, from.y, to.x, to.y});
}

void RecordingCanvas::Polyline(std::span<const Point> points)
{
    addPoints(add(RecordedPage::Kind::Polyline, {}), points);
}

void RecordingCanvas::Polygon(std::span<const Point> points)
{
    addPoints(add(RecordedPage::Kind::Polygon, {}), points);
}

void RecordingCanvas::Ellipse(Rect rect)
{
    add(RecordedPage::Kind::Ellipse, rect);
}

void RecordingCanvas::Rectangle(Rect rect)
{
    add(RecordedPage::Kind::Rectangle, rect);
}

TextExtent RecordingCanvas::TextSize(std::string_view text)
{
    // Measures with the font set at this moment and records nothing.
    return measureCanvasText(Font, text);
}

Color RecordingCanvas::Resolve(Color color) const
{
    // Plain colours come back unchanged; only system colours are looked up in the palette.
    if (!color.isSystem())
        return color;
    const QColor resolved = toQColor(color, m_palette);
    return Color::fromRgb(static_cast<std::uint8_t>(resolved.red()),
                          static_cast<std::uint8_t>(resolved.green()),
                          static_cast<std::uint8_t>(resolved.blue()));
}

} // namespace qvx
