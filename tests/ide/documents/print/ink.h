// Where the ink is on a printed page's image.
#pragma once

#include <QImage>
#include <QRect>

namespace qvx::test {

// The bounds of the pixels darker than mid grey.
inline QRect inkOf(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace qvx::test
