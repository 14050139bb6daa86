// A canvas that draws nothing and logs every call with the state it was made in, so that a
// test reads what was drawn where and in which colours: the text runs on a row with their
// colours, the colour last laid at a point, the shapes drawn. Text is measured as one cell of
// a fixed size per character.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/memocanvas.h"

namespace qvx::test {

enum class CanvasOp { FillRect, TextOut, DrawText, Line, Polyline, Polygon, Ellipse, Rectangle, Image, ListImage };

struct CanvasCall {
    CanvasOp op = CanvasOp::FillRect;
    Rect rect;                 // FillRect, DrawText, Ellipse, Rectangle, Image; TextOut's box
    std::vector<Point> points; // Line (two), Polyline, Polygon; TextOut and ListImage: one
    std::string text;          // TextOut, DrawText
    TextAlign align = TextAlign::Left;
    FontValue font;
    Color brush;
    Color pen;
    int penWidth = 1;
    ImageRef image = 0;
    int index = -1;
};

// A piece of text drawn by TextOut.
struct TextRun {
    int x = 0;
    std::string text;
    Color color;
    Color background;
    FontStyles style;
    friend bool operator==(const TextRun &, const TextRun &) = default;
};

class RecordingCanvas : public MemoCanvas {
public:
    explicit RecordingCanvas(int cellWidth = 8, int cellHeight = 16)
        : m_cellWidth(cellWidth), m_cellHeight(cellHeight)
    {
    }

    std::vector<CanvasCall> calls;
    std::map<ImageRef, qvx::TextExtent> imageSizes; // others measure 16 x 16

    // Rows for the queries: the text area's rectangle and the row height.
    void SetRows(Rect textArea, int rowHeight)
    {
        m_area = textArea;
        m_rowHeight = rowHeight;
    }

    // The TextOut runs whose top lies in row r, left to right.
    std::vector<TextRun> RunsOnRow(int row) const;
    // Their texts joined.
    std::string TextOfRow(int row) const;
    // The colour last laid (by a fill or behind text) under the row's last pixel at the
    // text area's right edge: the row background after the text.
    std::optional<Color> BackgroundOfRow(int row) const;
    // The colour last laid under a point by FillRect or TextOut's background.
    std::optional<Color> ColorAt(Point point) const;
    // The calls of one kind; DrawText calls whose text is the given one.
    std::vector<CanvasCall> Calls(CanvasOp op) const;
    std::vector<CanvasCall> DrawTexts(std::string_view text) const;
    void Clear() { calls.clear(); }

    void FillRect(Rect rect) override;
    void TextOut(int x, int y, std::string_view text) override;
    void DrawText(Rect rect, std::string_view text, TextAlign align) override;
    void Line(Point from, Point to) override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Ellipse(Rect rect) override;
    void Rectangle(Rect rect) override;
    void DrawImage(ImageRef image, Rect rect) override;
    qvx::TextExtent ImageSize(ImageRef image) const override;
    void DrawListImage(ImageRef list, int index, Point at) override;
    qvx::TextExtent TextSize(std::string_view text) override;
    // The button face resolves to light grey; other system colours to black.
    Color Resolve(Color color) const override;

    // Characters (UTF-8 sequences) in display text.
    static int CharCount(std::string_view text);

private:
    CanvasCall call(CanvasOp op) const;

    int m_cellWidth;
    int m_cellHeight;
    Rect m_area;
    int m_rowHeight = 16;
};

} // namespace qvx::test
