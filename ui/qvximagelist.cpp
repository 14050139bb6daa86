/*
 * Serves toolbar icons from two vectors that run in parallel, the images and their computed
 * disabled looks. icon takes its canvas from iconSize and draws image and disabledImage on it, so
 * both modes have one size.
 */
#include "ui/qvximagelist.h"

#include <QPainter>
#include <QPixmap>

#include "ui/disabledimage.h"

namespace qvx {

int QvxImageList::add(const QImage &image)
{
    m_images.push_back(image);
    // A null slot for each image keeps both vectors equally long, so checking an index against
    // count() covers both.
    m_computed.emplace_back();
    return count() - 1;
}

QImage QvxImageList::image(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_images[static_cast<std::size_t>(index)];
}

QImage QvxImageList::disabledImage(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (m_disableImgList && index < m_disableImgList->count())
        return m_disableImgList->image(index);
    // A reference, so that the result below lands in the mutable cache.
    QImage &computed = m_computed[static_cast<std::size_t>(index)];
    if (computed.isNull())
        computed = makeDisabledImage(m_images[static_cast<std::size_t>(index)]);
    return computed;
}

namespace {

// image at the top left of a transparent canvas of that size.
QPixmap onCanvas(const QImage &image, QSize canvas)
{
    if (image.size() == canvas)
        return QPixmap::fromImage(image);
    QImage placed(canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    placed.fill(Qt::transparent);
    // The temporary painter ends with this statement, before placed is read.
    QPainter(&placed).drawImage(0, 0, image);
    return QPixmap::fromImage(placed);
}

} // namespace

QSize QvxImageList::iconSize(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return disabledCanvasSize(image(index).size());
}

QIcon QvxImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QSize canvas = iconSize(index);
    QIcon icon;
    icon.addPixmap(onCanvas(image(index), canvas), QIcon::Normal);
    icon.addPixmap(onCanvas(disabledImage(index), canvas), QIcon::Disabled);
    return icon;
}

} // namespace qvx
