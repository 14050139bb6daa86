// The editor core's drawing surface and font measuring over Qt: a QPainter as a MemoCanvas,
// QFontMetrics as the core's FontMetrics, and the QFont a stored font value stands for.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPalette>
#include <QList>
#include <QPixmap>
#include <QPointF>

#include "ide/editor/core/memocanvas.h"

class QPainter;
class QPaintDevice;

namespace qvx {

// A stored face and height as a QFont: a negative height is the character height in pixels,
// a positive one the cell height; the face resolves through the system's font matching,
// preferring a fixed-pitch face when the named one is missing.
QFont qFontFor(const std::string &name, int height, FontStyles style = {});
QFont qFontFor(const FontValue &font);
// The face the system offers as its fixed-pitch font.
std::string systemFixedFace();
// The extent of text in a font as a QPainterCanvas measures it, on any device: font heights
// are pixels, so pixels of any resolution measure alike.
TextExtent measureCanvasText(const FontValue &font, std::string_view text);

struct ResolvedFont;

class QtFontMetrics final : public FontMetrics {
public:
    explicit QtFontMetrics(const QFont &font) : m_font(font), m_metrics(font) {}
    TextExtent Extent(std::string_view text) const override;
    bool FixedPitch() const override;
    const QFont &font() const { return m_font; }

private:
    QFont m_font;
    QFontMetrics m_metrics;
};

// The images a canvas draws by reference (fold glyphs, the bookmark flag, marker lists).
class CanvasImages {
public:
    void Register(ImageRef ref, const QPixmap &image) { m_images[ref] = image; }
    void RegisterList(ImageRef ref, std::vector<QPixmap> images) { m_lists[ref] = std::move(images); }
    const QPixmap *Image(ImageRef ref) const;
    const QPixmap *ListImage(ImageRef ref, int index) const;

private:
    std::map<ImageRef, QPixmap> m_images;
    std::map<ImageRef, std::vector<QPixmap>> m_lists;
};

// Plain text shaped once for a device and drawn again as the very glyphs QPainter::drawText
// would draw: printed pages repeat the same few words thousands of times.
class ShapedTextCache {
public:
    // The glyph runs of the text in the font on the device, from the baseline's start; null
    // when the text is better drawn by drawText itself.
    const QList<QGlyphRun> *Find(const FontValue &value, const QFont &font, QPaintDevice *device,
                                 const QString &text);

private:
    using Key = std::tuple<std::string, int, std::uint8_t, QString>;
    QPaintDevice *m_device = nullptr;
    std::map<Key, QList<QGlyphRun>, std::less<>> m_runs;
};

class QPainterCanvas final : public MemoCanvas {
public:
    // Draws with painter; system colours through palette; images from images when given.
    QPainterCanvas(QPainter &painter, const QPalette &palette,
                   const CanvasImages *images = nullptr);

    void FillRect(Rect rect) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawText(Rect rect, std::string_view text, TextAlign align) override;
    void Line(Point from, Point to) override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Ellipse(Rect rect) override;
    void Rectangle(Rect rect) override;
    void DrawImage(ImageRef image, Rect rect) override;
    TextExtent ImageSize(ImageRef image) const override;
    void DrawListImage(ImageRef list, int index, Point at) override;
    TextExtent TextSize(std::string_view text) override;
    Color Resolve(Color color) const override;
    // Text as characters rather than glyph runs, for devices that keep text only with its
    // characters (recorded pages, PDF).
    void SetGlyphRuns(bool use) { m_glyphRuns = use; }
    // Plain text shaped through the cache rather than afresh at each call.
    void SetShapedTextCache(ShapedTextCache *cache) { m_shaped = cache; }

private:
    // The painter's font, pen and brush made to follow the canvas's state.
    void applyFont();
    void applyShapeTools();
    void drawGlyphs(int x, int baseline, const QString &text);
    // drawText, or the same glyphs from the shaped-text cache.
    void drawShaped(int x, int baseline, const QString &text);
    bool faceHasAll(const QString &text) const;
    QColor color(Color value) const;

    QPainter &m_painter;
    QPalette m_palette;
    const CanvasImages *m_images;
    FontValue m_appliedFont;
    bool m_fontApplied = false;
    QFontMetrics m_metrics;
    const ResolvedFont *m_resolved = nullptr;
    QList<QPointF> m_positions;
    bool m_glyphRuns = true;
    ShapedTextCache *m_shaped = nullptr;
};

} // namespace qvx
