/*
 * Every draw method takes a fresh entry from call(), which stamps it with the current font, brush
 * and pen, adds its own shape or text and appends it to calls. The queries work from that log
 * alone: its order is the paint order, so later entries lie over earlier ones. Colours and font
 * must be set before the draw they belong to, and SetRows must be given the real text area and row
 * height before rows are asked for. TextOut and TextSize measure with the same fixed cell, so
 * logged boxes match what the caller was told.
 */
#include "tests/ide/editor/support/recordingcanvas.h"

#include <algorithm>

namespace qvx::test {

namespace {

// The rectangle is half open: left and top belong to it, right and bottom do not. Two boxes
// sharing an edge therefore never both claim a pixel, and an empty rectangle contains no point.
bool contains(Rect rect, Point point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

} // namespace

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). The three bytes 61 C3
// A9 give 2: 61 and C3 count, while A9 masked with C0 is 80 and does not.
int RecordingCanvas::CharCount(std::string_view text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Copies the state by value, so changing the font or a colour after a draw leaves the logged entry
// as it was.
CanvasCall RecordingCanvas::call(CanvasOp op) const
{
    CanvasCall entry;
    entry.op = op;
    entry.font = Font;
    entry.brush = BrushColor;
    entry.pen = PenColor;
    entry.penWidth = PenWidth;
    return entry;
}

void RecordingCanvas::FillRect(Rect rect)
{
    CanvasCall entry = call(CanvasOp::FillRect);
    entry.rect = rect;
    calls.push_back(entry);
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    CanvasCall entry = call(CanvasOp::TextOut);
    entry.points = {{x, y}};
    entry.text = text;
    // The box covers the whole cells of the text, which lets ColorAt find the background behind
    // it. Three characters at (10, 32) with 8 x 16 cells give 10, 32, 34, 48.
    entry.rect = {x, y, x + CharCount(text) * m_cellWidth, y + m_cellHeight};
    calls.push_back(entry);
}

void RecordingCanvas::DrawText(Rect rect, std::string_view text, TextAlign align)
{
    CanvasCall entry = call(CanvasOp::DrawText);
    entry.rect = rect;
    entry.text = text;
    entry.align = align;
    calls.push_back(entry);
}

void RecordingCanvas::Line(Point from, Point to)
{
    CanvasCall entry = call(CanvasOp::Line);
    entry.points = {from, to};
    calls.push_back(entry);
}

void RecordingCanvas::Polyline(std::span<const Point> points)
{
    CanvasCall entry = call(CanvasOp::Polyline);
    entry.points.assign(points.begin(), points.end());
    calls.push_back(entry);
}

void RecordingCanvas::Polygon(std::span<const Point> points)
{
    CanvasCall entry = call(CanvasOp::Polygon);
    entry.points.assign(points.begin(), points.end());
    calls.push_back(entry);
}

void RecordingCanvas::Ellipse(Rect rect)
{
    CanvasCall entry = call(CanvasOp::Ellipse);
    entry.rect = rect;
    calls.push_back(entry);
}

void RecordingCanvas::Rectangle(Rect rect)
{
    CanvasCall entry = call(CanvasOp::Rectangle);
    entry.rect = rect;
    calls.push_back(entry);
}

void RecordingCanvas::DrawImage(ImageRef image, Rect rect)
{
    CanvasCall entry = call(CanvasOp::Image);
    entry.image = image;
    entry.rect = rect;
    calls.push_back(entry);
}

qvx::TextExtent RecordingCanvas::ImageSize(ImageRef image) const
{
    const auto found = imageSizes.find(image);
    return found != imageSizes.end() ? found->second : qvx::TextExtent{16, 16};
}

void RecordingCanvas::DrawListImage(ImageRef list, int index, Point at)
{
    CanvasCall entry = call(CanvasOp::ListImage);
    entry.image = list;
    entry.index = index;
    entry.points = {at};
    calls.push_back(entry);
}

qvx::TextExtent RecordingCanvas::TextSize(std::string_view text)
{
    return {CharCount(text) * m_cellWidth, m_cellHeight};
}

Color RecordingCanvas::Resolve(Color color) const
{
    if (!color.isSystem())
        return color;
    return color.systemColor() == SystemColor::ButtonFace ? Color::fromBgr(0xF0F0F0) : colors::black;
}

std::vector<TextRun> RecordingCanvas::RunsOnRow(int row) const
{
    const int top = m_area.top + row * m_rowHeight;
    std::vector<TextRun> runs;
    for (const CanvasCall &entry : calls) {
        if (entry.op != CanvasOp::TextOut)
            continue;
        const int y = entry.points[0].y;
        // Only the top of a run decides its row. With the area at 0 and rows of 16, row 2 takes y
        // from 32 to 47.
        if (y < top || y >= top + m_rowHeight)
            continue;
        runs.push_back({entry.points[0].x, entry.text, entry.font.FontColor, entry.brush,
                        entry.font.Style});
    }
    // A painter may draw the runs in another order than they read. The stable sort keeps runs at
    // the same x in the order they were drawn.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TextRun &a, const TextRun &b) { return a.x < b.x; });
    return runs;
}

std::string RecordingCanvas::TextOfRow(int row) const
{
    std::string text;
    for (const TextRun &run : RunsOnRow(row))
        text += run.text;
    return text;
}

std::optional<Color> RecordingCanvas::BackgroundOfRow(int row) const
{
    // As right is exclusive, right - 1 is the last column inside the area. The point sits at half
    // height: y 24 for row 1 of height 16 in an area starting at 0.
    return ColorAt({m_area.right - 1, m_area.top + row * m_rowHeight + m_rowHeight / 2});
}

std::optional<Color> RecordingCanvas::ColorAt(Point point) const
{
    // Walks from the newest entry back, so the first hit is the topmost colour. Text drawn with no
    // brush is passed over and shows the fill beneath it; shapes, images and DrawText do not count
    // as backgrounds.
    for (auto entry = calls.rbegin(); entry != calls.rend(); ++entry) {
        if ((entry->op == CanvasOp::FillRect || entry->op == CanvasOp::TextOut) &&
            !entry->brush.isNone() && contains(entry->rect, point))
            return entry->brush;
    }
    return std::nullopt;
}

std::vector<CanvasCall> RecordingCanvas::Calls(CanvasOp op) const
{
    std::vector<CanvasCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [op](const CanvasCall &entry) { return entry.op == op; });
    return found;
}

std::vector<CanvasCall> RecordingCanvas::DrawTexts(std::string_view text) const
{
    std::vector<CanvasCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [text](const CanvasCall &entry) {
                     return entry.op == CanvasOp::DrawText && entry.text == text;
                 });
    return found;
}

} // namespace qvx::test
