/*
 * Moves tool windows between the main window's panels, tab hosts, side-by-side hosts and floating
 * shells, and saves and restores these places. siteOf works out where a form is; detach takes it
 * out under the rules of that site, and the dock methods put it elsewhere and then open or
 * collapse the panels involved. m_shells maps a form to its shell, m_order holds the shells of
 * each panel in order, and a panel's state holds its size and whether it is open. Hosts left
 * nearly empty are closed through the event loop.
 */
#include "ide/docking/dockinglib.h"

#include <algorithm>

#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QTabWidget>

#include "common/exportframe.h"
#include "ide/docking/conjoindockhost.h"
#include "ide/docking/dockform.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/editordocksite.h"
#include "ide/docking/tabdockhost.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

Qt::DockWidgetArea areaOf(DockPanel panel)
{
    switch (panel) {
    case DockPanel::Left:
        return Qt::LeftDockWidgetArea;
    case DockPanel::Bottom:
        return Qt::BottomDockWidgetArea;
    case DockPanel::Right:
        return Qt::RightDockWidgetArea;
    }
    return Qt::BottomDockWidgetArea;
}

// The top area has no panel, and neither has a shell outside the layout, so both give nothing.
std::optional<DockPanel> panelOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return DockPanel::Left;
    case Qt::BottomDockWidgetArea:
        return DockPanel::Bottom;
    case Qt::RightDockWidgetArea:
        return DockPanel::Right;
    default:
        return std::nullopt;
    }
}

// The direction along which the panel's size is measured.
Qt::Orientation sizeAxis(DockPanel panel)
{
    return panel == DockPanel::Bottom ? Qt::Vertical : Qt::Horizontal;
}

DockRect toDockRect(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

QRect toQRect(const DockRect &rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

// Where a side-by-side client goes when it comes back: its bounds in the host tell.
DockAlign alignFromBounds(const DockRect &bounds)
{
    // A client at left 300, top 0 stood to the right, one at left 0, top 200 below. The client at
    // the origin also gets Right, which appends it to those loaded before it.
    if (bounds.left > 0 && bounds.left >= bounds.top)
        return DockAlign::Right;
    if (bounds.top > 0)
        return DockAlign::Bottom;
    return DockAlign::Right;
}

// Compares pointers only, so it also works for a shell that is being destroyed. A shell that is
// not in the list changes nothing.
void removeFrom(std::vector<DockShell *> &shells, const DockShell *shell)
{
    shells.erase(std::remove(shells.begin(), shells.end(), shell), shells.end());
}

} // namespace

// Watches the forms (own visibility, caption) and the shells (size): the panels and shells
// follow them.
class DockEvents final : public QObject {
public:
    explicit DockEvents(TDockingLib &lib) : m_lib(lib) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        guardedSlot("TDockingLib events", [&] { handle(watched, event); });
        // Returned false so that the watched widget still handles the event itself.
        return false;
    }

private:
    void handle(QObject *watched, QEvent *event)
    {
        switch (event->type()) {
        // The ToParent events report a change of the form's own flag, even while the main window
        // is hidden.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (auto *shell = shellOfForm(watched))
                m_lib.sync(*shell);
            break;
        case QEvent::WindowTitleChange:
            if (auto *shell = shellOfForm(watched))
                shell->setWindowTitle(static_cast<QWidget *>(watched)->windowTitle());
            break;
        case QEvent::Resize:
            if (auto *shell = qobject_cast<DockShell *>(watched)) {
                m_lib.panelResized(*shell);
                auto *formShell = qobject_cast<FormShell *>(shell);
                // Records the size for the next undocking, but only for an attached floating shell
                // that still holds its form; sizes taken on a panel would spoil it.
                if (formShell && shell->isFloating() && shell->Attached && formShell->widget() == formShell->Form())
                    formShell->UndockedSize = shell->size();
            }
            break;
        default:
            break;
        }
    }

    FormShell *shellOfForm(QObject *watched) const
    {
        // The cast pointer serves as a key only, so a watched shell simply finds nothing. The
        // widget test drops forms whose shell is left over while they live in a host.
        const auto found = m_lib.m_shells.find(static_cast<QWidget *>(watched));
        if (found == m_lib.m_shells.end() || found->second->widget() != found->first)
            return nullptr;
        return found->second;
    }

    TDockingLib &m_lib;
};

// The answer of siteOf for one moment. Which pointers are set depends on kind, and panel is also
// set for a host that sits on a panel. Moving the form makes it stale, so code that needs the old
// site reads it before the move.
struct TDockingLib::Site {
    DockSiteKind kind = DockSiteKind::Floating;
    FormShell *shell = nullptr;
    TTabDockHost *tabHost = nullptr;
    TConjoinDockHost *conjoinHost = nullptr;
    QTabWidget *pages = nullptr;
    std::optional<DockPanel> panel;
};

TDockingLib::TDockingLib(QMainWindow &mainForm)
    : m_main(mainForm), m_context(std::make_unique<DockEvents>(*this))
{
    // Nested docks are needed because clients on a panel may be split in both directions.
    m_main.setDockOptions(m_main.dockOptions() | QMainWindow::AllowNestedDocks);
}

TDockingLib::~TDockingLib() = default;

// ---- where things are

bool TDockingLib::FormVisible(const QWidget *form)
{
    if (!form)
        return false;
    // A page control hides the pages that are not current, so the visibility of the tab is what
    // tells whether a page is open.
    if (QTabWidget *pages = PageControlOf(form))
        return pages->isTabVisible(pages->indexOf(const_cast<QWidget *>(form)));
    // Asks about the form within its parent, so a hidden host or main window does not make an open
    // form count as closed.
    if (QWidget *parent = form->parentWidget())
        return form->isVisibleTo(parent);
    return form->isVisible();
}

void TDockingLib::SetFormVisible(QWidget *form, bool visible)
{
    if (QTabWidget *pages = PageControlOf(form)) {
        const int index = pages->indexOf(form);
        pages->setTabVisible(index, visible);
        if (visible)
            pages->setCurrentIndex(index);
        return;
    }
    form->setVisible(visible);
    // The shell is brought in line here too, since a form that already had the wanted state sends
    // no event.
    const Site site = siteOf(form);
    if (site.shell)
        sync(*site.shell);
}

TDockingLib::Site TDockingLib::siteOf(QWidget *form) const
{
    Site site;
    // A form without a parent is in no site: it counts as floating, with no shell.
    if (!form || !form->parentWidget())
        return site;
    const auto shell = m_shells.find(form);
    // The shell stays in the map after its form has moved into a host, so an entry alone proves
    // nothing; the shell must hold the form now.
    if (shell != m_shells.end() && shell->second->widget() == form) {
        site.shell = shell->second;
        site.panel = panelOfShell(*site.shell);
        site.kind = site.panel ? DockSiteKind::Panel : DockSiteKind::Floating;
        return site;
    }
    if ((site.pages = PageControlOf(form))) {
        site.tabHost = qobject_cast<TTabDockHost *>(site.pages->parentWidget());
        if (site.tabHost) {
            site.kind = DockSiteKind::TabHost;
            site.panel = panelOfShell(*site.tabHost);
        } else {
            site.kind = DockSiteKind::PageControl;
        }
        return site;
    }
    // In a side-by-side host a frame and one or more splitters lie between the form and the host,
    // hence the climb.
    for (QWidget *up = form->parentWidget(); up; up = up->parentWidget()) {
        if ((site.conjoinHost = qobject_cast<TConjoinDockHost *>(up))) {
            site.kind = DockSiteKind::ConjoinHost;
            site.panel = panelOfShell(*site.conjoinHost);
            return site;
        }
    }
    site.kind = DockSiteKind::Other;
    return site;
}

std::optional<DockPanel> TDockingLib::panelOfShell(const DockShell &shell) const
{
    // A shell that is retired or floating is on no panel. Callers that need the panel a shell is
    // leaving must ask before they move or retire it.
    if (!shell.Attached || shell.isFloating())
        return std::nullopt;
    return panelOfArea(m_main.dockWidgetArea(const_cast<DockShell *>(&shell)));
}

int TDockingLib::PanelOf(QWidget *form) const
{
    const Site site = siteOf(form);
    return site.panel ? static_cast<int>(*site.panel) : -1;
}

std::vector<DockShell *> TDockingLib::shellsOn(DockPanel panel) const
{
    // Returned as a copy, so callers can loop over it while placeOnPanel or retire changes
    // m_order.
    return m_order[static_cast<int>(panel)];
}

// Counts clients that want to be seen, whether or not the panel is open; that is how a collapsed
// panel is found to have something to show.
int TDockingLib::VisibleClientCount(DockPanel panel) const
{
    const auto shells = shellsOn(panel);
    return static_cast<int>(std::count_if(shells.begin(), shells.end(),
                                          [](DockShell *shell) { return shell->ClientVisible(); }));
}

TTabDockHost *TDockingLib::FindTabHost(int number) const
{
    for (TTabDockHost *host : m_main.findChildren<TTabDockHost *>()) {
        // A closing host lives on until the event loop deletes it, so it is passed over and its
        // number can get a new host. The Lib test leaves out hosts of another manager on the same
        // window.
        if (!host->Closing && &host->Lib() == this && host->Number() == number)
            return host;
    }
    return nullptr;
}

TConjoinDockHost *TDockingLib::FindConjoinHost(int number) const
{
    for (TConjoinDockHost *host : m_main.findChildren<TConjoinDockHost *>()) {
        if (!host->Closing && &host->Lib() == this && host->Number() == number)
            return host;
    }
    return nullptr;
}

QSize TDockingLib::clientSize() const
{
    return m_main.size();
}

// ---- shells

FormShell &TDockingLib::ensureShell(QWidget *form)
{
    // A form keeps one shell, which is used again each time the form floats or goes onto a panel.
    const auto found = m_shells.find(form);
    if (found != m_shells.end())
        return *found->second;
    auto *shell = new FormShell(*this, &m_main, form);
    shell->hide();
    shell->installEventFilter(m_context.get());
    m_shells.emplace(form, shell);
    // The form is already being destroyed when this runs, so its pointer serves only as the key.
    QObject::connect(form, &QObject::destroyed, m_context.get(), [this, form] { m_shells.erase(form); });
    // The entry is erased only when it still names this shell, so that a later shell for the same
    // form stays. Both connections hang on m_context and end with it.
    QObject::connect(shell, &QObject::destroyed, m_context.get(), [this, form, shell] {
        guardedSlot("TDockingLib.removeFrom", [&] {
            for (auto &shells : m_order)
                removeFrom(shells, shell);
            const auto entry = m_shells.find(form);
            if (entry != m_shells.end() && entry->second == shell)
                m_shells.erase(entry);
        });
    });
    return *shell;
}

// A form the manager handles: it knows the manager and is watched.
void TDockingLib::takeIn(QWidget *form)
{
    // Set only when empty, so a form that already belongs to a manager keeps it.
    if (auto *dockForm = qobject_cast<TDockForm *>(form); dockForm && !dockForm->DockingLib)
        dockForm->DockingLib = this;
    form->removeEventFilter(m_context.get());
    form->installEventFilter(m_context.get());
}

// Derives the shell's visibility from the state: attached, not closing, client visible and, on a
// panel, the panel open. Calling it again does no harm, so it follows each change of one of these.
void TDockingLib::sync(DockShell &shell)
{
    // A window on the bottom panel carries its grabber down its left edge.
    shell.SetVerticalGrabber(!shell.isFloating() && panelOfShell(shell) == DockPanel::Bottom);
    bool onScreen = shell.Attached && !shell.Closing && shell.ClientVisible();
    if (onScreen && !shell.isFloating()) {
        const auto panel = panelOfShell(shell);
        onScreen = panel && state(*panel).open;
    }
    // Both tests are needed: in a hidden main window isVisible is false for all shells, and
    // isHidden still shows that a shell would appear with the window.
    if (shell.isVisible() != onScreen || shell.isHidden() == onScreen)
        shell.setVisible(onScreen);
}

void TDockingLib::syncPanel(DockPanel panel)
{
    for (DockShell *shell : shellsOn(panel))
        sync(*shell);
}

// Takes a shell out of use without deleting it, so that ensureShell can hand it out again.
// Clearing Attached also makes panelOfShell return nothing from here on.
void TDockingLib::retire(DockShell &shell)
{
    for (auto &shells : m_order)
        removeFrom(shells, &shell);
    if (shell.Attached && !shell.isFloating())
        m_main.removeDockWidget(&shell);
    shell.Attached = false;
    shell.hide();
}

// Takes a form out of wherever it is, with the rules of the site it leaves.
void TDockingLib::detach(QWidget *form)
{
    // The site is read once before anything moves; the panel in it is still needed after the shell
    // has been retired.
    const Site site = siteOf(form);
    switch (site.kind) {
    case DockSiteKind::Floating:
    case DockSiteKind::Panel:
        if (site.shell) {
            // The shell gives up the form and the form gives up its parent before the shell is
            // retired, so nothing that happens to the shell reaches the form.
            site.shell->setWidget(nullptr);
            form->setParent(nullptr);
            retire(*site.shell);
            if (site.panel)
                afterPanelUnDock(*site.panel);
        }
        return;
    case DockSiteKind::TabHost: {
        TTabDockHost &host = *site.tabHost;
        // Counted before the removal: a floating host closes when at most one page is left, so 2
        // here leaves 1. On a panel the host stays as long as a page is visible.
        const int clients = static_cast<int>(host.Clients().size());
        host.RemoveClient(form);
        const bool closes = site.panel ? host.VisibleClientCount() == 0 : clients <= 2;
        if (closes)
            postClose(host);
        host.UpdateCaption();
        return;
    }
    case DockSiteKind::ConjoinHost: {
        TConjoinDockHost &host = *site.conjoinHost;
        // From two clients to one: the last one does not need a host, and ConjoinHostFormClose
        // floats it.
        const bool closes = host.Clients().size() == 2;
        host.RemoveClient(form);
        if (closes)
            postClose(host);
        host.UpdateConjoinCaption();
        return;
    }
    case DockSiteKind::PageControl:
        // removeTab leaves the page a child of the page control, so the parent is cleared
        // separately.
        site.pages->removeTab(site.pages->indexOf(form));
        form->setParent(nullptr);
        return;
    case DockSiteKind::Other:
        form->setParent(nullptr);
        return;
    }
}

void TDockingLib::placeOnPanel(DockShell &shell, DockPanel panel, DockOrientation orientation,
                               DockShell *beside, bool before)
{
    // Taken out of all panels before the search, so the iterator found below stays valid until the
    // insert.
    for (auto &shells : m_order)
        removeFrom(shells, &shell);
    auto &order = m_order[static_cast<int>(panel)];
    auto at = std::find(order.begin(), order.end(), beside);
    // A neighbour that is not on this panel is ignored, and the shell goes to the end.
    if (at == order.end())
        beside = nullptr;
    if (beside) {
        // Beside a client: in its direction when none is given, the panel's stacking one.
        if (orientation == DockOrientation::None)
            orientation = panel == DockPanel::Bottom ? DockOrientation::Horizontal : DockOrientation::Vertical;
        const Qt::Orientation split =
            orientation == DockOrientation::Horizontal ? Qt::Horizontal : Qt::Vertical;
        m_main.splitDockWidget(beside, &shell, split);
        if (before) {
            // Qt splits after the first widget only: the client moves behind the newcomer.
            m_main.removeDockWidget(beside);
            m_main.splitDockWidget(&shell, beside, split);
        }
    } else if (orientation != DockOrientation::None && !order.empty()) {
        const Qt::Orientation split =
            orientation == DockOrientation::Horizontal ? Qt::Horizontal : Qt::Vertical;
        m_main.splitDockWidget(order.back(), &shell, split);
    } else {
        m_main.addDockWidget(areaOf(panel), &shell);
    }
    // Only a dock widget in the main window's layout can leave its floating state.
    shell.setFloating(false);
    // Orientation describes how a shell sits beside the one before it, so the first on a panel has
    // none.
    shell.Orientation = order.empty() ? DockOrientation::None : orientation;
    shell.Attached = true;
    if (beside && before) {
        // The newcomer takes over the neighbour's relation to what came before, and the neighbour
        // now follows the newcomer. B put above a single A gives B with None and A with Vertical.
        shell.Orientation = beside->Orientation;
        beside->Orientation = orientation;
        order.insert(at, &shell);
        sync(*beside);
    } else if (beside) {
        order.insert(at + 1, &shell);
    } else {
        order.push_back(&shell);
    }
    sync(shell);
}

// A client docked on a panel: the panel opens with its one visible client.
void TDockingLib::afterPanelDrop(DockPanel panel)
{
    // Exactly one visible client on a closed panel means that the newcomer is what there is to
    // show. A form docked hidden leaves the panel closed.
    if (!state(panel).open && VisibleClientCount(panel) == 1)
        ShowPanel(panel, true, nullptr);
    else
        applyPanelSize(panel);
}

// A client left a panel: with nothing visible left it collapses.
void TDockingLib::afterPanelUnDock(DockPanel panel)
{
    if (VisibleClientCount(panel) == 0)
        ShowPanel(panel, false, nullptr);
}

// ---- panels

void TDockingLib::ShowPanel(DockPanel panel, bool open, QWidget *form)
{
    PanelState &panelState = state(panel);
    if (!open) {
        // The client being closed is still visible at this point, so one visible client does not
        // stop the collapse but a second one does.
        if (VisibleClientCount(panel) > 1)
            return;
        // A closed panel has size 0, so copying it would lose the size to come back to.
        if (panelState.open)
            panelState.remembered = panelState.size;
        panelState.open = false;
        panelState.size = 0;
        syncPanel(panel);
        return;
    }
    const QSize client = clientSize();
    const PanelOpening opening = OpenPanelSize(panel, panelState.remembered, client.width(), client.height());
    // Set before the form is shown, because sync keeps a shell off the screen while its panel is
    // closed.
    panelState.open = true;
    panelState.size = opening.size;
    panelState.remembered = opening.remembered;
    if (form)
        SetFormVisible(form, true);
    syncPanel(panel);
    applyPanelSize(panel);
}

void TDockingLib::applyPanelSize(DockPanel panel)
{
    const PanelState &panelState = state(panel);
    if (!panelState.open || panelState.size <= 0)
        return;
    QList<QDockWidget *> shells;
    bool stacked = false;
    for (DockShell *shell : shellsOn(panel)) {
        if (!shell->ClientVisible())
            continue;
        // Stacked means that visible clients follow each other along the measured axis, as with a
        // Horizontal split on the left panel. The first visible shell has nothing before it and
        // does not count.
        stacked = stacked || (!shells.isEmpty() && shell->Orientation != DockOrientation::None &&
                              (shell->Orientation == DockOrientation::Vertical) ==
                                  (sizeAxis(panel) == Qt::Vertical));
        shells.push_back(shell);
    }
    if (shells.isEmpty())
        return;
    // Stacked clients share the size, so 600 among three gives 200 each. Clients across the axis
    // each get the full size.
    const int each = stacked ? std::max(1, panelState.size / static_cast<int>(shells.size())) : panelState.size;
    m_main.resizeDocks(shells, QList<int>(shells.size(), each), sizeAxis(panel));
}

// PanelResize: the panel remembers the size the user or the layout gave it.
void TDockingLib::panelResized(DockShell &shell)
{
    const auto panel = panelOfShell(shell);
    // Resizes that come while the panel is closed or the window is hidden belong to no size the
    // user sees, so they are not recorded.
    if (!panel || !state(*panel).open || !shell.isVisible() || !m_main.isVisible())
        return;
    // The panel has no widget of its own, so its extent is the union of its visible shells: two on
    // the left, one from 0 to 150 and one from 150 to 300, make a width of about 300.
    QRect extent;
    for (DockShell *client : shellsOn(*panel)) {
        if (client->isVisible())
            extent = extent.united(client->geometry());
    }
    const int size = sizeAxis(*panel) == Qt::Vertical ? extent.height() : extent.width();
    if (size > 1)
        state(*panel).size = size;
}

// On a closed panel the value is only remembered, and ShowPanel uses it at the next opening.
void TDockingLib::SetPanelSize(DockPanel panel, int size)
{
    PanelState &panelState = state(panel);
    panelState.remembered = size;
    if (panelState.open)
        panelState.size = size;
    applyPanelSize(panel);
}

void TDockingLib::FitPanelHeight(DockPanel panel)
{
    // The tallest visible client decides; 1 is the floor when there is none.
    int height = 1;
    for (DockShell *shell : shellsOn(panel)) {
        if (shell->ClientVisible())
            height = std::max(height, shell->height());
    }
    if (!state(panel).open)
        return;
    state(panel).size = height;
    applyPanelSize(panel);
}

void TDockingLib::PostFitPanelHeight(DockPanel panel)
{
    // Queued, so the heights are read after the current drop has finished and control is back in
    // the event loop.
    QMetaObject::invokeMethod(
        m_context.get(), [this, panel] { guardedSlot("WM_SIZE_DOCK_PANEL", [&] { FitPanelHeight(panel); }); },
        Qt::QueuedConnection);
}

// ---- arrangements

void TDockingLib::DockOnPanel(QWidget *form, DockPanel panel, bool visible, DockOrientation orientation)
{
    dockOnPanel(form, panel, visible, orientation, nullptr, false);
}

void TDockingLib::dockOnPanel(QWidget *form, DockPanel panel, bool visible, DockOrientation orientation,
                              DockShell *beside, bool before)
{
    takeIn(form);
    FormShell &shell = ensureShell(form);
    // Set only when the form already sits in its own shell. In the other case detach has applied
    // the rules of the old site, its panel included.
    std::optional<DockPanel> from;
    if (shell.widget() != form) {
        detach(form);
        shell.setWidget(form);
    } else {
        from = panelOfShell(shell);
    }
    // Set after the move, because changing a widget's parent hides it, and before placing, because
    // afterPanelDrop counts the visible clients.
    form->setVisible(visible);
    placeOnPanel(shell, panel, orientation, beside, before);
    // The old panel is looked at only after the shell has left it; a move within one panel must
    // not collapse it.
    if (from && *from != panel)
        afterPanelUnDock(*from);
    afterPanelDrop(panel);
}

void TDockingLib::FloatForm(QWidget *form, QRect bounds, bool visible)
{
    takeIn(form);
    FormShell &shell = ensureShell(form);
    // Read before detach, which would leave no trace of the panel that the form or its host was
    // on.
    const Site site = siteOf(form);
    if (shell.widget() != form) {
        detach(form);
        shell.setWidget(form);
    }
    for (auto &shells : m_order)
        removeFrom(shells, &shell);
    // Floating comes first so that the geometry is taken as a place on the screen and not as one
    // in the main window's layout.
    shell.setFloating(true);
    shell.Attached = true;
    shell.setGeometry(bounds);
    shell.UndockedSize = bounds.size();
    form->setVisible(visible);
    sync(shell);
    if (site.panel)
        afterPanelUnDock(*site.panel);
}

// A new host of the main window, floating and hidden until placed.
template <class Host>
Host &TDockingLib::createHost(int number)
{
    // The main window owns the host, which is also how FindTabHost and FindConjoinHost find it
    // again.
    auto *host = new Host(*this, &m_main, number);
    host->hide();
    host->installEventFilter(m_context.get());
    // Clears the order lists when the host is deleted by a way other than freeHost, such as with
    // its parent.
    QObject::connect(host, &QObject::destroyed, m_context.get(), [this, host] {
        guardedSlot("TDockingLib.removeFrom", [&] {
            for (auto &shells : m_order)
                removeFrom(shells, host);
        });
    });
    host->setFloating(true);
    host->Attached = true;
    return *host;
}

TTabDockHost &TDockingLib::CreateTabHost(int number)
{
    return createHost<TTabDockHost>(number);
}

TConjoinDockHost &TDockingLib::CreateConjoinHost(int number)
{
    return createHost<TConjoinDockHost>(number);
}

void TDockingLib::DockInTabHost(QWidget *form, TTabDockHost &host, bool visible)
{
    takeIn(form);
    // A form that is already a page here keeps its position, and only its visibility changes.
    if (PageControlOf(form) != &host.PageControl1()) {
        detach(form);
        host.AddClient(form, visible);
    } else {
        SetFormVisible(form, visible);
    }
    host.UpdateCaption();
}

void TDockingLib::DockInConjoinHost(QWidget *form, TConjoinDockHost &host, DockAlign align, bool visible)
{
    takeIn(form);
    const auto &clients = host.Clients();
    // A form that is already a client keeps its place, and align is then ignored.
    if (std::find(clients.begin(), clients.end(), form) == clients.end()) {
        detach(form);
        host.AddClient(form, align, visible);
    } else {
        form->setVisible(visible);
    }
    host.UpdateConjoinCaption();
}

void TDockingLib::DockHostOnPanel(DockShell &host, DockPanel panel, DockOrientation orientation)
{
    dockHostOnPanel(host, panel, orientation, nullptr, false);
}

void TDockingLib::dockHostOnPanel(DockShell &host, DockPanel panel, DockOrientation orientation,
                                  DockShell *beside, bool before)
{
    // Read before placing, since panelOfShell tells where the host is now.
    const auto from = panelOfShell(host);
    placeOnPanel(host, panel, orientation, beside, before);
    if (from && *from != panel)
        afterPanelUnDock(*from);
    afterPanelDrop(panel);
}

// Works for both kinds of host. The shell leaves the order lists before it floats, and the panel
// it was on collapses if nothing visible is left there.
void TDockingLib::FloatHost(DockShell &host, QRect bounds)
{
    const auto before = panelOfShell(host);
    for (auto &shells : m_order)
        removeFrom(shells, &host);
    host.setFloating(true);
    host.Attached = true;
    host.setGeometry(bounds);
    sync(host);
    if (before)
        afterPanelUnDock(*before);
}

// Sets what the host wants; sync then decides, so a host on a closed panel stays off the screen.
void TDockingLib::SetHostVisible(DockShell &host, bool visible)
{
    if (auto *tabHost = qobject_cast<TTabDockHost *>(&host))
        tabHost->Shown = visible;
    else if (auto *conjoinHost = qobject_cast<TConjoinDockHost *>(&host))
        conjoinHost->Shown = visible;
    sync(host);
}

// ---- showing and closing

void TDockingLib::ShowDockForm(QWidget *form)
{
    if (!form)
        return;
    // Brings a form back at the place it already has. Hosts and a closed panel are opened first,
    // since a form inside them cannot be seen otherwise.
    const Site site = siteOf(form);
    switch (site.kind) {
    case DockSiteKind::TabHost:
        SetHostVisible(*site.tabHost, true);
        // The page itself comes back too; a closed page would otherwise stay out of sight.
        SetFormVisible(form, true);
        if (site.panel && !state(*site.panel).open)
            ShowPanel(*site.panel, true, form);
        site.tabHost->UpdateCaption();
        return;
    case DockSiteKind::ConjoinHost:
        if (!site.conjoinHost->Shown)
            SetHostVisible(*site.conjoinHost, true);
        form->setVisible(true);
        site.conjoinHost->UpdateConjoinCaption();
        return;
    case DockSiteKind::Panel:
        // ShowPanel shows the form itself once the panel counts as open, so nothing is left to do.
        if (!state(*site.panel).open) {
            ShowPanel(*site.panel, true, form);
            return;
        }
        break;
    default:
        break;
    }
    auto *dockForm = qobject_cast<TDockForm *>(form);
    // A page of an ordinary page control is selected by the form itself; the line below is for all
    // the others.
    if (dockForm && dockForm->ShowInHost())
        return;
    SetFormVisible(form, true);
    if (site.shell)
        site.shell->raise();
}

bool TDockingLib::IsDockFormVisible(QWidget *form) const
{
    if (!form)
        return false;
    const Site site = siteOf(form);
    DockVisibility visibility;
    visibility.site = site.kind;
    visibility.formVisible = FormVisible(form);
    // A host is on the screen when it wants to be shown and, if it sits on a panel, that panel is
    // open.
    const auto onScreen = [this](const DockShell &host) {
        if (!host.ClientVisible())
            return false;
        const auto panel = panelOfShell(host);
        return !panel || state(*panel).open;
    };
    switch (site.kind) {
    case DockSiteKind::Floating:
        // A form that floats in a shell is judged by the shell's client, a bare window by itself.
        visibility.formVisible = site.shell ? site.shell->ClientVisible() : form->isVisible();
        break;
    case DockSiteKind::TabHost:
        visibility.hostVisible = onScreen(*site.tabHost);
        break;
    case DockSiteKind::ConjoinHost:
        visibility.hostVisible = onScreen(*site.conjoinHost);
        break;
    case DockSiteKind::PageControl: {
        // The page control's window: a dock form where the manager can tell.
        QWidget *owner = site.pages->parentWidget();
        // Climbs to the nearest dock form around the page control, whose own site is then judged
        // in the same way. Each round starts further up the parents, so it ends.
        while (owner && !qobject_cast<TDockForm *>(owner))
            owner = owner->parentWidget();
        visibility.hostVisible = owner ? IsDockFormVisible(owner) : site.pages->isVisible();
        break;
    }
    case DockSiteKind::Panel:
        // The panel's one size stands for both dimensions, since the rule only asks for more than
        // 1.
        visibility.panelWidth = visibility.panelHeight = PanelSize(*site.panel);
        break;
    case DockSiteKind::Other:
        break;
    }
    // Qualified because the member of this name hides the free function.
    return qvx::IsDockFormVisible(visibility);
}

void TDockingLib::CloseDockForm(QWidget *form)
{
    if (!form)
        return;
    // The closing is announced before the form is hidden: the counts in FormClosing and ShowPanel
    // rely on the form still being visible. A widget that is no dock form goes straight to
    // FormClosing.
    if (auto *dockForm = qobject_cast<TDockForm *>(form))
        dockForm->DockClose();
    else
        FormClosing(form);
    SetFormVisible(form, false);
}

void TDockingLib::FormClosing(QWidget *form)
{
    const Site site = siteOf(form);
    // The panel to collapse, if any. For a form in a host it stays empty unless the host closes
    // with it.
    std::optional<DockPanel> below = site.kind == DockSiteKind::Panel ? site.panel : std::nullopt;
    if (site.kind == DockSiteKind::ConjoinHost) {
        TConjoinDockHost &host = *site.conjoinHost;
        // The form is named as excluded because it is still visible and would otherwise stay in
        // the caption.
        host.UpdateConjoinCaption(form);
        // The closing form still counts: the host goes when nothing else is left on it.
        if (host.VisibleClientCount() <= 1)
            SetHostVisible(host, false);
    } else if (site.kind == DockSiteKind::TabHost) {
        TTabDockHost &host = *site.tabHost;
        host.UpdateCaption(form);
        // With two visible pages, closing one only changes the caption. With one, the host closes
        // too and takes its panel along.
        if (host.VisibleClientCount() <= 1) {
            postClose(host);
            below = site.panel;
        }
    }
    // Has no effect while another client on the panel is visible, as ShowPanel then keeps it open.
    if (below)
        ShowPanel(*below, false, nullptr);
}

void TDockingLib::postClose(DockShell &host)
{
    // Queued because the caller may still be running inside the host, for example in a drag from
    // its grabber. With the host as context, Qt drops the call if the host is deleted first.
    QMetaObject::invokeMethod(
        &host,
        [this, &host] {
            guardedSlot("TDockHost.FormClose", [&] {
                if (auto *tabHost = qobject_cast<TTabDockHost *>(&host))
                    TabHostFormClose(*tabHost);
                else if (auto *conjoinHost = qobject_cast<TConjoinDockHost *>(&host))
                    ConjoinHostFormClose(*conjoinHost);
            });
        },
        Qt::QueuedConnection);
}

void TDockingLib::TabHostFormClose(TTabDockHost &host)
{
    // The close can be posted more than once before the event loop runs; the first one that frees
    // the host sets Closing, and the rest stop here.
    if (host.Closing)
        return;
    // A copy, since floating a client takes it out of the host's own list.
    const auto clients = host.Clients();
    if (const auto panel = panelOfShell(host)) {
        ShowPanel(*panel, false, nullptr);
        // On a panel a host that still has pages is only hidden, so they return with it; an empty
        // one is deleted.
        if (clients.empty())
            freeHost(host);
        else
            SetHostVisible(host, false);
        return;
    }
    // Floating with several pages, the host hides as a group. With one page the page floats by
    // itself and the host is not needed any more.
    if (clients.size() > 1) {
        SetHostVisible(host, false);
        return;
    }
    if (clients.size() == 1)
        FloatClient(clients.front());
    freeHost(host);
}

void TDockingLib::ConjoinHostFormClose(TConjoinDockHost &host)
{
    if (host.Closing)
        return;
    const auto clients = host.Clients();
    if (clients.size() > 1) {
        // Two or more clients stay together in the hidden host. Unlike a tab host, this one is
        // treated alike on a panel and floating.
        SetHostVisible(host, false);
        return;
    }
    if (clients.size() == 1)
        FloatClient(clients.front());
    freeHost(host);
}

void TDockingLib::FloatClient(QWidget *client)
{
    // Place and visibility are read first, because FloatForm moves the client out and changing the
    // parent hides it.
    const QRect place(client->mapToGlobal(QPoint(0, 0)), UndockedSize(client));
    const bool visible = FormVisible(client);
    FloatForm(client, place, visible);
}

void TDockingLib::freeHost(DockShell &host)
{
    // Asked first, since retire clears Attached and the panel would not be known afterwards.
    const auto panel = panelOfShell(host);
    host.Closing = true;
    retire(host);
    // Deleted later because code of the host may still be on the call stack. Until then Closing
    // keeps it from being found or shown.
    host.deleteLater();
    if (panel)
        afterPanelUnDock(*panel);
}

// ---- layouts

void TDockingLib::SaveFormLayout(IniFile &ini, QWidget *form, std::string_view section)
{
    const Site site = siteOf(form);
    SavedPlacement placement;
    placement.site = site.kind;
    placement.visible = FormVisible(form);
    // The default for page controls and other parents; the cases below replace it where a shell or
    // host holds the real place.
    placement.bounds = toDockRect(form->geometry());
    switch (site.kind) {
    case DockSiteKind::Floating:
        if (site.shell)
            placement.bounds = toDockRect(site.shell->geometry());
        break;
    case DockSiteKind::Panel:
        // A site of kind Panel always has both shell and panel, so neither is tested here.
        placement.siteTag = static_cast<int>(*site.panel);
        placement.orientation = site.shell->Orientation;
        placement.bounds = toDockRect(site.shell->geometry());
        break;
    case DockSiteKind::TabHost:
        placement.siteTag = site.tabHost->Number();
        placement.tabHostPanel = site.panel ? static_cast<int>(*site.panel) : -1;
        placement.hostBounds = toDockRect(site.tabHost->geometry());
        placement.hostVisible = site.tabHost->Shown;
        // Loading gives the host the page's size; the host's own keeps it from shrinking.
        placement.bounds.width = placement.hostBounds.width;
        placement.bounds.height = placement.hostBounds.height;
        break;
    case DockSiteKind::ConjoinHost:
        placement.siteTag = site.conjoinHost->Number();
        placement.hostBounds = toDockRect(site.conjoinHost->geometry());
        placement.hostVisible = site.conjoinHost->Shown;
        // Bounds inside the host, not on the screen: alignFromBounds reads from them on which side
        // the client goes when it is loaded.
        placement.bounds = toDockRect(site.conjoinHost->ClientBounds(form));
        break;
    case DockSiteKind::PageControl:
        placement.siteTag = site.pages->property("tag").toInt();
        break;
    case DockSiteKind::Other:
        placement.siteTag = form->parentWidget()->property("tag").toInt();
        break;
    }
    WriteFormPlacement(ini, section, placement);
}

bool TDockingLib::LoadFormLayout(IniFile &ini, QWidget *form, std::string_view section, bool readVisibility)
{
    // Without readVisibility the form keeps the visibility it has now, whatever the section says.
    const FormPlacement placement = ReadFormPlacement(
        ini, section, readVisibility ? std::nullopt : std::optional<bool>(FormVisible(form)));
    const DockRect &bounds = placement.bounds;
    switch (placement.kind) {
    case FormPlacement::Kind::Missing:
        return false;
    case FormPlacement::Kind::Float:
        // Limits on width and height left from an earlier place could keep the stored bounds from
        // being applied.
        form->setMinimumWidth(0);
        form->setMaximumHeight(QWIDGETSIZE_MAX);
        FloatForm(form, toQRect(bounds), placement.visible);
        return true;
    case FormPlacement::Kind::Panel: {
        const DockPanel panel = *DockPanelFromTag(placement.hostTag);
        DockOnPanel(form, panel, placement.visible, placement.orientation);
        // DockOnPanel has just made sure that the form has a shell, so at does not throw here.
        QDockWidget *shell = m_shells.at(form);
        // A form saved before it was ever shown has no size: it keeps the one docking gives it.
        if (bounds.width > 0)
            m_main.resizeDocks({shell}, {bounds.width}, Qt::Horizontal);
        if (bounds.height > 0)
            m_main.resizeDocks({shell}, {bounds.height}, Qt::Vertical);
        return true;
    }
    case FormPlacement::Kind::KeepParent:
        SetFormVisible(form, placement.visible);
        return true;
    case FormPlacement::Kind::TabHost: {
        TTabDockHost *host = FindTabHost(placement.hostTag);
        // The first form that names a host creates it with the stored bounds and panel; later
        // forms with the same number join it.
        if (!host) {
            host = &CreateTabHost(placement.hostTag);
            host->setGeometry(toQRect(placement.hostBounds));
            SetHostVisible(*host, placement.hostVisible);
            if (const auto panel = DockPanelFromTag(placement.tabHostPanel))
                DockHostOnPanel(*host, *panel);
            else
                FloatHost(*host, toQRect(placement.hostBounds));
        }
        TTabDockHost::ReserveTag(placement.hostTag);
        DockInTabHost(form, *host, placement.visible);
        // On a panel the layout sets the size, so the stored one is applied to a floating host
        // only.
        if (host->isFloating())
            host->resize(bounds.width, bounds.height);
        SetHostVisible(*host, placement.hostVisible);
        host->UpdateCaption();
        return true;
    }
    case FormPlacement::Kind::ConjoinHost: {
        TConjoinDockHost *host = FindConjoinHost(placement.hostTag);
        if (!host) {
            host = &CreateConjoinHost(placement.hostTag);
            FloatHost(*host, toQRect(placement.hostBounds));
        }
        SetHostVisible(*host, placement.hostVisible);
        TConjoinDockHost::ReserveTag(placement.hostTag);
        // The side is worked out anew from the stored bounds, so clients return in the order in
        // which their forms are loaded.
        DockInConjoinHost(form, *host, alignFromBounds(bounds), placement.visible);
        SetHostVisible(*host, placement.hostVisible);
        return true;
    }
    case FormPlacement::Kind::Custom: {
        auto *dockForm = qobject_cast<TDockForm *>(form);
        if (!dockForm)
            return false;
        // Tells the form its manager before RestoreCustomDock, which may need it.
        takeIn(form);
        return dockForm->RestoreCustomDock(bounds.top, bounds.left, bounds.height, bounds.width,
                                           placement.hostTag, placement.visible);
    }
    case FormPlacement::Kind::Unchanged:
        return true;
    }
    return true;
}

void TDockingLib::SavePanels(IniFile &ini, std::string_view section)
{
    for (int tag = 0; tag < kDockPanelCount; ++tag) {
        const auto panel = static_cast<DockPanel>(tag);
        std::vector<PanelDataEntry> entries;
        QRect extent;
        for (DockShell *shell : shellsOn(panel)) {
            // Hidden clients are recorded as well, so their order and split direction survive.
            entries.push_back({shell->objectName().toStdString(), shell->Orientation, shell->width(),
                               shell->height()});
            if (shell->isVisible())
                extent = extent.united(shell->geometry());
        }
        const int size = PanelSize(panel);
        const bool vertical = sizeAxis(panel) == Qt::Vertical;
        const std::string name = DockPanelName(panel);
        // The stored pair is the panel's size along its axis and the extent of its visible shells
        // across it. A collapsed panel writes 0 for both.
        ini.WriteInteger(section, name + " Width", vertical ? (size ? extent.width() : 0) : size);
        ini.WriteInteger(section, name + " Height", vertical ? size : (size ? extent.height() : 0));
        ini.WriteString(section, name + " Data", StrToHexDigits(EncodePanelData(entries)));
    }
}

void TDockingLib::applyPanelData(DockPanel panel, const std::vector<PanelDataEntry> &entries)
{
    std::vector<std::pair<DockShell *, const PanelDataEntry *>> found;
    const auto onPanel = shellsOn(panel);
    for (const PanelDataEntry &entry : entries) {
        const QString name = QString::fromStdString(entry.name);
        // Only shells already on this panel are matched, so the forms have to be docked before the
        // panel data is applied. Names that are not found are skipped.
        const auto shell = std::find_if(onPanel.begin(), onPanel.end(),
                                        [&](DockShell *client) { return client->objectName() == name; });
        if (shell != onPanel.end())
            found.emplace_back(*shell, &entry);
    }
    if (found.empty())
        return;
    // All named shells leave the layout before the first is placed, so the stored order is built
    // up anew and not mixed with the old splits. removeDockWidget also hides them; the sync in
    // placeOnPanel shows them again.
    for (const auto &[shell, entry] : found)
        m_main.removeDockWidget(shell);
    for (const auto &[shell, entry] : found)
        placeOnPanel(*shell, panel, entry->orientation);
    // Shells that the record does not name are placed again behind the others. With X, A and B on
    // the panel and a record of B, A the result is B, A, X.
    for (DockShell *other : onPanel) {
        if (std::none_of(found.begin(), found.end(), [&](const auto &item) { return item.first == other; }))
            placeOnPanel(*other, panel, other->Orientation);
    }
    QList<QDockWidget *> shown;
    QList<int> widths;
    QList<int> heights;
    for (const auto &[shell, entry] : found) {
        // Entries without a size come from shells that were never laid out; passing them on would
        // squeeze the others.
        if (!shell->ClientVisible() || entry->width <= 0 || entry->height <= 0)
            continue;
        shown.push_back(shell);
        widths.push_back(entry->width);
        heights.push_back(entry->height);
    }
    if (shown.isEmpty())
        return;
    // Widths and heights need separate calls, as resizeDocks works along one direction.
    m_main.resizeDocks(shown, widths, Qt::Horizontal);
    m_main.resizeDocks(shown, heights, Qt::Vertical);
}

// Expects the forms to be on their panels already. The first loop restores order and sizes for
// each panel, the second opens or collapses them by what is visible.
void TDockingLib::LoadPanels(IniFile &ini, std::string_view section)
{
    for (int tag = 0; tag < kDockPanelCount; ++tag) {
        const auto panel = static_cast<DockPanel>(tag);
        const std::string name = DockPanelName(panel);
        const std::string data = ReadLongIniString(ini, section, name + " Data", "");
        if (!data.empty()) {
            // Bad hex digits or a damaged record leave the arrangement as it is; the sizes below
            // are still read.
            if (const auto entries = DecodePanelData(HexDigitsToStr(data)))
                applyPanelData(panel, *entries);
        }
        const int width = ini.ReadInteger(section, name + " Width", 200);
        const int height = ini.ReadInteger(section, name + " Height", 200);
        PanelState &panelState = state(panel);
        panelState.size = sizeAxis(panel) == Qt::Vertical ? height : width;
        // A stored 0 for a collapsed panel is kept here, and OpenPanelSize turns it into a quarter
        // of the window when the panel opens.
        panelState.remembered = panelState.size;
        applyPanelSize(panel);
    }
    // Only now are the docks of all three panels in place, so opening one works with the final
    // neighbours.
    for (const DockPanel panel : {DockPanel::Left, DockPanel::Right, DockPanel::Bottom}) {
        if (VisibleClientCount(panel) > 0) {
            state(panel).open = false;
            ShowPanel(panel, true, nullptr);
        } else {
            // Marked as open so that ShowPanel treats this as a real collapse and copies the
            // loaded size into remembered.
            state(panel).open = true;
            ShowPanel(panel, false, nullptr);
        }
    }
}

// ---- docking by dragging

namespace {

QRect globalRect(const QWidget &widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// How wide the edge of a collapsed panel is for a drag to find it.
constexpr int kPanelEdge = 6;

DockOrientation orientationOfZone(DockAlign zone)
{
    // Zones at the top or bottom put windows above each other, the side zones next to each other.
    return zone == DockAlign::Top || zone == DockAlign::Bottom ? DockOrientation::Vertical
                                                               : DockOrientation::Horizontal;
}

} // namespace

QRect TDockingLib::mainClientRect() const
{
    return globalRect(m_main);
}

// The panel's bounds on the screen; a collapsed one is a line at the main window's edge.
QRect TDockingLib::panelRect(DockPanel panel) const
{
    QRect extent;
    // Also falls through to the edge line when an open panel has no visible shell.
    if (state(panel).open) {
        for (DockShell *shell : shellsOn(panel)) {
            if (shell->isVisible())
                extent = extent.united(globalRect(*shell));
        }
    }
    if (!extent.isEmpty())
        return extent;
    const QRect client = mainClientRect();
    switch (panel) {
    case DockPanel::Left:
        return {client.left(), client.top(), 0, client.height()};
    case DockPanel::Right:
        // QRect::right is left + width - 1, so the 1 is added: a window at 100 with a width of 800
        // has right() 899, and the line lies at 900.
        return {client.right() + 1, client.top(), 0, client.height()};
    case DockPanel::Bottom:
        return {client.left(), client.bottom() + 1, client.width(), 0};
    }
    return {};
}

DockTarget TDockingLib::DockTargetAt(const QWidget *client, QPoint global) const
{
    // Null when a form is dragged; for a dragged host it keeps the host from being its own target.
    const auto clientHost = qobject_cast<const DockShell *>(client);
    const auto over = [&](const QWidget &widget) { return widget.isVisible() && globalRect(widget).contains(global); };
    // Floating windows lie above the main window: they are looked at first.
    std::vector<FormShell *> shells;
    // Forms in their own shells only; those in hosts are reached through the host. The dragged
    // form is left out.
    for (const auto &[form, shell] : m_shells) {
        if (shell->widget() == form && form != client && shell->Attached)
            shells.push_back(shell);
    }
    // Stable, so apart from putting floating shells first the order stays as it was.
    std::stable_partition(shells.begin(), shells.end(), [](FormShell *shell) { return shell->isFloating(); });
    for (FormShell *shell : shells) {
        auto *form = qobject_cast<TDockForm *>(shell->Form());
        if (!form || !over(*shell))
            continue;
        // A form that refuses the client is passed over rather than ending the search, so what
        // lies below it can still take the drop.
        if (form->DefaultDocking && !form->AcceptsDefaultDock(const_cast<QWidget *>(client)))
            continue;
        return {DockTarget::Kind::Form, form, DockPanel::Left};
    }
    auto tabHosts = m_main.findChildren<TTabDockHost *>();
    std::stable_partition(tabHosts.begin(), tabHosts.end(), [](TTabDockHost *host) { return host->isFloating(); });
    for (TTabDockHost *host : tabHosts) {
        // The page area must contain the point, not merely the host, so a drop on the host's
        // grabber is no page drop.
        if (host != clientHost && !host->Closing && &host->Lib() == this && over(host->PageControl1()) &&
            host->PageControl1GetSiteInfo(client))
            return {DockTarget::Kind::PageControl, host, DockPanel::Left};
    }
    for (TConjoinDockHost *host : m_main.findChildren<TConjoinDockHost *>()) {
        if (host != clientHost && !host->Closing && &host->Lib() == this && over(*host))
            return {DockTarget::Kind::ConjoinHost, host, DockPanel::Left};
    }
    const QRect client_ = mainClientRect();
    for (const DockPanel panel : {DockPanel::Left, DockPanel::Right, DockPanel::Bottom}) {
        // Widened to 6 pixels where it is thinner. With a client from 0 to 1199 a collapsed right
        // panel starts at 1200, and its left edge is moved to 1194.
        QRect area = panelRect(panel);
        // A thin or collapsed panel is found within a few pixels of the window's edge.
        if (panel == DockPanel::Left && area.width() < kPanelEdge)
            area.setWidth(kPanelEdge);
        else if (panel == DockPanel::Right && area.width() < kPanelEdge)
            area.setLeft(std::min(area.left(), client_.right() + 1 - kPanelEdge));
        else if (panel == DockPanel::Bottom && area.height() < kPanelEdge)
            area.setTop(std::min(area.top(), client_.bottom() + 1 - kPanelEdge));
        // The point must also be inside the main window, so a drag just outside it does not hit a
        // panel.
        if (area.contains(global) && client_.contains(global))
            return {DockTarget::Kind::Panel, nullptr, panel};
    }
    // Asked last, so a panel wins where its edge strip lies over the editor area.
    if (m_editorSite && m_editorSite->isVisible() && globalRect(*m_editorSite).contains(global))
        return {DockTarget::Kind::EditorSite, m_editorSite, DockPanel::Left};
    return {};
}

bool TDockingLib::PanelGetSiteInfo(const QWidget *client)
{
    // A side-by-side host is neither of these, so panels refuse it when it is dragged.
    return qobject_cast<const TDockForm *>(client) || qobject_cast<const TTabDockHost *>(client);
}

std::optional<QRect> TDockingLib::PanelDockOver(DockPanel panel, const QWidget *client) const
{
    if (!PanelGetSiteInfo(client))
        return std::nullopt;
    const QRect area = panelRect(panel);
    const QSize size = clientSize();
    switch (panel) {
    case DockPanel::Left:
        // The preview shows a quarter of the window's width at the panel's edge. With a window
        // 1200 wide this is 300, even for a collapsed panel whose own width is 0.
        return QRect(area.topLeft(), QSize(size.width() / 4, area.height()));
    case DockPanel::Right:
        return QRect(area.left() - size.width() / 4, area.top(), size.width() / 4 + area.width(), area.height());
    case DockPanel::Bottom:
        return QRect(area.left(), area.top() - size.height() / 4, area.width(), size.height() / 4 + area.height());
    }
    return std::nullopt;
}

// Decides whether the target takes the client and returns the rectangle to show for it. Nothing is
// changed, so it serves both as preview and as the test before a drop.
std::optional<QRect> TDockingLib::DockOver(const QWidget *client, const DockTarget &target, QPoint global) const
{
    switch (target.kind) {
    case DockTarget::Kind::None:
        return std::nullopt;
    case DockTarget::Kind::Form: {
        auto *form = qobject_cast<TDockForm *>(target.widget);
        if (!form || form == client)
            return std::nullopt;
        // With default docking there are no zones: the whole form is the target, provided it
        // accepts the client.
        if (form->DefaultDocking) {
            if (!form->AcceptsDefaultDock(const_cast<QWidget *>(client)))
                return std::nullopt;
            return globalRect(*form);
        }
        QRect shown;
        if (!form->FormDockOver(client, global, shown))
            return std::nullopt;
        // A tab host joins a floating form only as pages of a new tab host.
        QRect unused;
        // Beside a floating form only the centre zone works for a tab host, because FormDockDrop
        // would need a side-by-side host, and that takes dock forms only.
        if (qobject_cast<const TTabDockHost *>(client) && siteOf(form).kind != DockSiteKind::Panel &&
            form->GetDockZone(unused, form->mapFromGlobal(global)) != DockAlign::Client)
            return std::nullopt;
        return shown;
    }
    case DockTarget::Kind::PageControl: {
        auto *host = qobject_cast<TTabDockHost *>(target.widget);
        if (!host || !host->PageControl1GetSiteInfo(client))
            return std::nullopt;
        return globalRect(host->PageControl1());
    }
    case DockTarget::Kind::ConjoinHost: {
        auto *host = qobject_cast<TConjoinDockHost *>(target.widget);
        if (!host || !host->FormGetSiteInfo(client))
            return std::nullopt;
        const QWidget &area = *host->widget();
        const QPoint point = area.mapFromGlobal(global);
        // Zones are measured on the host's inner widget, so a point on its grabber falls outside
        // and gives None.
        const DockZone zone = GetDockZone(area.width(), area.height(), point.x(), point.y());
        if (zone.zone == DockAlign::None)
            return std::nullopt;
        return QRect(area.mapToGlobal(QPoint(zone.shown.left, zone.shown.top)),
                     QSize(zone.shown.width, zone.shown.height));
    }
    case DockTarget::Kind::Panel:
        return PanelDockOver(target.panel, client);
    case DockTarget::Kind::EditorSite:
        if (!m_editorSite)
            return std::nullopt;
        return m_editorSite->MemoPanelDockOver(client);
    }
    return std::nullopt;
}

bool TDockingLib::DockDrop(QWidget *client, const DockTarget &target, QPoint global)
{
    // The gate for dropOn, which uses its casts without testing them. Calling dropOn with a target
    // that DockOver has not accepted could follow a null pointer.
    if (!client || !DockOver(client, target, global))
        return false;
    dropOn(client, target, global);
    // The bottom panel's end of a dock fits its height to its windows.
    auto *host = qobject_cast<DockShell *>(client);
    // Asked after the drop, so it is the new place that counts. A form in a host on the bottom
    // panel counts as well.
    const auto panel = host ? panelOfShell(*host) : siteOf(client).panel;
    if (panel == DockPanel::Bottom)
        PostFitPanelHeight(DockPanel::Bottom);
    return true;
}

void TDockingLib::dropOn(QWidget *client, const DockTarget &target, QPoint global)
{
    switch (target.kind) {
    case DockTarget::Kind::None:
        return;
    case DockTarget::Kind::Form: {
        auto &form = *qobject_cast<TDockForm *>(target.widget);
        if (form.DefaultDocking) {
            form.DefaultDockDrop(client);
            return;
        }
        QRect shown;
        // The zone is worked out again from the same point, so the drop lands where the preview
        // showed it.
        FormDockDrop(form, client, form.GetDockZone(shown, form.mapFromGlobal(global)));
        return;
    }
    case DockTarget::Kind::PageControl: {
        // PageControl1DockDrop: the form becomes a page; the caption follows.
        auto &host = *qobject_cast<TTabDockHost *>(target.widget);
        DockInTabHost(client, host, true);
        return;
    }
    case DockTarget::Kind::ConjoinHost: {
        // FormDockDrop of the side-by-side host: placed by the zone, the clients share the host.
        auto &host = *qobject_cast<TConjoinDockHost *>(target.widget);
        const QWidget &area = *host.widget();
        const QPoint point = area.mapFromGlobal(global);
        const DockZone zone = GetDockZone(area.width(), area.height(), point.x(), point.y());
        DockInConjoinHost(client, host, zone.zone, true);
        // Drops share the space evenly, which also undoes splitter positions the user had set.
        // Loading a layout does not do this.
        host.ResetBounds();
        return;
    }
    case DockTarget::Kind::Panel:
        PanelDockDrop(target.panel, client);
        return;
    case DockTarget::Kind::EditorSite:
        m_editorSite->MemoPanelDockSiteDockDrop(client);
        return;
    }
}

void TDockingLib::PanelDockDrop(DockPanel panel, QWidget *client)
{
    if (auto *host = qobject_cast<TTabDockHost *>(client)) {
        // Marked as shown before it is placed, so that the sync and the count of visible clients
        // that follow see the new state.
        SetHostVisible(*host, true);
        DockHostOnPanel(*host, panel);
    } else {
        DockOnPanel(client, panel, true);
    }
}

// The pages of a dropped tab host one by one, or the dropped form.
void TDockingLib::moveIntoTabHost(QWidget *client, TTabDockHost &host)
{
    // Each DockInTabHost takes the front page out of the dropped host, so the list shrinks until
    // it is empty. The two hosts must differ, or the loop would not end; the callers here pass a
    // new host. Hidden pages stay hidden.
    if (auto *dropped = qobject_cast<TTabDockHost *>(client)) {
        while (!dropped->Clients().empty()) {
            QWidget *page = dropped->Clients().front();
            DockInTabHost(page, host, FormVisible(page));
        }
        return;
    }
    DockInTabHost(client, host, true);
}

void TDockingLib::FormDockDrop(TDockForm &target, QWidget *client, DockAlign zone)
{
    // A form cannot be dropped on itself, and without a zone there is no place to put the client.
    if (zone == DockAlign::None || &target == client)
        return;
    const Site site = siteOf(&target);
    if (site.kind == DockSiteKind::Panel) {
        DockShell &beside = *site.shell;
        if (zone == DockAlign::Client) {
            TTabDockHost &host = CreateTabHost();
            SetHostVisible(host, true);
            host.resize(beside.size());
            // The new host is put behind the target before the target becomes its page. The
            // target's shell then leaves the panel, and the host is left in its place.
            dockHostOnPanel(host, *site.panel, beside.Orientation, &beside, false);
            DockInTabHost(&target, host, true);
            moveIntoTabHost(client, host);
            return;
        }
        // Left and top put the client ahead of the target in the panel's order, right and bottom
        // behind it.
        const bool before = zone == DockAlign::Left || zone == DockAlign::Top;
        if (auto *host = qobject_cast<TTabDockHost *>(client)) {
            SetHostVisible(*host, true);
            dockHostOnPanel(*host, *site.panel, orientationOfZone(zone), &beside, before);
        } else {
            dockOnPanel(client, *site.panel, true, orientationOfZone(zone), &beside, before);
        }
        return;
    }
    // A floating target: a new host in its place holds both.
    const QRect bounds = site.shell ? site.shell->geometry() : QRect(target.mapToGlobal(QPoint(0, 0)), target.size());
    if (zone == DockAlign::Client) {
        TTabDockHost &host = CreateTabHost();
        FloatHost(host, bounds);
        SetHostVisible(host, true);
        DockInTabHost(&target, host, true);
        moveIntoTabHost(client, host);
        return;
    }
    if (qobject_cast<TTabDockHost *>(client))
        return;
    TConjoinDockHost &host = CreateConjoinHost();
    FloatHost(host, bounds);
    SetHostVisible(host, true);
    // The target goes in first and without a side. The client's zone then sets the direction, as
    // AddClient still turns a splitter with one widget: a Top drop puts the client above the
    // target.
    DockInConjoinHost(&target, host, DockAlign::None, true);
    DockInConjoinHost(client, host, zone, true);
    host.ResetBounds();
}

void TDockingLib::EndDrag(QWidget *client, QPoint global, QPoint floatAt)
{
    if (!client)
        return;
    // A drop that finds a target ends here; the rest deals with a client let go over nothing that
    // takes it.
    if (DockDrop(client, DockTargetAt(client, global), global))
        return;
    if (IsFloatingEditorWindow(client)) {
        // An editor window is a window of its own: it leaves the editor area's site and floats.
        if (m_editorSite && m_editorSite->Holds(client)) {
            m_editorSite->MemoPanelDockSiteUnDock(client);
            // The main window stays the owner, and the Window flag makes it a window of its own.
            // Changing the parent hides it, so it is shown below.
            client->setParent(&m_main, Qt::Window);
        }
        client->move(floatAt);
        client->show();
        return;
    }
    if (auto *host = qobject_cast<DockShell *>(client)) {
        // Hosts keep their present size, while a form goes back to the size it last had when
        // floating.
        FloatHost(*host, QRect(floatAt, host->size()));
        return;
    }
    FloatForm(client, QRect(floatAt, UndockedSize(client)), true);
}

void TDockingLib::UnDockForm(QWidget *form)
{
    if (!form)
        return;
    // An editor window docked beside the editor area becomes a window of its own again.
    if (m_editorSite && m_editorSite->Holds(form)) {
        m_editorSite->MemoPanelDockSiteUnDock(form);
        form->setParent(&m_main, Qt::Window);
        return;
    }
    // Afterwards the form has no parent and is not shown; placing or showing it is left to the
    // caller.
    detach(form);
}

void TDockingLib::SetEditorDockSite(EditorDockSite *site)
{
    // A plain pointer that may be null. The drag code tests it before use, except dropOn, which
    // relies on the test in DockOver.
    m_editorSite = site;
}

QSize TDockingLib::UndockedSize(QWidget *form) const
{
    const auto shell = m_shells.find(form);
    // The shell's record is used once it is valid; until the form has floated, its present size
    // has to do.
    if (shell != m_shells.end() && shell->second->UndockedSize.isValid())
        return shell->second->UndockedSize;
    return form->size();
}

} // namespace qvx
