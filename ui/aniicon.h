// AniIcon: a control that shows an animated icon file (ui/core/aniiconfile.h) and animates it
// while the mouse is over it. Frames are decoded by Qt's ICO reader from the one-image icon
// files the reader makes of them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include "ui/core/aniiconfile.h"

namespace qvx {

class AniIcon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(bool Animated READ Animated WRITE SetAnimated)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
    static constexpr int kTickMs = 20;

    // 48 by 48, not animated, transparent.
    explicit AniIcon(QWidget *parent = nullptr);

    // Reads the file's bytes (kept for saving) and decodes its frames; the text says where
    // reading stopped early, empty when it did not.
    std::string LoadAni(std::span<const std::uint8_t> bytes);
    // An ".ani" file (the extension in any case) that exists; false when it is none.
    bool LoadFromFile(const QString &fileName);
    const AniIconFile &AniFile() const { return m_file; }
    const QImage &FrameImage(int frame) const;

    bool Animated() const { return m_timer.isActive(); }
    // Runs or stops the 20 ms timer.
    void SetAnimated(bool animated);
    int Frame() const { return m_file.CurrentFrame(); }
    // Selects the frame (frame 0 for one that does not exist) and repaints.
    void SetFrame(int frame);
    // One timer tick: the player's step, and a repaint when the frame changed.
    void Step();

    QString Version() const { return QStringLiteral("1.2.0.1"); }
    void SetVersion(const QString &) {}

    bool AnimateOnEnter = true;
    bool Transparent = true;
    bool Center = false;
    bool ButtonStyle = false;

    bool Hovering() const { return m_hovering; }
    bool Pressed() const { return m_pressed; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    QSize sizeHint() const override;

private:
    AniIconFile m_file;
    std::vector<QImage> m_images;
    QBasicTimer m_timer;
    bool m_hovering = false;
    bool m_pressed = false;
};

} // namespace qvx
