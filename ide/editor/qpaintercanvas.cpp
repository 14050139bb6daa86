/*
 * Draws text, shapes and images through a QPainter, and measures text by the cell rules that
 * TextOut draws by. The text calls run applyFont, which takes the font, its metrics and its raw
 * face from a map shared by all canvases, while the outline and polygon calls run applyShapeTools.
 * TextOut then picks one of three ways: a glyph run laid out cell by cell, a whole text shaped by
 * Qt, or one shaped character per cell. The painter has a single pen for text and shapes, so each
 * call sets it again before drawing.
 */
#include "ide/editor/qpaintercanvas.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <QRawFont>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>

#include "ui/qtcolor.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

bool plainAscii(std::string_view text)
{
    // The cast is needed where char is signed: the byte 0xC3 would be negative there and pass as
    // below 0x80. Empty text counts as plain.
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

QPolygon qPolygon(std::span<const Point> points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point &point : points)
        polygon << QPoint(point.x, point.y);
    return polygon;
}

// The last pixel before to on the way from from: lines leave out their end point.
QPoint lineEnd(Point from, Point to)
{
    // Each difference is -1, 0 or 1, the direction of travel on that axis. From (0,0) to (5,0) the
    // end becomes (4,0); from (3,3) to (0,0) it becomes (1,1).
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    return {to.x - dx, to.y - dy};
}

// Some platforms' font data do not say whether a face has a fixed pitch: the advances do.
bool measuredFixed(const QFontMetrics &metrics)
{
    const int cell = metrics.horizontalAdvance(QLatin1Char('W'));
    // Without the test for a positive cell, a font that reports no advances would pass as fixed,
    // all of them being 0.
    return cell > 0 && metrics.horizontalAdvance(QLatin1Char('i')) == cell &&
           metrics.horizontalAdvance(QLatin1Char('m')) == cell &&
           metrics.horizontalAdvance(QLatin1Char('.')) == cell;
}

} // namespace

QFont qFontFor(const std::string &name, int height, FontStyles style)
{
    QFont font(qtText(name));
    // The hint steers Qt's matching towards a fixed-pitch face when the named family is missing.
    font.setStyleHint(QFont::TypeWriter);
    // The sign is dropped, so -13 and 13 both give 13 pixels. The lower bound of 1 is there
    // because setPixelSize does not accept 0.
    font.setPixelSize(std::max(height < 0 ? -height : height, 1));
    font.setBold(style.has(FontStyle::Bold));
    font.setItalic(style.has(FontStyle::Italic));
    font.setUnderline(style.has(FontStyle::Underline));
    font.setStrikeOut(style.has(FontStyle::StrikeOut));
    return font;
}

QFont qFontFor(const FontValue &font)
{
    return qFontFor(font.Name, font.Height, font.Style);
}

// Fonts and their metrics by face, height and style: a paint switches between a few of them
// token by token, and a QFont made afresh resolves its face again each time.
struct ResolvedFont {
    QFont font;
    QFontMetrics metrics;
    QRawFont raw;     // glyphs without shaping, for fixed-pitch ASCII runs
    int cell = 0;     // the advance of "W"
    bool fixed = false;
};

namespace {

const ResolvedFont &resolvedFont(const FontValue &value)
{
    static std::map<std::tuple<std::string, int, std::uint8_t>, ResolvedFont> fonts;
    // The font's colour is not part of the key, so tokens that differ only in colour share one
    // entry.
    const auto key = std::make_tuple(value.Name, value.Height, value.Style.bits());
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        if (fonts.size() > 64)
            fonts.clear();
        const QFont font = qFontFor(value);
        const QFontMetrics metrics(font);
        ResolvedFont resolved{font, metrics, QRawFont::fromFont(font),
                              metrics.horizontalAdvance(QLatin1Char('W')), false};
        // A face counts as fixed only with a valid raw font as well, because drawGlyphs takes its
        // glyphs from raw.
        resolved.fixed = resolved.raw.isValid() && measuredFixed(metrics);
        found = fonts.emplace(key, std::move(resolved)).first;
    }
    return found->second;
}

} // namespace

// The key is built from value but the layout from font, so the caller must pass the QFont that
// value stands for; drawShaped does so with the resolved font of the canvas.
const QList<QGlyphRun> *ShapedTextCache::Find(const FontValue &value, const QFont &font,
                                              QPaintDevice *device, const QString &text)
{
    // Decorations are drawn by drawText along the text's own width; a run draws its own.
    if (value.Style.has(FontStyle::Underline) || value.Style.has(FontStyle::StrikeOut))
        return nullptr;
    // Layouts depend on the device's resolution, so another device empties the cache, as does
    // growth past 8192 entries. This happens before the lookup, so the pointer returned below
    // holds at least until the next call.
    if (device != m_device || m_runs.size() > 8192) {
        m_runs.clear();
        m_device = device;
    }
    Key key{value.Name, value.Height, value.Style.bits(), text};
    auto found = m_runs.find(key);
    if (found != m_runs.end())
        return &found->second;
    // The layout drawText makes: the painter's font on its device, one line, no wrapping.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Qt allows createLine only between beginLayout and endLayout.
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position.ry() -= line.ascent();
        run.setPositions(positions);
    }
    return &m_runs.emplace(std::move(key), std::move(runs)).first->second;
}

std::string systemFixedFace()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
}

TextExtent QtFontMetrics::Extent(std::string_view text) const
{
    // Takes Qt's own advance for the whole text, whereas measureResolved counts cells for fixed
    // faces and for text beyond ASCII.
    return {m_metrics.horizontalAdvance(qtText(text)), m_metrics.height()};
}

bool QtFontMetrics::FixedPitch() const
{
    // Either sign is enough: equal advances, or what QFontInfo reports for the face that was
    // really matched.
    return measuredFixed(m_metrics) || QFontInfo(m_font).fixedPitch();
}

const QPixmap *CanvasImages::Image(ImageRef ref) const
{
    const auto found = m_images.find(ref);
    return found == m_images.end() ? nullptr : &found->second;
}

const QPixmap *CanvasImages::ListImage(ImageRef ref, int index) const
{
    const auto found = m_lists.find(ref);
    // An unknown list and an index outside it both give null, which DrawListImage takes as nothing
    // to draw. The pointer returned below lies in the list's vector, so registering the same ref
    // again invalidates it.
    if (found == m_lists.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return nullptr;
    return &found->second[std::size_t(index)];
}

// The palette is copied, but the painter and the images are only referred to and must outlive the
// canvas. m_metrics starts from the painter's font merely to have a value until applyFont replaces
// it.
QPainterCanvas::QPainterCanvas(QPainter &painter, const QPalette &palette,
                               const CanvasImages *images)
    : m_painter(painter), m_palette(palette), m_images(images), m_metrics(painter.font())
{
}

// FillRect, TextOut's background and applyShapeTools take an invalid result as nothing to paint.
QColor QPainterCanvas::color(Color value) const
{
    return toQColor(value, m_palette);
}

Color QPainterCanvas::Resolve(Color value) const
{
    if (!value.isSystem())
        return value;
    const QColor resolved = color(value);
    // Only red, green and blue are carried over; an alpha value in the palette is lost.
    return Color::fromRgb(static_cast<std::uint8_t>(resolved.red()),
                          static_cast<std::uint8_t>(resolved.green()),
                          static_cast<std::uint8_t>(resolved.blue()));
}

// Must run before m_resolved is read, which is null until the first call; drawGlyphs, drawShaped
// and faceHasAll rely on their callers for this. Colour is not compared, since the text methods
// set the pen themselves. A font set on the painter from outside goes unnoticed while Font stays
// the same.
void QPainterCanvas::applyFont()
{
    if (m_fontApplied && m_appliedFont.Name == Font.Name && m_appliedFont.Height == Font.Height &&
        m_appliedFont.Style == Font.Style)
        return;
    m_appliedFont = Font;
    m_fontApplied = true;
    const ResolvedFont &resolved = resolvedFont(Font);
    m_painter.setFont(resolved.font);
    m_metrics = resolved.metrics;
    m_resolved = &resolved;
}

void QPainterCanvas::applyShapeTools()
{
    const QColor pen = color(PenColor);
    if (pen.isValid())
        m_painter.setPen(QPen(pen, std::max(PenWidth, 1)));
    else
        m_painter.setPen(Qt::NoPen);
    const QColor brush = color(BrushColor);
    m_painter.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
}

void QPainterCanvas::FillRect(Rect rect)
{
    const QColor brush = color(BrushColor);
    if (brush.isValid() && rect.Width() > 0 && rect.Height() > 0)
        m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), brush);
}

void QPainterCanvas::TextOut(int x, int y, std::string_view text)
{
    if (text.empty())
        return;
    applyFont();
    const QString qtext = qtText(text);
    const bool ascii = plainAscii(text);
    // faceHasAll is asked only for text beyond ASCII. If the face lacks one character, the whole
    // text takes the slower path below.
    const bool glyphRun = m_glyphRuns && m_resolved->fixed && (ascii || faceHasAll(qtext));
    // faceHasAll has turned surrogates away, so each QString unit is one cell: four units at a
    // cell of 8 give 32, the width TextSize finds by counting code points.
    const TextExtent extent =
        glyphRun ? TextExtent{m_resolved->cell * static_cast<int>(qtext.size()), m_metrics.height()}
                 : TextSize(text);
    // The background must be filled before the glyphs or it would cover them; an invalid colour
    // leaves what lies below visible.
    const QColor background = color(BrushColor);
    if (background.isValid())
        m_painter.fillRect(QRect(x, y, extent.width, extent.height), background);
    m_painter.setPen(color(Font.FontColor));
    // y is the top of the text, while both drawing helpers expect the baseline.
    const int baseline = y + m_metrics.ascent();
    if (glyphRun) {
        drawGlyphs(x, baseline, qtext);
        return;
    }
    if (ascii) {
        drawShaped(x, baseline, qtext);
        return;
    }
    // One character a cell, whatever width a fallback face gives a glyph.
    const int cell = m_metrics.horizontalAdvance(QLatin1Char('W'));
    int left = x;
    // toUcs4 joins surrogate pairs, so such a character takes one cell, as in measureResolved.
    // With x 10 and a cell of 8, three characters start at 10, 18 and 26.
    for (const char32_t code : qtext.toUcs4()) {
        drawShaped(left, baseline, QString::fromUcs4(&code, 1));
        left += cell;
    }
}

void QPainterCanvas::drawShaped(int x, int baseline, const QString &text)
{
    const QList<QGlyphRun> *runs =
        m_shaped ? m_shaped->Find(Font, m_resolved->font, m_painter.device(), text) : nullptr;
    if (!runs) {
        m_painter.drawText(QPoint(x, baseline), text);
        return;
    }
    for (const QGlyphRun &run : *runs)
        m_painter.drawGlyphRun(QPointF(x, baseline), run);
}

// Whether the face itself holds a glyph for every character (no fallback face, no
// surrogate pairs), so that the text can go out as one glyph run.
bool QPainterCanvas::faceHasAll(const QString &text) const
{
    for (const QChar ch : text) {
        if (ch.isSurrogate() || !m_resolved->raw.supportsCharacter(ch))
            return false;
    }
    return true;
}

// A fixed face needs no shaping: glyphs straight from the face, cell by cell.
void QPainterCanvas::drawGlyphs(int x, int baseline, const QString &text)
{
    QGlyphRun run;
    run.setRawFont(m_resolved->raw);
    run.setGlyphIndexes(m_resolved->raw.glyphIndexesForString(text));
    // There must be one position per glyph, which holds because callers send only ASCII or text
    // that faceHasAll accepted.
    m_positions.resize(text.size());
    for (qsizetype k = 0; k < m_positions.size(); ++k)
        m_positions[k] = QPointF(double(k * m_resolved->cell), 0.0);
    run.setPositions(m_positions);
    // drawGlyphRun takes decorations from the run, not from the painter's font.
    run.setUnderline(Font.Style.has(FontStyle::Underline));
    run.setStrikeOut(Font.Style.has(FontStyle::StrikeOut));
    m_painter.drawGlyphRun(QPointF(x, baseline), run);
}

void QPainterCanvas::DrawText(Rect rect, std::string_view text, TextAlign align)
{
    applyFont();
    if (m_glyphRuns && m_resolved->fixed && plainAscii(text)) {
        const int width = m_resolved->cell * static_cast<int>(text.size());
        // With left 10, width 100 and a text 40 wide, centred text starts at 10 + 30 = 40.
        const int x = align == TextAlign::Right    ? rect.right - width
                      : align == TextAlign::Center ? rect.left + (rect.Width() - width) / 2
                                                   : rect.left;
        // Text taller than the rect starts above it and is not clipped, which TextDontClip also
        // gives on the other path.
        const int top = rect.top + (rect.Height() - m_metrics.height()) / 2;
        m_painter.setPen(color(Font.FontColor));
        drawGlyphs(x, top + m_metrics.ascent(), qtText(text));
        return;
    }
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    flags |= align == TextAlign::Right    ? Qt::AlignRight
             : align == TextAlign::Center ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    m_painter.setPen(color(Font.FontColor));
    m_painter.drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), flags,
                       qtText(text));
}

void QPainterCanvas::Line(Point from, Point to)
{
    // Here lineEnd would return the point itself and drawLine would paint one pixel for an empty
    // line.
    if (from == to)
        return;
    applyShapeTools();
    m_painter.drawLine(QPoint(from.x, from.y), lineEnd(from, to));
}

void QPainterCanvas::Polyline(std::span<const Point> points)
{
    // Each segment leaves out its end, which the next one paints as its start, so only the final
    // point may stay unpainted. Fewer than two points draw nothing.
    for (std::size_t k = 1; k < points.size(); ++k)
        Line(points[k - 1], points[k]);
}

void QPainterCanvas::Polygon(std::span<const Point> points)
{
    applyShapeTools();
    m_painter.drawPolygon(qPolygon(points));
}

void QPainterCanvas::Ellipse(Rect rect)
{
    applyShapeTools();
    // A one-pixel outline reaches one pixel beyond the size given to Qt, so a 10 by 10 rect is
    // passed as 9 by 9 to stay inside.
    m_painter.drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterCanvas::Rectangle(Rect rect)
{
    applyShapeTools();
    m_painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterCanvas::DrawImage(ImageRef image, Rect rect)
{
    // The pixmap is scaled to the rect, unlike in DrawListImage, which draws at the image's own
    // size. A missing image draws nothing.
    if (const QPixmap *pixmap = m_images ? m_images->Image(image) : nullptr)
        m_painter.drawPixmap(QRect(rect.left, rect.top, rect.Width(), rect.Height()), *pixmap);
}

TextExtent QPainterCanvas::ImageSize(ImageRef image) const
{
    const QPixmap *pixmap = m_images ? m_images->Image(image) : nullptr;
    return pixmap ? TextExtent{pixmap->width(), pixmap->height()} : TextExtent{};
}

void QPainterCanvas::DrawListImage(ImageRef list, int index, Point at)
{
    if (const QPixmap *pixmap = m_images ? m_images->ListImage(list, index) : nullptr)
        m_painter.drawPixmap(QPoint(at.x, at.y), *pixmap);
}

namespace {

// Must follow the same cases as TextOut, which fills its background by this width. Bytes can stand
// for characters only in ASCII; other text counts code points, so three of them at a cell of 8
// give 24.
TextExtent measureResolved(const ResolvedFont &resolved, std::string_view text)
{
    const QFontMetrics &metrics = resolved.metrics;
    if (resolved.fixed && plainAscii(text))
        return {resolved.cell * static_cast<int>(text.size()), metrics.height()};
    const QString qtext = qtText(text);
    if (plainAscii(text))
        return {metrics.horizontalAdvance(qtext), metrics.height()};
    const int cell = metrics.horizontalAdvance(QLatin1Char('W'));
    return {cell * static_cast<int>(qtext.toUcs4().size()), metrics.height()};
}

} // namespace

// Needs no painter, yet agrees with TextSize for the same font because both go through
// resolvedFont and measureResolved.
TextExtent measureCanvasText(const FontValue &font, std::string_view text)
{
    return measureResolved(resolvedFont(font), text);
}

TextExtent QPainterCanvas::TextSize(std::string_view text)
{
    // Measuring also switches the painter to the current Font.
    applyFont();
    return measureResolved(*m_resolved, text);
}

} // namespace qvx
