// The surface the editor core draws on: the screen, a printer page or a test's recorder. It
// keeps a device context's state (font, brush, pen) that the drawing calls use, so that a
// paint hook can recolour what is drawn next. Colours stay in their stored form; the canvas
// resolves system colours. Text handed to it is display text (platform/displaychars.h), one
// character a cell.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "ide/editor/core/codefolding.h"
#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/memohost.h"
#include "ide/editor/core/textstyle.h"
#include "platform/color.h"

namespace qvx {

// Whether the rectangle reaches into one of the areas a paint is limited to (no areas: the
// paint covers everything).
inline bool ReachesAreas(std::span<const Rect> areas, Rect rect)
{
    return areas.empty() || std::any_of(areas.begin(), areas.end(), [&](const Rect &area) {
               return area.top < rect.bottom && rect.top < area.bottom && area.left < rect.right &&
                      rect.left < area.right;
           });
}

// How DrawText places its text in the rectangle.
enum class TextAlign { Left, Right, Center };

class MemoCanvas {
public:
    virtual ~MemoCanvas() = default;

    FontValue Font;                   // text face, height, colour and style
    Color BrushColor = colors::white; // fills, shape interiors, text background; none: clear
    Color PenColor = colors::black;   // lines and shape outlines
    int PenWidth = 1;

    // The brush over the rectangle (nothing with a clear brush).
    virtual void FillRect(Rect rect) = 0;
    // Text from (x, y) in the font, on the brush colour; without clipping.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Text on one line in the rectangle, vertically centred, aligned as asked; without
    // clipping.
    virtual void DrawText(Rect rect, std::string_view text, TextAlign align) = 0;
    // A line in the pen from one point up to (not including) the other.
    virtual void Line(Point from, Point to) = 0;
    virtual void Polyline(std::span<const Point> points) = 0;
    // Closed shapes: the brush inside, the pen around.
    virtual void Polygon(std::span<const Point> points) = 0;
    virtual void Ellipse(Rect rect) = 0;
    virtual void Rectangle(Rect rect) = 0;
    // An image the view registered, stretched to the rectangle; ImageSize gives its own size.
    virtual void DrawImage(ImageRef image, Rect rect) = 0;
    virtual qvx::TextExtent ImageSize(ImageRef image) const = 0;
    // Image index of an image list the view registered, at its own size.
    virtual void DrawListImage(ImageRef list, int index, Point at) = 0;
    // The extent of the text in the current font.
    virtual qvx::TextExtent TextSize(std::string_view text) = 0;
    // A plain colour for a system colour (others come back as they are), for colour
    // arithmetic such as gradients.
    virtual Color Resolve(Color color) const { return color; }
};

} // namespace qvx
