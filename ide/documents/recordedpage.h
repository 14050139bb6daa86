// A printed page kept as the canvas calls that drew it, with the canvas state each call used,
// so that it can be drawn again on the printer, a preview or a picture. Keeping the calls
// costs a copy of their arguments; a QPicture would serialise and lay out every text twice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QPalette>

#include "ide/editor/core/memocanvas.h"

class QPainter;
class QPicture;

namespace qvx {

class ShapedTextCache;

class RecordedPage {
public:
    bool Empty() const { return m_calls.empty(); }
    // The calls again, in device pixels, on the painter as it stands (its transformation
    // kept), shaping text through the cache when one is given. Images are not kept: the page
    // canvas has none.
    void Play(QPainter &painter, ShapedTextCache *shaped = nullptr) const;
    // The page as a picture, for devices that take one.
    void Record(QPicture &picture) const;

private:
    friend class RecordingCanvas;

    enum class Kind : std::uint8_t {
        FillRect,
        TextOut,
        DrawText,
        Line,
        Polyline,
        Polygon,
        Ellipse,
        Rectangle,
    };
    struct Call {
        Kind kind;
        TextAlign align;
        std::uint32_t font;  // index into m_fonts
        Color brush;
        Color pen;
        int penWidth;
        Rect rect;           // TextOut: left and top only
        std::uint32_t first; // text in m_text, or points in m_points
        std::uint32_t count;
    };

    std::vector<Call> m_calls;
    std::vector<FontValue> m_fonts;
    std::string m_text;
    std::vector<Point> m_points;
};

// A canvas that keeps what is drawn on it in a page, measuring text as the printer's canvas
// will when the page is played.
class RecordingCanvas final : public MemoCanvas {
public:
    explicit RecordingCanvas(RecordedPage &page) : m_page(page) {}

    void FillRect(Rect rect) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawText(Rect rect, std::string_view text, TextAlign align) override;
    void Line(Point from, Point to) override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Ellipse(Rect rect) override;
    void Rectangle(Rect rect) override;
    void DrawImage(ImageRef, Rect) override {}
    TextExtent ImageSize(ImageRef) const override { return {}; }
    void DrawListImage(ImageRef, int, Point) override {}
    TextExtent TextSize(std::string_view text) override;
    Color Resolve(Color color) const override;

private:
    RecordedPage::Call &add(RecordedPage::Kind kind, Rect rect);
    void addText(RecordedPage::Call &call, std::string_view text);
    void addPoints(RecordedPage::Call &call, std::span<const Point> points);

    RecordedPage &m_page;
    QPalette m_palette;
};

} // namespace qvx
