// The computed look of a disabled toolbar image: ui/core/disabledmask.h decides which pixels
// are dark; this draws them embossed with Qt.
#pragma once

#include <QColor>
#include <QImage>

namespace qvx {

// The image drawn on white, its dark pixels painted in `highlight` one pixel right and down,
// then in `shadow` in place, on a transparent image of the same size.
QImage makeDisabledImage(const QImage &image, QColor highlight, QColor shadow);
// The same in the application palette's button highlight (Light) and shadow (Dark) colours.
QImage makeDisabledImage(const QImage &image);

} // namespace qvx
