/*
 * Keeps a dockable debug view current while the target is halted and lets it live as a tab of the
 * Debug window. A show notification posts a refresh event, event() picks it out by its type, and
 * refreshFromEvent() checks the controller's state again before it calls the virtual
 * RefreshView(). Showing, restoring and the visibility test find the Debug window through
 * DebugWindow::Instance() and have a path for when there is none.
 */
#include "ide/debugger/debugdockform.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

#include "ide/debugger/core/debugcontroller.h"
#include "ide/debugger/core/debugguard.h"
#include "ide/debugger/core/watchproxy.h"
#include "ide/debugger/debugwindow.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"

namespace qvx {

namespace {

// A refresh that met a watch call on the stack tries again after this.
constexpr int kRefreshRetryMs = 20;

// A null debug gives false before its pages are touched, so callers may dereference debug after a
// true result.
bool onDebugPages(const QWidget *window, const DebugWindow *debug)
{
    return debug && PageControlOf(window) == &debug->Pages();
}

} // namespace

TDebugDockForm::TDebugDockForm(QWidget *parent) : TDockForm(parent) {}

TDebugDockForm::TDebugDockForm(TDockingLib &dockingLib, QWidget *parent)
    : TDockForm(dockingLib, parent)
{
    OnDockShow = [this](QObject *) { DockShowRefresh(); };
}

QEvent::Type TDebugDockForm::DebugRefreshEvent()
{
    // Registered once, on the first call; the posts and the comparison in event() must share this
    // one number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool TDebugDockForm::EnableView()
{
    SetChildrenEnabled(true);
    return true;
}

bool TDebugDockForm::DisableView()
{
    SetChildrenEnabled(false);
    return true;
}

void TDebugDockForm::SetChildrenEnabled(bool enabled)
{
    // Each control is set itself: a disabled parent would otherwise hide a child's own state.
    for (QWidget *child : findChildren<QWidget *>())
        child->setEnabled(enabled);
    setEnabled(enabled);
}

void TDebugDockForm::DockShowRefresh()
{
    const DebugWindow *debug = DebugWindow::Instance();
    // Posting returns at once and the refresh runs later from the event loop. The target may be
    // running again by then, so refreshFromEvent() repeats the halt test.
    if (debug && debug->Controller() && debug->Controller()->IsHalted())
        QCoreApplication::postEvent(this, new QEvent(DebugRefreshEvent()));
}

bool TDebugDockForm::event(QEvent *event)
{
    if (event->type() != DebugRefreshEvent())
        return TDockForm::event(event);
    refreshFromEvent();
    return true;
}

void TDebugDockForm::refreshFromEvent()
{
    DebugWindow *debug = DebugWindow::Instance();
    if (!debug || !debug->Controller())
        return;
    DebugController &controller = *debug->Controller();
    debuggerSlot(controller, "DebugRefresh", [&] {
        if (!controller.IsActive() || !controller.IsHalted())
            return;
        // Inside the driver's pump a watch call may be on the stack; the watch library takes
        // no nested call, so the refresh waits for it to return.
        if (const WatchProxy *watch = controller.GetWatchProxy(); watch && watch->CallActive()) {
            // The form is the timer's context, so a pending retry is dropped when the form is
            // destroyed. It posts a new event instead of refreshing directly, so the active,
            // halted and call states are tested afresh.
            QTimer::singleShot(kRefreshRetryMs, this, [this] {
                QCoreApplication::postEvent(this, new QEvent(DebugRefreshEvent()));
            });
            return;
        }
        RefreshView();
    });
}

bool TDebugDockForm::ShowInHost()
{
    DebugWindow *debug = DebugWindow::Instance();
    if (!onDebugPages(this, debug))
        return false;
    if (DockingLib)
        DockingLib->ShowDockForm(debug);
    debug->show();
    show();
    QTabWidget &pages = debug->Pages();
    const int index = pages.indexOf(this);
    // AddPage() can leave a tab hidden, so the tab is made visible before it becomes the current
    // one.
    pages.setTabVisible(index, true);
    pages.setCurrentIndex(index);
    if (DockingLib) {
        if (const int panel = DockingLib->PanelOf(debug); panel >= 0)
            DockingLib->ShowPanel(static_cast<DockPanel>(panel), true, debug);
    }
    return true;
}

bool TDebugDockForm::RestoreCustomDock(int, int, int, int, int hostTag, bool visible)
{
    DebugWindow *debug = DebugWindow::Instance();
    if (hostTag != kDebugPageTag || !debug)
        return false;
    if (DockingLib)
        DockingLib->UnDockForm(this);
    debug->AddPage(this, visible);
    return true;
}

bool IsDebugWindowShown(TDebugDockForm *window)
{
    const DebugWindow *debug = DebugWindow::Instance();
    // Qt hides the pages behind the current tab, so of the pages only the one in front can count
    // as shown.
    if (onDebugPages(window, debug))
        return debug->isVisible() && window->isVisible();
    return window->DockingLib && window->DockingLib->IsDockFormVisible(window);
}

} // namespace qvx
