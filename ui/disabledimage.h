// The computed look of a disabled toolbar image: ui/core/disabledmask.h decides which pixels
// are dark; this draws them embossed with Qt.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace qvx {

// The canvas a disabled image is drawn on: one pixel wider and taller than the image, the
// room the highlight needs past its right and bottom edges on a button face.
QSize disabledCanvasSize(QSize imageSize);
// The image drawn on white, its dark pixels painted in `highlight` one pixel right and down,
// then in `shadow` in place, on a transparent canvas of disabledCanvasSize with the image's
// top left corner at its top left.
QImage makeDisabledImage(const QImage &image, QColor highlight, QColor shadow);
// The same in the application palette's button highlight (Light) and shadow (Dark) colours.
QImage makeDisabledImage(const QImage &image);

} // namespace qvx
