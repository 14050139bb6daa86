/*
 * Decodes an animated icon into images, paints the current one and plays it on a timer. m_file
 * holds the current frame number, and m_images holds one image per frame in the same order, so
 * that number indexes both. A timer tick goes through Step, which repaints only when the frame
 * changed. Mouse events start and stop the timer, keep the hover and press state that paintEvent
 * draws, and turn a left press and release into clicked.
 */
#include "ui/aniicon.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace qvx {

AniIcon::AniIcon(QWidget *parent) : QWidget(parent)
{
    resize(48, 48);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

std::string AniIcon::LoadAni(std::span<const std::uint8_t> bytes)
{
    std::string problem = m_file.Load(bytes);
    // The images are rebuilt even when Load reports a problem, from whatever frames m_file then
    // holds.
    m_images.clear();
    for (const auto &frame : m_file.Frames()) {
        QImage image = QImage::fromData(frame.data(), static_cast<int>(frame.size()), "ICO");
        // A frame Qt cannot decode is stored as a null image rather than left out, so later frames
        // keep their numbers; paintEvent draws nothing for it.
        m_images.push_back(std::move(image));
    }
    update();
    updateGeometry();
    return problem;
}

bool AniIcon::LoadFromFile(const QString &fileName)
{
    if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("ANI"))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    (void)LoadAni(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())));
    // True means the file was read and handed over. The problem text of LoadAni is dropped, so a
    // caller that needs it must call LoadAni itself.
    return true;
}

const QImage &AniIcon::FrameImage(int frame) const
{
    // The result is a reference, so the empty image for a number out of range has to be static. A
    // reference to a real frame lasts until the next LoadAni.
    static const QImage none;
    return frame >= 0 && frame < static_cast<int>(m_images.size())
               ? m_images[static_cast<std::size_t>(frame)]
               : none;
}

void AniIcon::SetAnimated(bool animated)
{
    if (animated)
        m_timer.start(kTickMs, this);
    else
        m_timer.stop();
}

void AniIcon::SetFrame(int frame)
{
    m_file.SetFrame(frame);
    update();
}

void AniIcon::Step()
{
    if (m_file.Tick())
        update();
}

QSize AniIcon::sizeHint() const
{
    return size();
}

void AniIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_TranslucentBackground turns off Qt's own background, so the opaque look has to be filled
    // in here.
    if (!Transparent)
        painter.fillRect(rect(), palette().window());
    const QImage &image = FrameImage(m_file.CurrentFrame());
    if (!image.isNull()) {
        // The size given by the file wins and the image is scaled to it; a width or height of 0
        // falls back to that of the decoded image.
        const QSize size(m_file.Width() > 0 ? m_file.Width() : image.width(),
                         m_file.Height() > 0 ? m_file.Height() : image.height());
        // A 32 pixel icon in a 48 pixel widget starts at (48 - 32) / 2 = 8. An icon larger than
        // the widget gets a negative start and is cut on both sides.
        const QPoint at = Center ? QPoint((width() - size.width()) / 2,
                                          (height() - size.height()) / 2)
                                 : QPoint(0, 0);
        painter.drawImage(QRect(at, size), image);
    }
    if (ButtonStyle && (m_pressed || m_hovering)) {
        // A one-pixel raised frame while hovered, sunken while pressed.
        const QColor shadow(128, 128, 128);
        const QColor light(Qt::white);
        const QColor topLeft = m_pressed ? shadow : light;
        const QColor bottomRight = m_pressed ? light : shadow;
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

void AniIcon::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (AnimateOnEnter && isEnabled())
        SetAnimated(true);
    m_hovering = true;
    update();
}

void AniIcon::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (AnimateOnEnter && isEnabled())
        SetAnimated(false);
    m_hovering = false;
    // The icon rests on its first frame once the mouse has left, whatever AnimateOnEnter says.
    m_file.SetFrame(0);
    update();
}

void AniIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    if (ButtonStyle)
        update();
}

void AniIcon::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (ButtonStyle)
        update();
    // Qt sends the release to the widget that took the press, even when the mouse has moved away,
    // so the position test lets the user cancel by dragging off. The press state is already
    // cleared when a slot runs.
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
}

void AniIcon::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        Step();
    else
        QWidget::timerEvent(event);
}

} // namespace qvx
