// The compile window's activity indicator: a row of LEDs with one lit LED running back and
// forth while the engine works, animated by a timer of its own.
#pragma once

#include <QTimer>
#include <QWidget>

namespace qvx {

class LedScanner final : public QWidget {
    Q_OBJECT
public:
    explicit LedScanner(QWidget *parent = nullptr);

    void start();
    void stop();
    bool running() const { return m_timer.isActive(); }
    // The lit LED, 0 at the left.
    int position() const { return m_position; }
    // One step of the animation: the lit LED moves on, turning at either end.
    void advance();
    static constexpr int kLedCount = 24;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_position = 0;
    int m_direction = 1;
};

} // namespace qvx
