/*
 * Turns Qt events into calls on the editor core and carries the core's requests back to the
 * widget. Keys, mouse, wheel, focus and scroll bar actions go in as core calls. The core answers
 * through the host methods, which mark regions dirty, scroll pixels, set the bars and queue one
 * caret update. Regions asked for through dirty() gather in m_dirty until paintEvent draws them or
 * applyCaretUpdate repaints them together with the caret's move. The constructor builds metrics,
 * core, painter and completion in that order, and the destructor takes the parts down again before
 * the core they were built on.
 */
#include "ide/editor/memoview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <utility>

#include "common/exportframe.h"
#include "common/zdwdbg.h"
#include "ide/editor/memocompletion.h"
#include "platform/displaychars.h"
#include "platform/shellopen.h"
#include "ui/keyadapter.h"
#include "ui/qtcolor.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Qt reports wheel turns in eighths of a degree, so one usual notch of 15 degrees is 120.
constexpr int kWheelStep = 120;

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return static_cast<int>(modifierBitsFromQt(modifiers));
}

// Other buttons, such as back and forward, give nullopt, and the press and release handlers then
// leave the core alone.
std::optional<MouseButton> buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return std::nullopt;
    }
}

// The program's bookmark flag: a pole and a blue pennant on a transparent ground.
QPixmap bookmarkFlag()
{
    // The pole runs down x = 2 and the pennant spans x 3 to 11, so both fit the 12 by 14 pixmap
    // with the rest left transparent.
    QPixmap flag(12, 14);
    flag.fill(Qt::transparent);
    QPainter painter(&flag);
    painter.setPen(Qt::black);
    painter.drawLine(2, 1, 2, 13);
    painter.setBrush(QColor::fromRgba(MemoView::kBookmarkFlagColor));
    painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(11, 4), QPoint(3, 7)}));
    return flag;
}

} // namespace

MemoView::MemoView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt no longer clears the background, so paintEvent has to fill each pixel it is asked for;
    // paintFrame covers what the core leaves out.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is down, and the core could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);

    const MemoFont initial;
    // The order matters: the core is built with the metrics, and the painter and completion are
    // built on the core.
    m_metrics = std::make_unique<QtFontMetrics>(qFontFor(initial.Name, initial.Height));
    m_core = std::make_unique<MemoCore>(*this, *m_metrics);
    m_painter = std::make_unique<MemoPainter>(*m_core, *this);
    m_completion = std::make_unique<MemoCompletion>(*m_core, this);
    m_core->SetCompletionWindows(m_completion.get());

    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar *bar : {m_vBar, m_hBar}) {
        // A click on a bar must not take the keyboard focus from the text.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(1);
        bar->setCursor(Qt::ArrowCursor);
        bar->resize(kDefaultBarExtent, kDefaultBarExtent);
        bar->hide();
        const ScrollBarKind kind =
            bar == m_vBar ? ScrollBarKind::Vertical : ScrollBarKind::Horizontal;
        // Qt emits this after moving the slider position but before the value follows, which lets
        // barAction still correct where the bar ends up.
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, kind](int action) {
                    guardedSlot("MemoView.barAction", [&] { barAction(kind, action); });
                });
        // A bar moved from outside (not by its own actions, which go through barAction).
        connect(bar, &QScrollBar::valueChanged, this, [this, kind](int value) {
            // A value equal to the stored position is one the core already knows, as after
            // barAction, so it is not sent back as a second scroll.
            guardedSlot("MemoView::barChanged", [&] {
                if (kind == ScrollBarKind::Vertical && value != m_vState.position)
                    m_core->VertBarChanged(value);
                else if (kind == ScrollBarKind::Horizontal && value != m_hState.position)
                    m_core->HorzBarChanged(value);
            });
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this, kind] {
            guardedSlot("MemoView::sliderReleased",
                        [&] { m_core->ScrollEvent(kind, ScrollCode::EndScroll, 0); });
        });
    }

    // The index doubles as the MemoTimer value, so the array needs a slot for each enumerator. The
    // timers are single shot: the core has to start one again for another tick.
    for (std::size_t k = 0; k < m_timers.size(); ++k) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        const auto which = static_cast<MemoTimer>(k);
        connect(timer, &QTimer::timeout, this, [this, which] {
            guardedSlot("MemoView.timerFired", [&] { timerFired(which); });
        });
        m_timers[k] = timer;
    }
    // Each tick flips the phase and repaints only the caret's rectangle. The timer is started and
    // stopped in applyCaretUpdate.
    m_blink = new QTimer(this);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        update(CaretRect());
    });

    // The image is registered before the gutter is told to use its number.
    m_images.Register(kBookmarkFlagImage, bookmarkFlag());
    m_painter->Gutter().BookmarkImage = kBookmarkFlagImage;

    hookEvents();
    SetFont(initial);
    setUpDragAndDrop();
}

MemoView::~MemoView()
{
    // The core's hooks point at this widget: none may fire while it goes.
    m_core->OnChange = nullptr;
    m_core->OnSelectionChange = nullptr;
    m_core->OnUndoChange = nullptr;
    // Completion is detached from the core before it is freed, so the core keeps no pointer to it,
    // and the core goes last. The bars and timers are children that QWidget's own destructor
    // deletes later.
    m_drop.reset();
    m_core->SetCompletionWindows(nullptr);
    m_completion.reset();
    m_painter.reset();
    m_core.reset();
}

// The lambdas capture this, so the hooks must not be called once the widget is gone.
void MemoView::hookEvents()
{
    MemoCore &core = *m_core;
    core.OnChange = [this] { emit changed(); };
    core.OnSelectionChange = [this] { emit selectionChanged(); };
    core.OnStatusChange = [this] { emit statusChanged(); };
    core.OnCursorChange = [this] { emit cursorChanged(); };
    core.OnColumnChange = [this](int column) { emit columnChanged(column); };
    core.OnActiveLineChange = [this](int line) { emit activeLineChanged(line); };
    core.OnTopLeftChanged = [this] { emit topLeftChanged(); };
    core.OnGutterClick = [this](int line) {
        // The current line moves first, so a slot on gutterClicked already sees the clicked line
        // as the current one.
        m_core->SetCurY(line);
        emit gutterClicked(line);
    };
    core.OnGutterRightClick = [this](int line) { emit gutterRightClicked(line); };
    core.OnGutterDblClick = [this](int line) { emit gutterDoubleClicked(line); };
    core.OnDblClick = [this] { emit doubleClicked(); };
    core.OnUndoChange = [this](bool canUndo, bool canRedo) { emit undoChanged(canUndo, canRedo); };
    core.OnFind = [this] { emit findRequested(); };
    core.OnReplace = [this] { emit replaceRequested(); };
}

// The requested face is measured first, and the face chosen from that may differ from it. The
// final metrics are then built from the chosen name with the height unchanged.
void MemoView::SetFont(const MemoFont &font)
{
    MemoFont chosen = font;
    const QtFontMetrics probe(qFontFor(font.Name, font.Height));
    chosen.Name = ChooseTextFace(font.Name, probe, systemFixedFace());
    // This frees the old metrics, so the core must get the new ones straight away, before anything
    // measures text.
    m_metrics = std::make_unique<QtFontMetrics>(qFontFor(chosen.Name, chosen.Height));
    m_core->SetFont(chosen, *m_metrics);
    if (QWidget::hasFocus()) {
        m_core->FocusGained(); // the caret takes the new cell's height
    }
}

// Both sides must agree: the core has to allow pasting, and the clipboard has to hold either the
// private bytes or text. The clipboard's data may be null.
bool MemoView::CanPaste() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return m_core->CanPaste() && data && (data->hasFormat(kBytesMimeType) || data->hasText());
}

QRect MemoView::CaretRect() const
{
    // The caret is two pixels wide and two shorter than the cell, but at least one high: a cell of
    // 16 gives 14, a cell of 2 gives 1.
    return {m_caretAt.x(), m_caretAt.y(), 2, std::max(m_core->Cell().height - 2, 1)};
}

// ---- MemoHost ----

// The bars paint themselves when they change; a repaint of the text leaves them alone.
QRegion MemoView::withoutBars(QRegion region) const
{
    for (const QScrollBar *bar : {m_vBar, m_hBar}) {
        if (bar->isVisible())
            region -= bar->geometry();
    }
    return region;
}

// Qt keeps its own list of pending updates, but m_dirty is a copy the view can read, shift on a
// scroll and repaint at once. paintEvent takes out what has been drawn.
void MemoView::dirty(const QRect &rect)
{
    const QRegion region = withoutBars(QRegion(rect));
    m_dirty += region;
    update(region);
}

void MemoView::invalidateAll()
{
    dirty(rect());
}

// Rows are counted as visible, with folding taken into account. With text.top 2, cell height 16
// and top row 10, rows 12 to 13 run from y = 34 up to 66. The full width is taken, gutter
// included, and rows outside the widget give an empty rectangle.
QRect MemoView::rowsRect(int firstRow, int lastRow) const
{
    const Rect text = m_core->GetTextRect();
    const int height = m_core->Cell().height;
    const int top = m_core->Folding().LineToVisible(m_core->TopLine());
    const int y0 = text.top + (firstRow - top) * height;
    const int y1 = text.top + (lastRow - top + 1) * height;
    return QRect(0, y0, width(), y1 - y0).intersected(rect());
}

void MemoView::invalidateRows(int firstRow, int lastRow)
{
    // The rows may come in either order, as when a selection is extended upwards.
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    const QRect rows = rowsRect(firstRow, lastRow);
    if (!rows.isEmpty())
        dirty(rows);
}

void MemoView::invalidateGutter()
{
    dirty(QRect(0, 0, m_core->GetTextRect().left, height()));
}

// The pixels already drawn move with the text, through the window system's scroll: only the
// uncovered band is painted. The gutter and fold column move along with the rows; a sideways
// move leaves them.
void MemoView::scrollText(int rows, int columns)
{
    const Rect text = m_core->GetTextRect();
    const TextExtent cell = m_core->Cell();
    // Scrolling forward moves the pixels back: 3 rows of 16 pixels give dy = -48.
    const int dx = -columns * cell.width;
    const int dy = -rows * cell.height;
    const QRect area = rows != 0 ? QRect(0, text.top, text.right, text.Height())
                                 : QRect(text.left, text.top, text.Width(), text.Height());
    // Everything is repainted when moving pixels cannot work or does not pay: the view is hidden,
    // both or neither direction changes, or the shift is as large as the area so no drawn pixel
    // survives. A visible drop caret would be dragged along with the text.
    if (!isVisible() || (rows != 0) == (columns != 0) || area.isEmpty() ||
        std::abs(dx) >= area.width() || std::abs(dy) >= area.height() || m_drop->DropCaret()) {
        invalidateAll();
        return;
    }
    // Pending invalid parts move with what they cover; the band moved in is invalid too.
    const QRegion moved = QRegion(area) - QRegion(area.translated(dx, dy));
    // With an area from y = 0 to 400 and dy = -48, a pending strip at 100 to 116 becomes 52 to 68,
    // and the band from 352 to 400 is added. Parts outside the area stay where they were.
    m_dirty = (m_dirty - area) + (m_dirty & area).translated(dx, dy) + (moved & area);
    // The drawn caret moves with the pixels. Wholly inside the area it stands where the core
    // will put it, and the queued caret update has nothing to repaint; cut by the area's edge,
    // its moved part shows the text again.
    if (m_caretShown) {
        const QRect moved = CaretRect().translated(dx, dy);
        if (area.contains(CaretRect()) && area.contains(moved)) {
            m_caretAt = moved.topLeft();
            // applyCaretUpdate reads this to tell that a move to the same point is already on the
            // screen.
            m_caretScrolled = true;
        } else {
            update(moved);
        }
    }
    // The overload with a rectangle moves pixels only and leaves child widgets in place, so the
    // scroll bars do not travel with the text.
    QWidget::scroll(dx, dy, area);
}

// Asked for by the caret update alone: the invalid parts are painted with the caret's move,
// in one paint.
void MemoView::flushPaint()
{
    // Counts only when called from inside UpdateCaret: applyCaretUpdate clears the flag just
    // before that call and takes it just after.
    m_flushWanted = true;
}

// Requests are merged until the event loop runs: after show, hide, show there is one queued
// update, and the last value wins. Qt drops the queued call if the widget is destroyed first.
void MemoView::postCaretUpdate(bool show)
{
    m_caretShow = show;
    if (m_caretPosted)
        return;
    m_caretPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { guardedSlot("MemoView::updateCaret", [this] { applyCaretUpdate(); }); },
        Qt::QueuedConnection);
}

void MemoView::applyCaretUpdate()
{
    // Cleared before the core is asked, so a request made during the update queues a new one
    // instead of being lost.
    m_caretPosted = false;
    m_flushWanted = false;
    // The old rectangle is taken before m_caretAt changes; without it the caret would stay drawn
    // at its former place.
    const QRect before = CaretRect();
    const CaretUpdate change = m_core->UpdateCaret(m_caretShow);
    const bool flush = std::exchange(m_flushWanted, false) && isVisible();
    const bool scrolled = std::exchange(m_caretScrolled, false);
    // A move is ignored when a scroll already carried the caret to that very point. A hide or show
    // in the same update still needs painting, so it cancels this shortcut.
    const bool moved = change.move && !(scrolled && !change.hide && !change.show &&
                                        QPoint(change.position.x, change.position.y) == m_caretAt);
    if (change.hide)
        m_caretShown = false;
    if (change.move)
        m_caretAt = QPoint(change.position.x, change.position.y);
    if (change.show)
        m_caretShown = true;
    // The caret itself needs no repaint here, so only pending text is flushed and the blink phase
    // runs on undisturbed.
    if (!change.hide && !moved && !change.show) {
        if (flush && !m_dirty.isEmpty())
            repaint(m_dirty);
        return;
    }
    if (flush) {
        // repaint draws at once, so the old caret, the new one and the changed text appear in a
        // single paint; update would leave that to a later event.
        repaint(m_dirty + before + CaretRect());
    } else {
        update(before);
        update(CaretRect());
    }
    // Each change restarts the cycle with the caret on, so it stays visible while it is moving.
    m_blinkOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one on and off cycle, so 1000 ms toggles every 500 ms. Zero or less
    // means no blinking, and the caret then stays on.
    if (m_caretShown && flash > 0)
        m_blink->start(flash / 2);
    else
        m_blink->stop();
}

// Starting a timer that is already running begins its interval anew.
void MemoView::startTimer(MemoTimer timer, int intervalMs)
{
    m_timers[static_cast<std::size_t>(timer)]->start(intervalMs);
}

void MemoView::stopTimer(MemoTimer timer)
{
    m_timers[static_cast<std::size_t>(timer)]->stop();
}

void MemoView::timerFired(MemoTimer timer)
{
    guardedSlot("MemoView::timer", [&] {
        switch (timer) {
        case MemoTimer::Bracket: m_core->BracketTimerFired(); break;
        // A timer carries no pointer position, so the last one seen is used; scrolling goes on
        // even while the mouse is held still.
        case MemoTimer::AutoScroll: m_core->AutoScrollTick(m_lastMouse.x, m_lastMouse.y); break;
        case MemoTimer::Completion: m_core->CompletionTimerFired(); break;
        case MemoTimer::Hint: m_core->HintTimerFired(); break;
        }
    });
}

std::string MemoView::clipboardText() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    // The private format wins over text because it holds the bytes exactly as they were copied,
    // while the text has gone through PlainTransferText.
    if (data->hasFormat(kBytesMimeType))
        return data->data(kBytesMimeType).toStdString();
    return data->text().toStdString();
}

// Both forms are offered: plain text for other programs and the raw bytes for this editor. The
// clipboard takes ownership of the data object.
void MemoView::setClipboardText(const std::string &text)
{
    auto *data = new QMimeData;
    data->setText(PlainTransferText(text));
    data->setData(kBytesMimeType, QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

void MemoView::setScrollBars(const ScrollBarState &horizontal, const ScrollBarState &vertical)
{
    // Compared before the states are overwritten, since afterwards a change in visibility could no
    // longer be seen.
    const bool relayout =
        horizontal.visible != m_hState.visible || vertical.visible != m_vState.visible;
    m_hState = horizontal;
    m_vState = vertical;
    // setRange can clamp the old value and emit it; unblocked, that would reach the core as a
    // scroll from outside.
    const QSignalBlocker blockV(m_vBar);
    const QSignalBlocker blockH(m_hBar);
    // The range ends where the last page is full: max 99 with page 20 gives 80, showing 80 to 99.
    // The horizontal range below takes max as it is.
    m_vBar->setRange(0, std::max(vertical.max - vertical.page + 1, 0));
    m_vBar->setPageStep(std::max(vertical.page, 1));
    m_vBar->setValue(vertical.position);
    m_hBar->setRange(0, std::max(horizontal.max, 0));
    m_hBar->setPageStep(std::max(horizontal.page, 1));
    m_hBar->setValue(horizontal.position);
    if (relayout)
        layoutBars();
}

int MemoView::scrollBarExtent() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return extent > 0 ? extent : kDefaultBarExtent;
}

// When both bars show, each stops short of the other. A 400 by 300 view with extent 16 puts the
// vertical bar at x = 384 with height 284, leaving a 16 by 16 corner for paintFrame.
void MemoView::layoutBars()
{
    const int extent = scrollBarExtent();
    const bool v = m_vState.visible;
    const bool h = m_hState.visible;
    m_vBar->setGeometry(width() - extent, 0, extent, height() - (h ? extent : 0));
    m_hBar->setGeometry(0, height() - extent, width() - (v ? extent : 0), extent);
    m_vBar->setVisible(v);
    m_hBar->setVisible(h);
}

// The scroll codes are shared by both bars, so LineDown on the horizontal one means a step to the
// right. An action not listed leaves the core untouched.
void MemoView::barAction(ScrollBarKind kind, int action)
{
    guardedSlot("MemoView::scroll", [&] {
        QScrollBar *bar = kind == ScrollBarKind::Vertical ? m_vBar : m_hBar;
        ScrollCode code = ScrollCode::ThumbTrack;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
        case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
        case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
        case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
        case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
        case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
        default: return;
        }
        // The slider position is passed because the bar's value is still the old one at this
        // point.
        m_core->ScrollEvent(kind, code, bar->sliderPosition());
        // The core decides where the bar stands; the slider follows it.
        const ScrollBarState &state = kind == ScrollBarKind::Vertical ? m_vState : m_hState;
        // Qt copies the slider position into the value once this handler returns, so setting it
        // here makes the bar end where the core put it.
        bar->setSliderPosition(state.position);
    });
}

void MemoView::openUrl(const std::string &url)
{
    // A link that fails to open is only traced; the user gets no message.
    const Result<void> opened = shellOpen(url);
    if (!opened)
        trace("open " + url + ": " + opened.error().text());
}

bool MemoView::hasFocus() const
{
    return QWidget::hasFocus();
}

void MemoView::setCursorShape(MemoCursor cursor)
{
    switch (cursor) {
    case MemoCursor::IBeam: setCursor(Qt::IBeamCursor); break;
    case MemoCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case MemoCursor::HandPoint: setCursor(Qt::PointingHandCursor); break;
    }
}

void MemoView::trace(const std::string &line)
{
    DebugTrace(line);
}

Point MemoView::clientToScreen(Point point) const
{
    const QPoint global = mapToGlobal(QPoint(point.x, point.y));
    return {global.x(), global.y()};
}

void MemoView::showScrollHint(const std::string &text)
{
    QToolTip::showText(QCursor::pos() + QPoint(10, 0), qtText(text), this);
}

void MemoView::hideScrollHint()
{
    QToolTip::hideText();
}

QVariant MemoView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const MemoCore &core = *m_core;
        const MemoFolding &folding = m_core->Folding();
        const int column = core.CharToDisplayCol(core.CurX(), core.CurY()) - core.LeftCol();
        const int row = folding.LineToVisible(core.CurY()) - folding.LineToVisible(core.TopLine());
        const Rect cell = core.CellRect(column, row);
        return QRect(cell.left, cell.top, cell.Width(), cell.Height());
    }
    return QWidget::inputMethodQuery(query);
}

// ---- events ----

bool MemoView::event(QEvent *event)
{
    // There are three answers: no value falls back to the widget's own tooltip, an empty text
    // hides the one showing, and other text is shown at the pointer.
    if (event->type() == QEvent::ToolTip) {
        std::optional<std::string> tip;
        const auto *help = static_cast<QHelpEvent *>(event);
        guardedSlot("MemoView::toolTip", [&] { tip = m_core->ToolTipAt(help->x(), help->y()); });
        if (!tip)
            return QWidget::event(event); // the widget's own tooltip
        if (tip->empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), qtText(*tip), this);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Accepting the override makes Qt deliver the key as a normal press instead of running a
        // shortcut bound to it. Enter is claimed in any case, Tab only when the editor wants it.
        if (enter || (tab && m_core->Properties.WantTab)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Returning false says the focus did not move, and Qt then passes Tab on to keyPressEvent.
bool MemoView::focusNextPrevChild(bool next)
{
    if (m_core->Properties.WantTab)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void MemoView::paintEvent(QPaintEvent *event)
{
    guardedSlot("MemoView::paint", [&] {
        m_dirty -= event->region();
        // A bar that moved asks for the widget beneath it; the bar covers all of that.
        const QRegion region = withoutBars(event->region());
        if (region.isEmpty())
            return;
        QPainter painter(this);
        QPainterCanvas canvas(painter, palette(), &m_images);
        m_areas.clear();
        // QRect's right and bottom are the last pixels inside, while the core's Rect ends one past
        // them: x = 10 with width 5 has right 14 and becomes 15.
        for (const QRect &area : region)
            m_areas.push_back({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        m_painter->Paint(canvas, m_areas);
        // After the text: a glyph of the last, partly shown column must not spill into the border.
        paintFrame(painter);
        if (m_caretShown && m_blinkOn && QWidget::hasFocus()) {
            // Drawing white with exclusive or inverts the pixels below, so the caret shows on
            // light and dark text alike. It must go over freshly painted text, as inverting twice
            // would erase it.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(CaretRect(), Qt::white);
        }
        paintDropCaret(painter);
    });
}

// The core paints inside its text rectangle and leaves the control's border and the corner
// between the bars to the window system; with opaque painting nothing else would fill them.
void MemoView::paintFrame(QPainter &painter)
{
    const int extent = scrollBarExtent();
    // The bars are left out first. In a 400 wide view with a 16 pixel bar, right is 384, and a
    // text rectangle ending at 382 leaves a strip 2 pixels wide to fill.
    const int right = width() - (m_vState.visible ? extent : 0);
    const int bottom = height() - (m_hState.visible ? extent : 0);
    const Rect text = m_core->GetTextRect();
    const QColor back = toQColor(m_core->Properties.BkColor, palette());
    if (text.right < right)
        painter.fillRect(QRect(text.right, 0, right - text.right, bottom), back);
    if (text.bottom < bottom)
        painter.fillRect(QRect(0, text.bottom, right, bottom - text.bottom), back);
    if (m_vState.visible && m_hState.visible)
        painter.fillRect(QRect(right, bottom, extent, extent), palette().window());
}

void MemoView::resizeEvent(QResizeEvent * /*event*/)
{
    guardedSlot("MemoView::resize", [&] {
        layoutBars();
        m_core->UpdateLayout();
    });
}

void MemoView::keyPressEvent(QKeyEvent *event)
{
    guardedSlot("MemoView::keyPress", [&] {
        const TShortCut shortCut = shortCutFromKeyEvent(*event);
        // One press may give a key, characters or both; the key goes first, then each character.
        // The event is accepted either way, so it does not reach the parent.
        if (shortCut != kNoShortCut)
            m_core->KeyDown(shortCutKey(shortCut), shiftOf(event->modifiers()));
        for (const std::string &ch : typedCharacters(*event))
            m_core->KeyChar(ch);
    });
    event->accept();
}

void MemoView::keyReleaseEvent(QKeyEvent *event)
{
    guardedSlot("MemoView::keyRelease", [&] {
        // Holding a key makes Qt send a release with each repeat; only the real one is passed on.
        if (event->isAutoRepeat())
            return;
        const TShortCut shortCut = shortCutFromKeyEvent(*event);
        // A key without a code is still reported, as 0, so the core learns the modifiers at that
        // moment.
        m_core->KeyUp(shortCut == kNoShortCut ? 0 : shortCutKey(shortCut),
                      shiftOf(event->modifiers()));
    });
    event->accept();
}

void MemoView::inputMethodEvent(QInputMethodEvent *event)
{
    guardedSlot("MemoView::inputMethod", [&] {
        // Only committed text is typed into the core; text still being composed is not passed on.
        for (const std::string &ch : textCharacters(event->commitString()))
            m_core->KeyChar(ch);
    });
    event->accept();
}

void MemoView::mousePressEvent(QMouseEvent *event)
{
    guardedSlot("MemoView::mousePress", [&] {
        const QPoint at = event->position().toPoint();
        // Kept for the auto-scroll timer, which has no event to read a position from.
        m_lastMouse = {at.x(), at.y()};
        if (const auto button = buttonOf(event->button()))
            m_core->MouseDown(*button, shiftOf(event->modifiers()), at.x(), at.y());
    });
}

void MemoView::mouseMoveEvent(QMouseEvent *event)
{
    guardedSlot("MemoView::mouseMove", [&] {
        const QPoint at = event->position().toPoint();
        m_lastMouse = {at.x(), at.y()};
        int shift = shiftOf(event->modifiers());
        // Keyboard modifiers do not include mouse buttons, so the held left button is added as its
        // own bit; it tells a drag from a plain move.
        if (event->buttons() & Qt::LeftButton)
            shift |= kLeftButtonHeld;
        m_core->MouseMove(shift, at.x(), at.y());
    });
}

void MemoView::mouseReleaseEvent(QMouseEvent *event)
{
    guardedSlot("MemoView::mouseRelease", [&] {
        const QPoint at = event->position().toPoint();
        m_lastMouse = {at.x(), at.y()};
        if (const auto button = buttonOf(event->button()))
            m_core->MouseUp(*button, shiftOf(event->modifiers()), at.x(), at.y());
    });
}

// Qt sends this in place of the second press, so the core gets DoubleClick here and no second
// MouseDown.
void MemoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    guardedSlot("MemoView::doubleClick", [&] {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_core->DoubleClick(at.x(), at.y());
    });
}

void MemoView::wheelEvent(QWheelEvent *event)
{
    bool handled = false;
    guardedSlot("MemoView::wheel", [&] {
        // Fine-grained wheels send parts of a notch: they add up to whole ones.
        m_wheelRest += event->angleDelta().y();
        // Three turns of 50 add up to 150: one step, with 30 kept. Division rounds toward zero, so
        // -150 gives one step down and keeps -30.
        const int steps = m_wheelRest / kWheelStep;
        m_wheelRest -= steps * kWheelStep;
        // The core is called before the "or" with handled, so a step that has succeeded does not
        // keep the later ones from running.
        for (int k = 0; k < std::abs(steps); ++k)
            handled = (steps > 0 ? m_core->WheelUp() : m_core->WheelDown()) || handled;
    });
    // An unhandled turn, including one that has not yet filled a notch, stays unaccepted and may
    // go on to the parent.
    event->setAccepted(handled);
}

void MemoView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    guardedSlot("MemoView::focusIn", [&] { m_core->FocusGained(); });
}

void MemoView::focusOutEvent(QFocusEvent *event)
{
    guardedSlot("MemoView::focusOut", [&] {
        // Qt has already recorded the new focus widget, so the core can be told when the focus
        // merely went to one of the view's own bars.
        const QWidget *next = QApplication::focusWidget();
        m_core->FocusLost(next && (next == m_vBar || next == m_hBar));
    });
    QWidget::focusOutEvent(event);
}

void MemoView::contextMenuEvent(QContextMenuEvent *event)
{
    guardedSlot("MemoView::contextMenu", [&] {
        const QPoint at = event->pos();
        // A menu set by SetPopupMenu replaces the built-in one entirely, and the core is not asked
        // for entries.
        if (m_popupMenu) {
            m_popupMenu->popup(event->globalPos());
            return;
        }
        const auto entries = m_core->ContextMenu(at.x(), at.y(), false);
        if (!entries)
            return;
        // popup does not wait, so the menu has to outlive this handler; it is kept until the next
        // one is built. Deleting it also removes its actions and their connections.
        delete m_menu;
        m_menu = new QMenu(this);
        for (const MenuEntry &entry : *entries) {
            if (entry.command == 0) {
                m_menu->addSeparator();
                continue;
            }
            QAction *action = m_menu->addAction(qtText(entry.caption));
            action->setEnabled(entry.enabled);
            action->setData(entry.command);
            // The command is copied because the entries are gone by the time the user picks an
            // item.
            const int command = entry.command;
            connect(action, &QAction::triggered, this, [this, command] {
                guardedSlot("MemoView::menuCommand", [&] { m_core->MenuCommand(command); });
            });
        }
        m_menu->setCursor(Qt::ArrowCursor);
        m_menu->popup(event->globalPos());
    });
}

void MemoView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
        return;
    guardedSlot("MemoView::themeChange", [&] {
        if (m_core->Properties.AutoThemeAdapt)
            m_core->ThemeChanged();
        // A new style may bring a different bar width, so the bars and the core's layout are
        // redone; a palette change needs only the colours and a repaint.
        if (event->type() == QEvent::StyleChange) {
            layoutBars();
            m_core->UpdateLayout();
        }
        invalidateAll();
    });
}

} // namespace qvx
