/*
 * Runs a lit position back and forth along a row of LEDs and paints it with a fading trail.
 * start() resets the position and starts the timer, whose ticks call advance() to move it and
 * request a repaint. paintEvent() only reads that state, and draws every LED dim once the timer is
 * stopped.
 */
#include "common/compilewin/ledscanner.h"

#include <QPainter>

namespace qvx {

namespace {

constexpr int kStepMilliseconds = 40;
constexpr int kTrail = 3; // LEDs behind the lit one that still glow

} // namespace

LedScanner::LedScanner(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &LedScanner::advance);
}

void LedScanner::start()
{
    m_position = 0;
    m_direction = 1;
    m_timer.start();
    update();
}

void LedScanner::stop()
{
    m_timer.stop();
    update();
}

void LedScanner::advance()
{
    // The turn is tested before the move, so the position stays within 0 to 23 and an end is lit
    // for one step: 22, 23, 22.
    if (m_position + m_direction < 0 || m_position + m_direction >= kLedCount)
        m_direction = -m_direction;
    m_position += m_direction;
    update();
}

void LedScanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(16, 24, 16));
    const qreal pitch = qreal(width()) / kLedCount;
    for (int led = 0; led < kLedCount; ++led) {
        // The direction's sign makes LEDs ahead negative either way: at position 10 moving left,
        // LED 12 is 2 behind and gets red 64 + 191 * 2 / 4 = 159.
        const int behind = (m_position - led) * m_direction;
        QColor colour(24, 64, 24);
        if (running() && behind >= 0 && behind <= kTrail)
            colour = QColor(64 + 191 * (kTrail + 1 - behind) / (kTrail + 1), 255, 64);
        const QRectF cell(led * pitch + 1, 3, pitch - 2, height() - 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(cell, 2, 2);
    }
}

} // namespace qvx
