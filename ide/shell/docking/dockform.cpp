/*
 * Gives a tool window neutral answers to the docking hooks, so a form that overrides none of them
 * refuses no tab, has no host page and restores no custom place.
 */
#include "ide/shell/docking/dockform.h"

#include <QCloseEvent>

namespace qvx {

TDockForm::TDockForm(QWidget *parent) : QWidget(parent)
{
}

TDockForm::TDockForm(TDockingLib &dockingLib, QWidget *parent)
    : QWidget(parent), DockingLib(&dockingLib)
{
}

void TDockForm::DockClose()
{
}

bool TDockForm::RefuseTabDock(QWidget *)
{
    return false;
}

bool TDockForm::ShowInHost()
{
    return false;
}

bool TDockForm::RestoreCustomDock(int, int, int, int, int, bool)
{
    return false;
}

void TDockForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!OnDockShow)
        return;
    try {
        OnDockShow(this);
    } catch (...) {
    }
}

void TDockForm::closeEvent(QCloseEvent *event)
{
    // Exceptions stop here so that none unwinds through Qt's event delivery.
    try {
        DockClose();
    } catch (...) {
    }
    QWidget::closeEvent(event);
}

} // namespace qvx
