/*
 * Gives tool windows their default docking behaviour and reports their showing and closing.
 * Closing goes through DockClose to the manager, while showing fires OnDockShow unless the form is
 * a page. The zone methods translate between the screen, the form and the rules in docklayout, and
 * the manager uses them to preview and carry out a drop.
 */
#include "ide/docking/dockform.h"

#include <QCloseEvent>
#include <QTabWidget>

#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/tabdockhost.h"

namespace qvx {

// A form is a window of its own: with a parent it still waits to be shown or docked, rather
// than appear inside its parent when that is shown.
TDockForm::TDockForm(QWidget *parent) : QWidget(parent)
{
    if (parent)
        hide();
}

TDockForm::TDockForm(TDockingLib &dockingLib, QWidget *parent)
    : QWidget(parent), DockingLib(&dockingLib)
{
    if (parent)
        hide();
}

void TDockForm::DockClose()
{
    if (DockingLib)
        DockingLib->FormClosing(this);
}

bool TDockForm::RefuseTabDock(QWidget *)
{
    return false;
}

bool TDockForm::ShowInHost()
{
    QTabWidget *pages = PageControlOf(this);
    // False tells ShowDockForm that nothing was done here, so it shows the form itself.
    if (!pages)
        return false;
    const int index = pages->indexOf(this);
    pages->setTabVisible(index, true);
    pages->setCurrentIndex(index);
    return true;
}

// The base knows no place of its own; LoadFormLayout passes this false on to its caller.
bool TDockForm::RestoreCustomDock(int, int, int, int, int, bool)
{
    return false;
}

bool TDockForm::AcceptsDefaultDock(QWidget *)
{
    return false;
}

void TDockForm::DefaultDockDrop(QWidget *)
{
}

DockAlign TDockForm::GetDockZone(QRect &shown, QPoint point) const
{
    // The qualifier is needed because the member of the same name hides the free function.
    const DockZone zone = qvx::GetDockZone(width(), height(), point.x(), point.y());
    shown = QRect(mapToGlobal(QPoint(zone.shown.left, zone.shown.top)),
                  QSize(zone.shown.width, zone.shown.height));
    return zone.zone;
}

bool TDockForm::FormDockOver(const QWidget *client, QPoint global, QRect &shown) const
{
    if (!qobject_cast<const TDockForm *>(client) && !qobject_cast<const TTabDockHost *>(client))
        return false;
    return GetDockZone(shown, mapFromGlobal(global)) != DockAlign::None;
}

bool IsFloatingEditorWindow(const QWidget *widget)
{
    // A cast across to another base: the kind is not a QWidget, so only a class that inherits both
    // passes. Null gives false.
    return dynamic_cast<const FloatingEditorWindowKind *>(widget) != nullptr;
}

void TDockForm::FormShowNotify()
{
    if (OnDockShow)
        OnDockShow(this);
}

void TDockForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page is announced by its page control when it becomes current.
    if (PageControlOf(this))
        return;
    guardedSlot("TDockForm.FormShow", [this] { FormShowNotify(); });
}

void TDockForm::closeEvent(QCloseEvent *event)
{
    // Runs before the form hides, because FormClosing counts the closing form among the visible
    // ones.
    guardedSlot("TDockForm.DockClose", [this] { DockClose(); });
    QWidget::closeEvent(event);
}

} // namespace qvx
