/*
 * Builds a ribbon from a tab bar and a page stack whose indices run in step, and gives its tool
 * bars a menu for items that do not fit. A tab change reaches tabChanged, which switches the page
 * between two signals and then expands; presses on the tabs and the application's focus changes
 * also end in setExpanded, the one place that changes m_expanded. A page must be added before tool
 * bars go onto it, because addPage creates the layout that insertToolBar fills.
 */
#include "ui/ribbonbar.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qvx {

namespace {

// The unchecked cast holds because addPage gives every page a QHBoxLayout; giving a page another
// layout breaks it.
QHBoxLayout *pageLayout(QWidget *page)
{
    return static_cast<QHBoxLayout *>(page->layout());
}

// Marks what a listing created, so that the next one deletes those objects and leaves the actions
// that belong to the buttons.
const QString kListed = QStringLiteral("RibbonOverflowItem");

// Fills the menu with the items of the tool bar that did not fit: a button's action, with its
// drop-down items in a submenu; a button bound by hand clicks itself.
void listHiddenItems(QMenu &menu, const QToolBar &toolBar)
{
    menu.clear();
    // What the last listing made for itself.
    qDeleteAll(menu.findChildren<QMenu *>(kListed, Qt::FindDirectChildrenOnly));
    // An action made for a button with a drop-down sits in the submenu, not in the menu itself, so
    // clear() does not remove it; it is found by its name as a child of the menu.
    qDeleteAll(menu.findChildren<QAction *>(kListed, Qt::FindDirectChildrenOnly));
    for (QAction *placed : toolBar.actions()) {
        auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(placed));
        // Separators have no tool button. An action that is itself invisible was hidden on purpose
        // and stays out; a visible action whose button is hidden is one that the tool bar had no
        // room for.
        if (!button || !placed->isVisible() || !button->isHidden())
            continue;
        QAction *action = button->defaultAction();
        // A default action is listed as it is and so follows later changes. The replacement copies
        // icon, text and enabled state at this moment, which is enough because each opening lists
        // anew.
        if (!action) {
            action = new QAction(button->icon(), button->text(), &menu);
            action->setObjectName(kListed);
            action->setEnabled(button->isEnabled());
            QObject::connect(action, &QAction::triggered, button, &QToolButton::click);
        }
        if (const QMenu *more = button->menu()) {
            auto *sub = new QMenu(action->text(), &menu);
            sub->setObjectName(kListed);
            sub->setIcon(action->icon());
            // The submenu starts with the button's own action, since an entry that opens a submenu
            // cannot also stand for the click.
            sub->addAction(action);
            sub->addSeparator();
            sub->addActions(more->actions());
            menu.addMenu(sub);
        } else {
            menu.addAction(action);
        }
    }
}

// Outside a main window a tool bar's extension opens a menu of Qt's own, which cannot hold
// the ribbon's buttons (they are widgets), and Qt disables the extension when nothing else was
// cut. On the ribbon the extension stays enabled and a click lists what did not fit instead.
const QString kOpener = QStringLiteral("RibbonOverflowOpener");

// The opener and its menu are children of the extension button, which is a child of the tool bar,
// so they go away with it and nothing deletes them by hand.
class OverflowOpener final : public QObject {
public:
    OverflowOpener(QToolBar *toolBar, QToolButton *extension)
        : QObject(extension), m_toolBar(toolBar), m_extension(extension),
          m_menu(new QMenu(extension))
    {
        setObjectName(kOpener);
        m_menu->setObjectName(QStringLiteral("RibbonOverflowMenu"));
        extension->installEventFilter(this);
        extension->setEnabled(true);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
            // Enabling sends another EnabledChange into this filter; by then the button is
            // enabled, so the nesting stops there.
            if (!m_extension->isEnabled())
                m_extension->setEnabled(true);
            return false;
        // Swallowing the press keeps Qt from opening its own menu. A quick second press arrives as
        // a double-click and has to count as a press too; the release is swallowed to match.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                open();
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }

private:
    void open()
    {
        // Which items are hidden depends on the present width, so the list is rebuilt for each
        // opening.
        listHiddenItems(*m_menu, *m_toolBar);
        if (!m_menu->isEmpty())
            m_menu->popup(m_extension->mapToGlobal(QPoint(0, m_extension->height())));
    }

    QToolBar *m_toolBar;
    QToolButton *m_extension;
    QMenu *m_menu;
};

void listHiddenItemsOnExtension(QToolBar *toolBar)
{
    // The name is the one Qt gives the extension button internally. If it is not found, the tool
    // bar keeps Qt's behaviour.
    auto *extension = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                        Qt::FindDirectChildrenOnly);
    // A tool bar can be inserted more than once; looking for the opener by name avoids a second
    // filter, which would handle every click again.
    if (extension && !extension->findChild<QObject *>(kOpener, Qt::FindDirectChildrenOnly))
        new OverflowOpener(toolBar, extension);
}

} // namespace

RibbonBar::RibbonBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("RibbonTabRow"));
    m_tabRow = new QHBoxLayout(row);
    m_tabRow->setContentsMargins(0, 0, 4, 0);
    m_tabRow->setSpacing(4);
    m_tabs = new QTabBar(row);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Not in the tab chain: the window's first focus must not expand a collapsed ribbon.
    m_tabs->setFocusPolicy(Qt::ClickFocus);
    m_tabs->installEventFilter(this);
    m_tabRow->addWidget(m_tabs, 0, Qt::AlignBottom);
    m_tabRow->addStretch(1);
    layout->addWidget(row);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    m_pages->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int to) { tabChanged(to); });
    // qApp must exist by now, so the ribbon is created after the application object.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *old, QWidget *now) { focusChanged(old, now); });
}

int RibbonBar::addPage(const QString &caption)
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 3, 4, 2);
    layout->setSpacing(2);
    // The stretch stays the last item of the page: groups go in before it and are pushed to the
    // left.
    layout->addStretch(1);
    m_pages->addWidget(page);
    // The first tab selects itself: the stack shows page 0 without a change to report.
    const QSignalBlocker quiet(m_tabs);
    return m_tabs->addTab(caption);
}

int RibbonBar::pageCount() const
{
    return m_tabs->count();
}

QString RibbonBar::pageCaption(int page) const
{
    return m_tabs->tabText(page);
}

// With equal captions the first page wins.
int RibbonBar::pageIndex(const QString &caption) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabText(i) == caption)
            return i;
    }
    return -1;
}

QWidget *RibbonBar::page(int page) const
{
    // Null for an index out of range, which toolBars relies on.
    return m_pages->widget(page);
}

QToolBar *RibbonBar::addToolBar(int page, const QString &caption)
{
    auto *toolBar = new QToolBar(caption);
    insertToolBar(page, toolBar, caption);
    return toolBar;
}

void RibbonBar::insertToolBar(int page, QToolBar *toolBar, const QString &caption)
{
    // The page has to exist: its layout is used without a check.
    QWidget *host = this->page(page);
    QHBoxLayout *layout = pageLayout(host);
    // An empty page holds one item, the stretch, so the first group gets no line. For the second
    // the count is 2: the line goes to index 1 and the group to index 2, giving group, line,
    // group, stretch.
    if (layout->count() > 1) {
        auto *line = new QFrame(host);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->insertWidget(layout->count() - 1, line);
    }
    auto *group = new QWidget(host);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    toolBar->setParent(group);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    listHiddenItemsOnExtension(toolBar);
    // setParent hides a widget, so it has to be shown again.
    toolBar->show();
    column->addWidget(toolBar, 1);
    auto *label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("RibbonGroupCaption"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(label);
    layout->insertWidget(layout->count() - 1, group);
}

QList<QToolBar *> RibbonBar::toolBars(int page) const
{
    QList<QToolBar *> found;
    QWidget *host = this->page(page);
    if (!host)
        return found;
    const QHBoxLayout *layout = pageLayout(host);
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *group = layout->itemAt(i)->widget();
        // The stretch has no widget, and a separating line has no tool bar inside; both are passed
        // over.
        if (!group)
            continue;
        if (auto *toolBar = group->findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            found.push_back(toolBar);
    }
    return found;
}

void RibbonBar::setLeftCorner(QWidget *widget)
{
    // The former widget is deleted only when control is back in the event loop, so it may be
    // replaced from its own handler. A null widget empties the slot.
    if (m_leftCorner)
        m_leftCorner->deleteLater();
    m_leftCorner = widget;
    if (widget)
        m_tabRow->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void RibbonBar::setRightCorner(QWidget *widget)
{
    if (m_rightCorner)
        m_rightCorner->deleteLater();
    m_rightCorner = widget;
    // Lands behind the stretch, and so at the right edge.
    if (widget)
        m_tabRow->addWidget(widget, 0, Qt::AlignVCenter);
}

int RibbonBar::currentPage() const
{
    return m_tabs->currentIndex();
}

void RibbonBar::setCurrentPage(int page)
{
    // Goes through the tab bar, so that tabChanged does the switch. Asking for the current page
    // sends no change and therefore does not expand a collapsed ribbon.
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void RibbonBar::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // Stored before the pages and the focus change: setFocus can lead back here through
    // focusChanged, and that inner call must find nothing left to do.
    m_expanded = expanded;
    m_pages->setVisible(expanded);
    if (expanded)
        m_tabs->setFocus(Qt::OtherFocusReason);
    emit expandedChanged(expanded);
}

bool RibbonBar::contains(const QWidget *widget) const
{
    // parentWidget also leads out of a popup window to the widget that owns it, so a menu opened
    // from a ribbon button counts as inside. Null is outside.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

void RibbonBar::tabChanged(int to)
{
    const int from = m_pages->currentIndex();
    if (to < 0 || to == from)
        return;
    // Listeners to the first signal still see the old page, listeners to the second already the
    // new one. Expanding comes last, so the right page appears.
    emit pageAboutToChange(from, to);
    m_pages->setCurrentIndex(to);
    emit pageChanged(to);
    setExpanded(true);
}

bool RibbonBar::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the tab that is already current sends no currentChanged, so the press itself has to
    // expand the ribbon.
    if (watched == m_tabs &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        setExpanded(true);
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::focusChanged(QWidget *old, QWidget *now)
{
    if (!isVisible())
        return;
    const bool wasInside = contains(old);
    const bool isInside = contains(now);
    // Moves within the ribbon change nothing. From a tab to an editor, wasInside is true and
    // isInside false, so it collapses if auto-collapse is on. A null now, as when the application
    // loses the focus, does not collapse it.
    if (isInside && !wasInside)
        setExpanded(true);
    else if (wasInside && now && !isInside && m_autoCollapse)
        setExpanded(false);
}

} // namespace qvx
