/*
 * Draws a compile as the routine reports it and lets the user cancel it, keep the window open or
 * dismiss it. Control arrives through the CompileView calls: prepareRun shows the scanner and the
 * cancel panel, showModel refreshes texts and bars, endActivity removes the running display and
 * showUsage puts the memory bars in its place. The holds share m_waiting: each sets it and stays
 * in waitWhileFlagSet until an input handler, the timer or headless mode clears it. Handlers run
 * inside that loop, so the flag and the deadline can change under the waiting code.
 */
#include "common/compilewin/fzdwcomp.h"

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

#include "common/compile/projectlabel.h"
#include "common/compile/zdwcomp.h"
#include "ui/qttext.h"
#include "common/compilewin/ledscanner.h"
#include "common/exportframe.h"
#include "common/webaddresses.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/shellopen.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"

namespace qvx {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 256;
constexpr int kCornerRadius = 18;
constexpr int kMargin = 20;
constexpr int kTextWidth = kWidth - 2 * kMargin;
constexpr Milliseconds kTimerStep{10}; // how often a timed wait looks at the clock

constexpr const char *kSection = "compilestatus";

// Not owned: the constructor sets it when it is null and the destructor of that same window clears
// it.
Tfzdwcomp *g_instance = nullptr;

// Used for both the window mask and the painted border, so the two follow the same corners.
QPainterPath outline(const QSize &size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), kCornerRadius, kCornerRadius);
    return path;
}

// The pin's two looks: pinned stands upright with its point down, unpinned lies on its side.
QIcon pinIcon(bool pinned)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!pinned) {
        // Turns the drawing about the centre of the 16 by 16 pixmap: the pin's point at (8, 15)
        // lands at (1, 8), so the pin points left.
        painter.translate(8, 8);
        painter.rotate(90);
        painter.translate(-8, -8);
    }
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.drawLine(QPointF(8, 9), QPointF(8, 15));
    painter.setBrush(pinned ? QColor(200, 40, 40) : QColor(120, 120, 120));
    painter.drawRect(QRectF(5, 1, 6, 6));
    painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    return QIcon(pixmap);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *widget : widgets)
        widget->setVisible(shown);
}

QProgressBar *makeBar(QWidget *parent, const QRect &geometry)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setGeometry(geometry);
    return bar;
}

} // namespace

Tfzdwcomp::Tfzdwcomp(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("C Compiler"));
    setObjectName(QStringLiteral("fzdwcomp"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kWidth, kHeight);
    // Must come before setPinned and the loop over the status lines, which use the pointers set
    // here.
    createControls();
    m_headless = isHeadless();
    setPinned(true);
    for (QLabel *line : m_status)
        line->clear();
    // Centred before the settings are read, because readSettings takes the current y as its
    // default for "top". An available area of 1920 by 1040 at the origin gives 959 - 199 = 760 and
    // 519 - 127 = 392.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    readSettings();
    // A second window leaves the first one registered.
    if (!g_instance)
        g_instance = this;
}

Tfzdwcomp::~Tfzdwcomp()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Tfzdwcomp *Tfzdwcomp::instance()
{
    return g_instance;
}

void Tfzdwcomp::createControls()
{
    // The title ends at 20 + 304 = 324, short of the pin button, which starts at 400 - 20 - 50 =
    // 330.
    m_title = makeLabel(this, QString(), QRect(kMargin, 12, kTextWidth - 56, 22));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);

    m_pin = new QToolButton(this);
    m_pin->setGeometry(kWidth - kMargin - 50, 10, 24, 24);
    m_pin->setAutoRaise(true);
    connect(m_pin, &QToolButton::clicked, this,
            [this] { guardedSlot("Tfzdwcomp.PinClick", [&] { pinButtonClick(); }); });
    m_close = new QToolButton(this);
    m_close->setGeometry(kWidth - kMargin - 24, 10, 24, 24);
    m_close->setAutoRaise(true);
    m_close->setText(QString(QChar(0x00D7)));
    m_close->setToolTip(QStringLiteral("Close"));
    connect(m_close, &QToolButton::clicked, this,
            [this] { guardedSlot("Tfzdwcomp.CloseClick", [&] { closeButtonClick(); }); });

    m_projectCaption = makeLabel(this, QStringLiteral("Project:"), QRect(kMargin, 40, 60, 18));
    // The label sizes itself to its text; the text is shortened to kProjectLabelWidth.
    m_project = makeLabel(this, QString(), QRect(kMargin, 58, kTextWidth, 18));
    // The lines start at 84, 102, 120 and 138; the last ends at 156, above the scanner frame at
    // 164.
    for (int line = 0; line < 4; ++line)
        m_status[line] = makeLabel(this, QString(), QRect(kMargin, 84 + 18 * line, kTextWidth, 18));

    m_scannerFrame = new QFrame(this);
    m_scannerFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_scannerFrame->setGeometry(kMargin, 164, kTextWidth, 24);
    m_scanner = new LedScanner(m_scannerFrame);
    m_scanner->setGeometry(2, 2, kTextWidth - 4, 20);
    // Created after the scanner with the same parent and rectangle, so Qt stacks the text on top
    // of it.
    m_lines = makeLabel(m_scannerFrame, QString(), QRect(2, 2, kTextWidth - 4, 20));
    m_lines->setAlignment(Qt::AlignCenter);
    m_lines->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    m_ramLabel = makeLabel(this, QStringLiteral("RAM:"), QRect(kMargin, 166, 40, 20));
    m_ramBar = makeBar(this, QRect(kMargin + 40, 168, 130, 16));
    m_romLabel = makeLabel(this, QStringLiteral("ROM:"), QRect(kMargin + 190, 166, 40, 20));
    m_romBar = makeBar(this, QRect(kMargin + 230, 168, 130, 16));

    m_cancelPanel = new QFrame(this);
    m_cancelPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_cancelPanel->setGeometry((kWidth - 100) / 2, 196, 100, 26);
    m_cancelPanel->setCursor(Qt::PointingHandCursor);
    m_cancelLabel = makeLabel(m_cancelPanel, QStringLiteral("Cancel"), QRect(0, 0, 100, 26));
    m_cancelLabel->setAlignment(Qt::AlignCenter);
    // The label fills the panel, so a click lands on the label; with the filter on both, either
    // one counts as the button.
    m_cancelPanel->installEventFilter(this);
    m_cancelLabel->installEventFilter(this);

    const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(QLatin1StringView(kMakerSite), QLatin1StringView(kMakerSiteText));
    m_link = makeLabel(this, link,
                       QRect(kMargin, kHeight - 28, kTextWidth, 18));
    m_link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_link, &QLabel::linkActivated, this,
            [this] { guardedSlot("Tfzdwcomp.LinkClick", [&] { openLink(); }); });
}

void Tfzdwcomp::readSettings()
{
    const IniFile settings(GetIniFileName());
    // Only the vertical place is taken from the settings; x stays as the constructor centred it.
    move(x(), settings.ReadInteger(kSection, "top", y()));
    // Replaces the whole set of flags, so Qt::Tool goes along with the stay-on-top hint. Qt hides
    // a widget whose window flags change, which does not matter here because the constructor calls
    // this before any show.
    if (!settings.ReadBool(kSection, "stayontop", true))
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void Tfzdwcomp::SaveCompileWindowPos()
{
    // Saving does not clear the flag; clearPositionSaveFlag does.
    if (!m_positionSaveFlag)
        return;
    // The place of a window is not worth a compile: a settings file that cannot be written
    // is traced and the compile goes on.
    try {
        IniFile settings(GetIniFileName());
        settings.WriteInteger(kSection, "width", width());
        settings.WriteInteger(kSection, "top", y());
        settings.WriteInteger(kSection, "left", x());
    } catch (const IoError &error) {
        DebugTrace(std::string("SaveCompileWindowPos: ") + error.what());
    }
}

void Tfzdwcomp::prepareRun()
{
    // The scanner frame and the memory bars occupy the same strip of the window, so one set has to
    // be hidden while the other shows.
    setShown({m_scannerFrame, m_scanner, m_lines, m_cancelPanel}, true);
    setShown({m_ramLabel, m_ramBar, m_romLabel, m_romBar}, false);
}

void Tfzdwcomp::showModel(const CompileWindowModel &model)
{
    for (int line = 0; line < 4; ++line)
        m_status[line]->setText(qtText(model.statusLines[line]));
    m_lines->setText(qtText(model.lineLabel));
    // QProgressBar ignores a value outside its range and would keep the old position; clamped, 120
    // shows as a full bar.
    m_romBar->setValue(std::clamp(model.romPosition, 0, 100));
    m_ramBar->setValue(std::clamp(model.ramPosition, 0, 100));
}

void Tfzdwcomp::setTitle(const std::string &text)
{
    m_title->setText(qtText(text));
}

void Tfzdwcomp::setProjectText(const std::string &text)
{
    // Candidates are measured in the label's own font and after qtText, so the width compared is
    // that of the text as it will be drawn.
    const QFontMetrics metrics(m_project->font());
    const std::string shown = elideProjectText(text, [&](const std::string &candidate) {
        return metrics.horizontalAdvance(qtText(candidate));
    });
    m_project->setText(qtText(shown));
    m_project->adjustSize();
}

void Tfzdwcomp::setCaption(const std::string &text)
{
    setWindowTitle(qtText(text));
}

void Tfzdwcomp::setPinned(bool pinned)
{
    m_pinned = pinned;
    m_pin->setIcon(pinIcon(pinned));
    m_pin->setToolTip(pinned ? QStringLiteral("Stays open") : QStringLiteral("Closes by itself"));
}

void Tfzdwcomp::showWindow()
{
    show();
    raise();
    activateWindow();
}

void Tfzdwcomp::hideWindow()
{
    hide();
}

void Tfzdwcomp::startActivity()
{
    m_scanner->start();
}

void Tfzdwcomp::endActivity()
{
    m_scanner->stop();
    setShown({m_scanner, m_scannerFrame, m_lines, m_cancelPanel}, false);
}

void Tfzdwcomp::showUsage()
{
    setShown({m_ramLabel, m_ramBar, m_romLabel, m_romBar}, true);
}

void Tfzdwcomp::processMessages()
{
    QCoreApplication::processEvents();
}

void Tfzdwcomp::holdForUser()
{
    // Set before the loop, which would otherwise return at once. No deadline is set here, so the
    // hold lasts until the user ends it.
    m_waiting = true;
    activateWindow();
    // Key presses go to the focused widget, so the window takes the focus for keyPressEvent to end
    // the hold.
    setFocus();
    waitWhileFlagSet();
}

void Tfzdwcomp::holdModal()
{
    // Qt applies a change of modality only when the window is next shown, so it is set before
    // showWindow and taken back after hide.
    setWindowModality(Qt::ApplicationModal);
    m_waiting = true;
    showWindow();
    waitWhileFlagSet();
    hide();
    setWindowModality(Qt::NonModal);
}

void Tfzdwcomp::closeByTimer(int seconds)
{
    // The seconds become a fixed point on the monotonic clock: 3 gives a deadline 3000 ms from
    // now, however long the event handlers take in between.
    m_timerDeadline = processClock().monotonic() + Milliseconds(seconds * 1000);
    m_waiting = true;
    waitWhileFlagSet();
    // The user may have ended the wait early. A deadline left behind would keep timerRunning()
    // true and turn the next hold into a timed one.
    m_timerDeadline.reset();
}

void Tfzdwcomp::delaySeconds(int seconds)
{
    DelaySeconds(seconds);
}

void Tfzdwcomp::waitWhileFlagSet()
{
    Clock &clock = processClock();
    while (m_waiting) {
        if (m_timerDeadline) {
            QCoreApplication::processEvents();
            // The handlers just run may have cleared the flag or the deadline, so both are checked
            // again before the deadline is dereferenced.
            if (!m_waiting || !m_timerDeadline)
                continue;
            const Milliseconds now = clock.monotonic();
            if (now >= *m_timerDeadline)
                timerFired();
            else
                clock.sleep(std::min(*m_timerDeadline - now, kTimerStep));
        } else if (m_headless) {
            m_waiting = false; // nobody could end this hold
        } else {
            // With no deadline to watch, this blocks until an event arrives instead of polling.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}

void Tfzdwcomp::timerFired()
{
    // A pinned window keeps m_waiting set when its time is up. With the deadline gone, the loop
    // goes on as an untimed hold, which ends at once when headless.
    m_timerDeadline.reset();
    if (isVisible() && !m_pinned)
        m_waiting = false;
}

void Tfzdwcomp::closeButtonClick()
{
    // The flag decides what the click means: outside a hold it asks the engine to cancel, inside
    // one it only ends the hold.
    if (!m_waiting)
        SendCompileCancel();
    m_waiting = false;
}

void Tfzdwcomp::pinButtonClick()
{
    if (m_pinned) {
        setPinned(false);
        // Unpinning during a hold lets the window go at once, without waiting for a deadline.
        m_waiting = false;
    } else {
        // Pinning during a countdown leaves the deadline running; timerFired then finds the window
        // pinned and keeps it up.
        setPinned(true);
    }
}

void Tfzdwcomp::openLink()
{
    if (auto opened = shellOpen(std::string(kMakerSite)); !opened)
        DebugTrace("Tfzdwcomp: " + opened.error().text());
}

void Tfzdwcomp::keyPressEvent(QKeyEvent *event)
{
    m_waiting = false;
    event->accept();
}

void Tfzdwcomp::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the plain text labels end a hold too, because QLabel passes such presses on to its
    // parent.
    m_waiting = false;
    event->accept();
}

void Tfzdwcomp::mouseReleaseEvent(QMouseEvent *event)
{
    m_waiting = false;
    event->accept();
}

void Tfzdwcomp::resizeEvent(QResizeEvent *event)
{
    // Qt also sends a resize event with the first show, so the flag gets set although the window's
    // size is fixed.
    m_positionSaveFlag = true;
    setMask(QRegion(outline(size()).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

// Closed by the window manager (Alt+F4): the close button's effect. The routine hides the
// window itself; a hidden window could no longer end a wait.
void Tfzdwcomp::closeEvent(QCloseEvent *event)
{
    event->ignore();
    closeButtonClick();
}

void Tfzdwcomp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(236, 242, 250));
    background.setColorAt(1, QColor(196, 210, 232));
    painter.setBrush(background);
    painter.setPen(QPen(QColor(70, 90, 130), 2));
    // One pixel smaller and moved by half a pixel, the path runs from 0.5 to 399.5 across, which
    // keeps the centre of the border line inside the window.
    painter.drawPath(outline(size() - QSize(1, 1)).translated(0.5, 0.5));
}

bool Tfzdwcomp::eventFilter(QObject *watched, QEvent *event)
{
    const bool onCancel = watched == m_cancelPanel || watched == m_cancelLabel;
    if (onCancel && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            SendCompileCancel();
        // Releases of the other buttons are swallowed as well; passed on, they could reach
        // mouseReleaseEvent and end a hold.
        return true;
    }
    if (onCancel && event->type() == QEvent::MouseButtonPress)
        return true; // the panel is a button: a press on it is not a click on the window
    return QWidget::eventFilter(watched, event);
}

} // namespace qvx
