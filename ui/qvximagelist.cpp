#include "ui/qvximagelist.h"

#include <QPixmap>

#include "ui/disabledimage.h"

namespace qvx {

int QvxImageList::add(const QImage &image)
{
    m_images.push_back(image);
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
    QImage &computed = m_computed[static_cast<std::size_t>(index)];
    if (computed.isNull())
        computed = makeDisabledImage(m_images[static_cast<std::size_t>(index)]);
    return computed;
}

QIcon QvxImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return {};
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image(index)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(disabledImage(index)), QIcon::Disabled);
    return icon;
}

} // namespace qvx
