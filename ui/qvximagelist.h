// The toolbar image list: images by index, handed out as icons whose disabled look is the
// image of the same index in a hand-made disabled list when there is one, else the embossed
// look of ui/disabledimage.h, computed once per index and kept.
#pragma once

#include <vector>

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>

namespace qvx {

class QvxImageList : public QObject {
    Q_OBJECT
public:
    explicit QvxImageList(QObject *parent = nullptr) : QObject(parent) {}

    // Returns the new image's index.
    int add(const QImage &image);
    int count() const { return static_cast<int>(m_images.size()); }
    // A null image for an index out of range.
    QImage image(int index) const;

    // The hand-made disabled images (not owned; nullptr for none). It drops out by itself
    // when destroyed.
    void setDisableImgList(const QvxImageList *list) { m_disableImgList = list; }
    const QvxImageList *disableImgList() const { return m_disableImgList.data(); }

    // The disabled look of an image: the hand-made one when the disabled list has that
    // index, else the computed one.
    QImage disabledImage(int index) const;
    // The image in Normal mode and its disabled look in Disabled mode, both at iconSize with
    // the image at the top left, so that they line up on a button; a null icon for an index
    // out of range.
    QIcon icon(int index) const;
    // One pixel wider and taller than the image: the button face the disabled look is drawn
    // on shows its highlight past the image's right and bottom edges. A tool bar showing
    // these icons takes this as its icon size. An empty size for an index out of range.
    QSize iconSize(int index) const;

private:
    std::vector<QImage> m_images;
    mutable std::vector<QImage> m_computed; // by index; null until first asked for
    QPointer<const QvxImageList> m_disableImgList;
};

} // namespace qvx
