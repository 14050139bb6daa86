/*
 * Makes the embossed, disabled form of an image. The image is flattened onto white, its pixels go
 * to embossDisabled, and the resulting highlight and shadow marks are painted on a transparent
 * canvas one pixel larger each way. The overload without colours only adds those of the
 * application palette.
 */
#include "ui/disabledimage.h"

#include <cstdint>
#include <span>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "ui/core/disabledmask.h"

namespace qvx {

QSize disabledCanvasSize(QSize imageSize)
{
    return imageSize + QSize(1, 1);
}

QImage makeDisabledImage(const QImage &image, QColor highlight, QColor shadow)
{
    if (image.isNull())
        return {};
    const int width = image.width();
    const int height = image.height();
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read below. Transparent parts of
        // the image come out white.
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, image);
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows are packed without gaps, so pixel (x, y) lies at y * width + x.
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(onWhite.constScanLine(y));
        pixels.insert(pixels.end(), row, row + width);
    }
    const std::vector<Emboss> picture = embossDisabled(pixels, width, height);

    const QSize canvas = disabledCanvasSize(image.size());
    QImage disabled(canvas, QImage::Format_ARGB32_Premultiplied);
    disabled.fill(Qt::transparent);
    if (picture.empty())
        return disabled;
    const QRgb highlightPixel = highlight.rgba();
    const QRgb shadowPixel = shadow.rgba();
    for (int y = 0; y < canvas.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(disabled.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // The marks are laid out by the canvas width, not the image width: for an image 16
            // wide, row 1 starts at index 17.
            switch (picture[static_cast<std::size_t>(y) * canvas.width() + x]) {
            case Emboss::Highlight:
                // The canvas format stores premultiplied colours, so a translucent highlight or
                // shadow would come out wrong if written as it is.
                row[x] = qPremultiply(highlightPixel);
                break;
            case Emboss::Shadow:
                row[x] = qPremultiply(shadowPixel);
                break;
            case Emboss::None:
                break;
            }
        }
    }
    return disabled;
}

QImage makeDisabledImage(const QImage &image)
{
    // Read at each call; an image made earlier keeps its old colours when the palette changes.
    const QPalette palette = QApplication::palette();
    return makeDisabledImage(image, palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

} // namespace qvx
