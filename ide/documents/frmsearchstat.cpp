/*
 * Shows a search's progress from inside the search loop itself. Update() and Poll() process
 * waiting events once more than kPumpIntervalMs has gone by, and that is when the labels repaint
 * and a click on the close box arrives. Closing only sets a flag, which the searching code has to
 * ask for through Stopped().
 */
#include "ide/documents/frmsearchstat.h"
#include "ui/qttext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace qvx {

namespace {

constexpr int kLabelWidth = 420;

} // namespace

TFrmSearchStatus::TFrmSearchStatus()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint),
      m_status(new QLabel(this)), m_count(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Searching . . ."));
    auto *layout = new QVBoxLayout(this);
    for (QLabel *label : {m_status, m_count}) {
        label->setFixedWidth(kLabelWidth);
        layout->addWidget(label);
    }
    // The size must be final before the window is centred by it.
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_sincePump.start();
}

void TFrmSearchStatus::Update(const std::string &path, int count)
{
    showElided(*m_status, QStringLiteral("Searching ") + qtText(path));
    showElided(*m_count, QStringLiteral("Items found ") + QString::number(count));
    emit updated(count);
    Poll();
}

void TFrmSearchStatus::Poll()
{
    if (m_sincePump.elapsed() <= kPumpIntervalMs)
        return;
    QCoreApplication::processEvents();
    // Restarted after the events, so a slow handler does not use up the next interval.
    m_sincePump.restart();
}

void TFrmSearchStatus::closeEvent(QCloseEvent *event)
{
    m_stopped = true;
    event->accept();
}

void TFrmSearchStatus::showElided(QLabel &label, const QString &text)
{
    // Cutting in the middle keeps the start of the text and the end of the path.
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.width()));
}

} // namespace qvx
