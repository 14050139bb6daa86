/*
 * Draws the grabbers of docked windows and turns mouse input on them, or on the tabs of a page
 * control, into calls on the manager. Both sources feed a DockDrag: Press records the client, Move
 * shows a rubber band once the pointer has gone far enough, and Release hands the client to
 * EndDrag. Nothing is docked or floated before that release, so Cancel only has to drop the client
 * and hide the band. A press on the close button takes a separate path and never reaches the drag.
 */
#include "ide/docking/docktitlebar.h"

#include <algorithm>

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "common/exportframe.h"
#include "ide/docking/core/docklayout.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"

namespace qvx {

namespace {

GrabberRgb rgbOf(const QColor &colour)
{
    return {colour.red(), colour.green(), colour.blue()};
}

} // namespace

// ---- the painter

QRect TMyDockTree::CloseButtonRect(const QRect &rect, bool vertical)
{
    // The button is a square with a one pixel margin. With a grabber size of 12 and a horizontal
    // bar from 0 to 199, it is 10 wide and covers 189 to 198.
    const int size = kGrabberSize - 2;
    if (vertical)
        return {rect.left() + 1, rect.top() + 1, size, size};
    return {rect.left() + rect.width() - kGrabberSize + 1, rect.top() + 1, size, size};
}

void TMyDockTree::PaintDockFrame(QPainter &canvas, const QWidget &control, const QRect &rect, bool vertical)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The platform's caption colours are the palette's highlight; gradient captions are on.
    const QPalette palette = QApplication::palette();
    const QColor a = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor g = a.lighter(160);
    canvas.save();
    // Intersecting keeps the clip the caller has already set; replacing it could paint outside the
    // area being redrawn.
    canvas.setClipRect(rect, Qt::IntersectClip);
    for (const GrabberStrip &strip : GrabberStrips({rect.left(), rect.top(), rect.width(), rect.height()},
                                                   vertical, rgbOf(a), rgbOf(g))) {
        canvas.fillRect(QRect(strip.rect.left, strip.rect.top, strip.rect.width, strip.rect.height),
                        QColor(strip.colour.red, strip.colour.green, strip.colour.blue));
    }
    const QRect button = CloseButtonRect(rect, vertical);
    canvas.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    QFont font = QApplication::font();
    const QString caption = control.windowTitle();
    if (vertical) {
        // Reading upwards from the bottom left, clear of the close button at the top.
        font.setPixelSize(kGrabberSize);
        canvas.setFont(font);
        // For a bar 200 high from 0 and a button ending at 11, the length is 200 - 11 - 2 = 187; a
        // bar too short for any text gives 0.
        const int length = std::max(0, rect.top() + rect.height() - (button.top() + button.height()) - 2);
        canvas.save();
        // With the origin at the bottom left and a turn of -90 degrees, x runs up the bar and y
        // runs to the right. The text rectangle therefore takes the bar's length as its width and
        // the bar's width as its height.
        canvas.translate(rect.left(), rect.top() + rect.height());
        canvas.rotate(-90);
        canvas.drawText(QRect(0, 0, length, rect.width()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        canvas.fontMetrics().elidedText(caption, Qt::ElideRight, length));
        canvas.restore();
    } else {
        font.setPixelSize(kGrabberSize - 2);
        canvas.setFont(font);
        // The text starts 2 pixels in and stops 2 short of the button: with the button at 189, the
        // length is 185 and the text covers 2 to 186.
        const int length = std::max(0, button.left() - rect.left() - 4);
        canvas.drawText(QRect(rect.left() + 2, rect.top(), length, rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        canvas.fontMetrics().elidedText(caption, Qt::ElideRight, length));
    }
    const QIcon close = control.style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, &control);
    close.paint(&canvas, button);
    canvas.restore();
}

// ---- the drag

DockDrag::DockDrag(TDockingLib &lib) : m_lib(lib) {}

DockDrag::~DockDrag() = default;

void DockDrag::Press(QWidget *client, QPoint global, QPoint grabOffset)
{
    // Ends a drag that is still pending, so that its band does not stay on the screen under the
    // new client.
    Cancel();
    m_client = client;
    m_start = global;
    m_offset = grabOffset;
}

void DockDrag::Move(QPoint global)
{
    if (!m_client)
        return;
    if (!m_dragging) {
        // Below the platform's drag distance this is still a click: from (100, 100) to (104, 105)
        // counts as 9. Once passed, the test is not repeated, so moving back to the start does not
        // end the drag.
        if ((global - m_start).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
    }
    guardedSlot("DockOver", [&] {
        // The target is looked up again on each move, and the same lookup result decides the
        // outline, so a site that refuses the client shows the floating outline instead.
        const auto shown = m_lib.DockOver(m_client, m_lib.DockTargetAt(m_client, global), global);
        // No site: the outline of the window floating there.
        const QRect rect = shown ? *shown : QRect(global - m_offset, m_lib.UndockedSize(m_client));
        // The band has no parent, which makes it a window of its own whose geometry is in screen
        // coordinates, like the rectangles given to it.
        if (!m_band)
            m_band = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
        m_band->setGeometry(rect);
        m_band->show();
    });
}

bool DockDrag::Release(QPoint global)
{
    const bool dropped = m_dragging && m_client;
    // Client and position are taken before Cancel clears the drag. Cancel comes before EndDrag so
    // that the band is gone when windows start to move.
    QPointer<QWidget> client = m_client;
    const QPoint floatAt = global - m_offset;
    Cancel();
    if (dropped)
        guardedSlot("DockDrop", [&] { m_lib.EndDrag(client, global, floatAt); });
    // Tells that a drag took place, not that the client was docked; a plain click returns false.
    return dropped;
}

void DockDrag::Cancel()
{
    m_client = nullptr;
    m_dragging = false;
    if (m_band)
        m_band->hide();
}

QRect DockDrag::Shown() const
{
    return m_band && m_band->isVisible() ? m_band->geometry() : QRect();
}

// ---- the title bar

DockTitleBar::DockTitleBar(TDockingLib &lib, QWidget &window, QWidget *parent)
    : QWidget(parent), m_lib(lib), m_window(window), m_drag(lib)
{
    setObjectName(QStringLiteral("DockGrabber"));
    setFocusPolicy(Qt::ClickFocus);
    connect(&window, &QWidget::windowTitleChanged, this, qOverload<>(&QWidget::update));
}

DockShell *DockTitleBar::shell() const
{
    // Null when the window is not a DockShell. The bar then drags and closes the window itself and
    // is drawn horizontally.
    return qobject_cast<DockShell *>(&m_window);
}

QSize DockTitleBar::sizeHint() const
{
    return {kGrabberSize, kGrabberSize};
}

QSize DockTitleBar::minimumSizeHint() const
{
    return sizeHint();
}

bool DockTitleBar::Vertical() const
{
    const DockShell *owner = shell();
    return owner && owner->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
}

QRect DockTitleBar::CloseButtonRect() const
{
    return TMyDockTree::CloseButtonRect(rect(), Vertical());
}

void DockTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TMyDockTree::PaintDockFrame(painter, m_window, rect(), Vertical());
}

void DockTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The grab offset is measured from the parent's corner so that a floated window stays under
    // the pointer. At (5, 3) in a bar placed at (2, 2) it is (7, 5), and a release at (500, 400)
    // floats the window at (493, 395).
    const QPoint pos = event->position().toPoint();
    m_closePressed = CloseButtonRect().contains(pos);
    if (!m_closePressed)
        m_drag.Press(shell() ? shell()->DragClient() : &m_window, event->globalPosition().toPoint(),
                     mapTo(parentWidget(), pos));
}

void DockTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_closePressed)
        return;
    m_drag.Move(event->globalPosition().toPoint());
    // Grabbing the keyboard brings Escape here whichever widget has the focus. It waits for a real
    // drag, so a click leaves the keyboard alone.
    if (m_drag.Dragging() && QWidget::keyboardGrabber() != this)
        grabKeyboard();
}

void DockTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Given back before the close or drop runs, since either may hide this bar.
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    if (m_closePressed) {
        m_closePressed = false;
        // As with an ordinary button, letting go outside it closes nothing.
        if (CloseButtonRect().contains(event->position().toPoint()))
            guardedSlot("DockClose", [this] {
                if (DockShell *owner = shell())
                    owner->CloseClicked();
                else
                    m_lib.CloseDockForm(&m_window);
            });
        return;
    }
    m_drag.Release(event->globalPosition().toPoint());
}

void DockTitleBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_drag.Dragging()) {
        // With the client cleared, further moves of the held button show nothing and its release
        // docks nothing.
        m_drag.Cancel();
        if (QWidget::keyboardGrabber() == this)
            releaseKeyboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- dragging a page out by its tab

namespace {

// Watches a tab bar and drags the pressed page. Being a child of the tab widget, it is deleted
// with it.
class PageDrag final : public QObject {
public:
    PageDrag(QTabWidget &pages, TDockingLib &lib) : QObject(&pages), m_pages(pages), m_drag(lib) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Stays false unless handle runs to its end, so the tab bar otherwise gets the event as
        // usual.
        bool consumed = false;
        guardedSlot("PageControl1MouseDown", [&] { consumed = handle(event); });
        return consumed;
    }

private:
    bool handle(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int index = m_pages.tabBar()->tabAt(mouse->position().toPoint());
            // A press beside the tabs has index -1 and starts no drag. The zero offset puts a
            // floated page's top left corner at the pointer.
            if (mouse->button() == Qt::LeftButton && index >= 0)
                m_drag.Press(m_pages.widget(index), mouse->globalPosition().toPoint(), QPoint(0, 0));
            // The press goes on to the tab bar, which still switches pages.
            return false;
        }
        case QEvent::MouseMove:
            m_drag.Move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            // Moves are kept from the tab bar only once the drag has begun.
            return m_drag.Dragging();
        case QEvent::MouseButtonRelease:
            return m_drag.Release(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_drag.Dragging()) {
                m_drag.Cancel();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    QTabWidget &m_pages;
    DockDrag m_drag;
};

} // namespace

void InstallPageDrag(QTabWidget &pages, TDockingLib &lib)
{
    // Call this once for each tab widget: a second call would add another filter with its own
    // drag.
    pages.tabBar()->installEventFilter(new PageDrag(pages, lib));
}

} // namespace qvx
