/*
 * Shows a printer's recorded pages in one or two boxes inside a scroll area, with tool and status
 * rows around them. User actions change a little shared state: the zoom list's index, m_zoom, the
 * checked buttons and m_page. Relayout then reads that state, has ComputeLayout work out the
 * geometry, and writes the resulting factor and button states back. Page moves go through step,
 * which pairs GoToPage with updateButtons. Mouse input on the first box comes back to the form as
 * a zoom click or a pan. While the window is shown, an application-wide event filter feeds the
 * hint line.
 */
#include "ide/documents/frmpreview.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/documents/previewprinter.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// inside qvx it would name a symbol that does not exist.
static void initDocumentResources()
{
    Q_INIT_RESOURCE(documents);
}

namespace qvx {

namespace {

// An entry's position is its TZoomItem value: selectZoomItem casts the enum to an index and
// layoutOnce casts it back. Reorder or insert entries only together with the enum.
const char *const kZoomItems[] = {"Fit To Page", "Fit To Width", "Custom", "25%", "50%", "75%",
                                  "100%", "125%", "150%", "200%", "300%", "400%"};

// The hint is also set as status tip because that is the event eventFilter picks up for the hint
// line; the tool tip alone would not reach it.
QToolButton *toolButton(const QString &text, const QString &hint, bool checkable,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

// Inch lines of the device, drawn in page pixels.
void drawGrid(QPainter &painter, const TPreviewPrinter &printer)
{
    // Width 0 makes a cosmetic pen, so the lines stay one screen pixel wide although the painter
    // is scaled down from page pixels.
    painter.setPen(QPen(QColor(192, 192, 192), 0));
    const int width = printer.PageWidth();
    const int height = printer.PageHeight();
    const int stepX = printer.PixelsPerInchX();
    const int stepY = printer.PixelsPerInchY();
    // A step of zero would never advance the loop. Lines start one inch in and stop short of the
    // edge: with 600 pixels per inch and a width of 4800 they fall at 600 to 4200.
    if (stepX > 0)
        for (int x = stepX; x < width; x += stepX)
            painter.drawLine(x, 0, x, height);
    if (stepY > 0)
        for (int y = stepY; y < height; y += stepY)
            painter.drawLine(0, y, width, y);
}

} // namespace

const QCursor &ZoomCursor()
{
    // Built on the first call and then kept. The resources must be registered before the pixmap is
    // read, and a QPixmap needs the application object to exist, which rules out a namespace-level
    // constant.
    static const QCursor cursor = [] {
        initDocumentResources();
        return QCursor(QPixmap(QStringLiteral(":/documents/zoomcursor.png")), 12, 12);
    }();
    return cursor;
}

TPreviewPageBox::TPreviewPageBox(TPreviewForm &form, bool first, QWidget *parent)
    : QWidget(parent), m_form(form), m_first(first)
{
    // Qt no longer clears the background for an opaque widget, so paintEvent must cover the whole
    // rectangle itself before it can return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The second box holds the page after m_page, and only in two-page mode. With 5 pages and m_page
// at 4 it would be index 5, which is out of range, so it gets -1 and is painted blank.
int TPreviewPageBox::PageIndex() const
{
    const int count = m_form.m_printer.PageCount();
    const int index = m_first ? m_form.m_page : m_form.m_page + 1;
    if (!m_first && !m_form.m_twoPages->isChecked())
        return -1;
    return index >= 0 && index < count ? index : -1;
}

void TPreviewPageBox::paintEvent(QPaintEvent *)
{
    guardedSlot("preview page", [&] {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const TPreviewPrinter &printer = m_form.m_printer;
        // Without a page size the scale below would divide by zero; the box then stays white.
        if (printer.PageWidth() <= 0 || printer.PageHeight() <= 0)
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Maps page pixels to the box: a page 4800 wide in a box 600 wide is scaled by 0.125. From
        // here on everything is drawn in page coordinates.
        painter.scale(static_cast<double>(width()) / printer.PageWidth(),
                      static_cast<double>(height()) / printer.PageHeight());
        const int index = PageIndex();
        if (index >= 0)
            printer.DrawPage(painter, index);
        // Drawn after the page so that the lines lie on top of it; an empty second box gets them
        // too.
        if (m_form.m_grid->isChecked())
            drawGrid(painter, printer);
    });
}

void TPreviewPageBox::mousePressEvent(QMouseEvent *event)
{
    // zoomClick measures its point against the first box, so clicks on the second one do nothing.
    if (!m_first)
        return;
    guardedSlot("preview press", [&] {
        if (m_form.m_zoomTool->isChecked()) {
            if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
                m_form.zoomClick(event->position().toPoint(), event->button() == Qt::LeftButton);
        } else if (event->button() == Qt::LeftButton) {
            // Global coordinates, because panning moves the box under the mouse and local
            // positions would shift with it.
            m_form.startPan(event->globalPosition().toPoint());
        }
    });
}

void TPreviewPageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_first && m_form.m_panning)
        guardedSlot("preview pan", [&] { m_form.pan(event->globalPosition().toPoint()); });
}

void TPreviewPageBox::mouseReleaseEvent(QMouseEvent *)
{
    if (m_first)
        m_form.stopPan();
}

TPreviewForm::TPreviewForm(TPreviewPrinter &printer, QWidget *parent)
    : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(printer.previewCaption.empty()
                       ? QStringLiteral("Preview Form")
                       : qtText(printer.previewCaption));
    setModal(true);

    // The container is sized by layoutOnce, so the scroll area must not resize it. The boxes are
    // made before the tool bar because the handlers connected there use them.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_container = new QWidget;
    m_box1 = new TPreviewPageBox(*this, true, m_container);
    m_box2 = new TPreviewPageBox(*this, false, m_container);
    m_scroll->setWidget(m_container);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolBar());
    layout->addWidget(m_scroll, 1);
    layout->addWidget(makeStatusBar());

    // Needs both bars built, since the layout writes to their buttons and labels. selectZoomItem
    // sends no signal, so these choices take effect in the Relayout at the end.
    m_grid->setChecked(printer.ShowGrid);
    switch (printer.ZoomOption) {
    case TZoomOption::zoFitToPage:
        selectZoomItem(TZoomItem::FitToPage);
        break;
    case TZoomOption::zoFitToWidth:
        selectZoomItem(TZoomItem::FitToWidth);
        break;
    case TZoomOption::zoTwoPages:
        selectZoomItem(TZoomItem::FitToPage);
        m_twoPages->setChecked(true);
        break;
    case TZoomOption::zoCustom:
        // ZoomVal is a percentage: 150 becomes 1.5, held within the allowed factors.
        m_zoom = std::clamp(printer.ZoomVal / 100.0, kMinZoomFactor, kMaxZoomFactor);
        selectZoomItem(TZoomItem::Custom);
        break;
    }
    m_zoomTool->setChecked(true);
    setToolCursor();
    Relayout();
}

TPreviewForm::~TPreviewForm()
{
    // By the time the base destructor hides the window, hideEvent of this class is no longer
    // called. Does nothing if the filter is already gone.
    installHintHandler(false);
}

QWidget *TPreviewForm::makeToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_grid = toolButton(QStringLiteral("Grid"), QStringLiteral("Turns Grid On/Off"), true, bar);
    m_zoomTool = toolButton(QStringLiteral("Zoom"),
                            QStringLiteral("Selects the Zoom Tool to zoom in or out"), true, bar);
    m_handTool = toolButton(QStringLiteral("Hand"),
                            QStringLiteral("Selects the Hand Tool to pan across the Page"), true,
                            bar);
    m_onePage = toolButton(QStringLiteral("&1"), QStringLiteral("Display One page at a time"),
                           true, bar);
    m_twoPages = toolButton(QStringLiteral("&2"),
                            QStringLiteral("Display Two pages side by side"), true, bar);
    m_fitPage = toolButton(QStringLiteral("Page"), QStringLiteral("Fit to Page"), true, bar);
    m_fitWidth = toolButton(QStringLiteral("Width"), QStringLiteral("Fit to Width"), true, bar);
    m_print = new QPushButton(QStringLiteral("&Print..."), bar);
    m_next = new QPushButton(QStringLiteral("&Next"), bar);
    m_prev = new QPushButton(QStringLiteral("Pre&v"), bar);
    m_close = new QPushButton(QStringLiteral("&Close"), bar);
    m_zoomList = new QComboBox(bar);
    for (const char *item : kZoomItems)
        m_zoomList->addItem(QString::fromLatin1(item));
    // Push buttons in a QDialog are auto-default, so Enter would otherwise press one of them.
    for (QPushButton *button : {m_print, m_next, m_prev, m_close})
        button->setAutoDefault(false);

    // Button groups are exclusive by default, so each pair always has one button down and reading
    // one of the two is enough.
    auto *tools = new QButtonGroup(bar);
    tools->addButton(m_zoomTool);
    tools->addButton(m_handTool);
    auto *pages = new QButtonGroup(bar);
    pages->addButton(m_onePage);
    pages->addButton(m_twoPages);
    m_onePage->setChecked(true);

    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_grid, m_zoomTool, m_handTool, m_onePage, m_twoPages, m_fitPage, m_fitWidth,
             m_zoomList, m_print, m_prev, m_next, m_close})
        row->addWidget(widget);
    row->addStretch(1);

    connect(m_grid, &QToolButton::toggled, this, [this] {
        m_box1->update();
        m_box2->update();
    });
    // Choosing the hand tool releases the zoom tool, so this one signal covers both changes of
    // tool.
    connect(m_zoomTool, &QToolButton::toggled, this, [this] {
        guardedSlot("TPreviewForm.setToolCursor", [&] { setToolCursor(); });
    });
    // Uses clicked, not toggled: layoutOnce sets these buttons from code, which emits toggled but
    // not clicked, and so starts no new layout.
    connect(m_twoPages, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.selectZoomItem", [&] {
            selectZoomItem(TZoomItem::FitToPage);
            Relayout();
        });
    });
    connect(m_onePage, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.Relayout", [&] { Relayout(); });
    });
    // A click with the mouse also goes back to a whole page.
    connect(m_onePage, &QToolButton::released, this, [this] {
        guardedSlot("TPreviewForm.selectZoomItem", [&] {
            selectZoomItem(TZoomItem::FitToPage);
            Relayout();
        });
    });
    connect(m_fitPage, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.selectZoomItem", [&] {
            selectZoomItem(TZoomItem::FitToPage);
            Relayout();
        });
    });
    connect(m_fitWidth, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.selectZoomItem", [&] {
            selectZoomItem(TZoomItem::FitToWidth);
            Relayout();
        });
    });
    // Not reached by selectZoomItem, which blocks the list's signals; its callers run Relayout
    // themselves.
    connect(m_zoomList, &QComboBox::currentIndexChanged, this, [this] {
        guardedSlot("TPreviewForm.Relayout", [&] { Relayout(); });
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        guardedSlot("preview print", [this] {
            // A standard exception is shown to the user with its message; anything else goes on to
            // guardedSlot.
            try {
                m_printer.PrintDialog();
            } catch (const std::exception &failure) {
                dialogs().error(failure.what());
            }
        });
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.step", [&] { step(m_page + 1); });
    });
    connect(m_prev, &QPushButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.step", [&] { step(m_page - 1); });
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

QWidget *TPreviewForm::makeStatusBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_pageLabel = new QLabel(bar);
    m_zoomLabel = new QLabel(bar);
    m_hint = new QLabel(bar);
    m_first = toolButton(QStringLiteral("|<"), QStringLiteral("First Page"), false, bar);
    m_prior = toolButton(QStringLiteral("<"), QStringLiteral("Previous Page"), false, bar);
    m_nextPage = toolButton(QStringLiteral(">"), QStringLiteral("Next Page"), false, bar);
    m_last = toolButton(QStringLiteral(">|"), QStringLiteral("Last Page"), false, bar);
    m_goTo = toolButton(QStringLiteral("Go to..."), QStringLiteral("Go to Page Number"), false,
                        bar);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_first, m_prior, m_nextPage, m_last,
                                                             m_goTo, m_pageLabel, m_zoomLabel})
        row->addWidget(widget);
    row->addWidget(m_hint, 1);

    connect(m_first, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.step", [&] { step(0); });
    });
    connect(m_prior, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.step", [&] { step(m_page - 1); });
    });
    connect(m_nextPage, &QToolButton::clicked, this, [this] {
        guardedSlot("TPreviewForm.step", [&] { step(m_page + 1); });
    });
    // With no pages this passes -1, which GoToPage turns into 0.
    connect(m_last, &QToolButton::clicked, this,
            [this] { guardedSlot("TPreviewForm.step", [&] { step(m_printer.PageCount() - 1); }); });
    connect(m_goTo, &QToolButton::clicked, this,
            [this] { guardedSlot("preview go to", [this] { goToDialog(); }); });
    return bar;
}

// Moves the list without its change signal, so the caller can finish setting its state before one
// Relayout.
void TPreviewForm::selectZoomItem(TZoomItem item)
{
    const QSignalBlocker blocker(m_zoomList);
    m_zoomList->setCurrentIndex(static_cast<int>(item));
}

void TPreviewForm::setToolCursor()
{
    const QCursor cursor =
        m_zoomTool->isChecked() ? ZoomCursor() : QCursor(Qt::PointingHandCursor);
    m_box1->setCursor(cursor);
    m_box2->setCursor(cursor);
}

// The first pass sizes the container, which can show or hide scroll bars and so change the
// viewport; the second pass measures that new viewport. m_inLayout drops calls that arrive
// meanwhile, such as from resizeEvent, instead of nesting them.
void TPreviewForm::Relayout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    guardedSlot("preview layout", [this] {
        layoutOnce();
        layoutOnce();
    });
    m_inLayout = false;
}

void TPreviewForm::layoutOnce()
{
    const QSize client = m_scroll->viewport()->size();
    PreviewMode mode;
    mode.item = static_cast<TZoomItem>(m_zoomList->currentIndex());
    mode.factor = m_zoom;
    mode.twoPages = m_twoPages->isChecked();
    const PreviewLayout layout = ComputeLayout(
        {client.width(), client.height()},
        {m_printer.PageWidth(), m_printer.PageHeight(), m_printer.PixelsPerInchX(),
         m_printer.PixelsPerInchY()},
        logicalDpiY(), mode);

    m_fitPage->setChecked(layout.fitToPageDown);
    m_fitWidth->setChecked(layout.fitToWidthDown);
    (layout.twoPages ? m_twoPages : m_onePage)->setChecked(true);
    // Kept in every mode, so the next zoomClick starts from the last layout's factor.
    m_zoom = layout.factor;
    m_container->resize(layout.containerWidth, layout.containerHeight);
    m_box1->setGeometry(layout.firstLeft, layout.firstTop, layout.pageWidth, layout.pageHeight);
    m_box2->setGeometry(layout.secondLeft, layout.firstTop, layout.pageWidth, layout.pageHeight);
    m_box2->setVisible(layout.twoPages);
    // The qvx:: is needed: the member ZoomLabel() would otherwise hide the free function.
    m_zoomLabel->setText(qtText(
        qvx::ZoomLabel(layout.zoomPercent, QLocale().groupSeparator().toStdString())));
    m_box1->update();
    m_box2->update();
}

void TPreviewForm::GoToPage(int index)
{
    const int count = m_printer.PageCount();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With 5 pages, index 9 becomes 4; with none, m_page stays 0.
    m_page = std::clamp(index, 0, std::max(count - 1, 0));
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(count));
    m_box1->update();
    m_box2->update();
}

void TPreviewForm::updateButtons()
{
    // m_page counts from 0, so on the last of 3 pages 2 + 1 < 3 fails and the forward buttons go
    // off.
    const int count = m_printer.PageCount();
    const bool hasNext = m_page + 1 < count;
    const bool hasPrev = m_page > 0;
    m_next->setEnabled(hasNext);
    m_nextPage->setEnabled(hasNext);
    m_last->setEnabled(hasNext);
    m_prev->setEnabled(hasPrev);
    m_prior->setEnabled(hasPrev);
    m_first->setEnabled(hasPrev);
    m_goTo->setEnabled(count >= 2);
}

// Callers may pass an index outside the range, as GoToPage clamps it. The buttons are updated
// afterwards because they depend on the clamped m_page.
void TPreviewForm::step(int index)
{
    GoToPage(index);
    updateButtons();
}

void TPreviewForm::goToDialog()
{
    const int count = m_printer.PageCount();
    const auto answer =
        dialogs().prompt("Go to Page Number", "Page Number (1 - " + std::to_string(count) + "):",
                         std::to_string(m_page + 1));
    if (!answer)
        return;
    int number = 0;
    const char *begin = answer->data();
    const char *end = begin + answer->size();
    // std::from_chars does not skip leading blanks itself.
    while (begin < end && *begin == ' ')
        ++begin;
    // A number too large for int also fails here and leaves the page as it is. Parsing stops at
    // the first non-digit, so "12x" counts as 12.
    if (std::from_chars(begin, end, number).ec != std::errc{})
        return; // the spin edit takes nothing but a number
    // The user counts from 1: with 5 pages, 9 is held to 5 and becomes index 4.
    step(std::clamp(number, 1, std::max(count, 1)) - 1);
}

// Keeps the clicked spot in view by noting it as a fraction of the box before the layout changes,
// then scrolling it to the middle. A click at 150 in a box 600 wide gives 0.25; if the box grows
// to 900 at x 10, the spot is at 235, and a viewport 400 wide scrolls to 35. The scroll bars limit
// values out of range.
void TPreviewForm::zoomClick(QPoint point, bool zoomIn)
{
    const double fx = m_box1->width() > 0 ? static_cast<double>(point.x()) / m_box1->width() : 0.5;
    const double fy =
        m_box1->height() > 0 ? static_cast<double>(point.y()) / m_box1->height() : 0.5;
    m_zoom = zoomIn ? m_zoom * 1.5 : m_zoom / 1.5;
    // Leaves any fit or fixed percentage entry, so that the layout works with the factor just set.
    selectZoomItem(TZoomItem::Custom);
    Relayout();
    const QSize client = m_scroll->viewport()->size();
    m_scroll->horizontalScrollBar()->setValue(
        m_box1->x() + static_cast<int>(fx * m_box1->width()) - client.width() / 2);
    m_scroll->verticalScrollBar()->setValue(
        m_box1->y() + static_cast<int>(fy * m_box1->height()) - client.height() / 2);
}

void TPreviewForm::startPan(QPoint globalPoint)
{
    m_panning = true;
    m_panFrom = globalPoint;
}

void TPreviewForm::pan(QPoint globalPoint)
{
    const QPoint moved = globalPoint - m_panFrom;
    // Each move is measured from the previous one, not from the press, since the scroll bars
    // already hold the earlier moves.
    m_panFrom = globalPoint;
    QScrollBar *across = m_scroll->horizontalScrollBar();
    QScrollBar *down = m_scroll->verticalScrollBar();
    // Subtracted so that the page follows the mouse: 30 pixels to the right lowers the scroll
    // value by 30.
    across->setValue(across->value() - moved.x());
    down->setValue(down->value() - moved.y());
}

void TPreviewForm::installHintHandler(bool install)
{
    // Makes repeated calls harmless, so showing, hiding and destroying need not track each other;
    // qApp is null once the application object is gone.
    if (install == m_hintInstalled || !qApp)
        return;
    if (install)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_hintInstalled = install;
}

bool TPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Sees status tips sent to any object in the application. The event is only read and then
    // passed on, and an empty tip clears the line.
    if (event->type() == QEvent::StatusTip)
        m_hint->setText(static_cast<QStatusTipEvent *>(event)->tip());
    return QDialog::eventFilter(watched, event);
}

// Every showing starts again at the first page. The constructor sets neither the page label nor
// the navigation buttons, so this does, and it lays out again for the size the window has when
// shown.
void TPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guardedSlot("preview show", [this] {
        GoToPage(0);
        installHintHandler(true);
        updateButtons();
        Relayout();
    });
}

void TPreviewForm::hideEvent(QHideEvent *event)
{
    // A hidden preview must not go on filtering every event of the application.
    installHintHandler(false);
    QDialog::hideEvent(event);
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fit modes depend on the viewport, so a new window size needs a new layout.
    Relayout();
}

} // namespace qvx
