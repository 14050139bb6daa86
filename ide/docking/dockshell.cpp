/*
 * Wraps forms in dock widgets that leave decisions to the manager. A click on the grabber's button
 * and a close event of the window both end in CloseClicked, which a form's shell passes on as
 * CloseDockForm.
 */
#include "ide/docking/dockshell.h"

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include "ide/docking/dockinglib.h"
#include "ide/docking/docktitlebar.h"

namespace qvx {

QTabWidget *PageControlOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's tab widget is its
    // grandparent. A null widget or any other parentage gives null.
    QWidget *stack = widget->parentWidget();
    if (!qobject_cast<QStackedWidget *>(stack))
        return nullptr;
    auto *pages = qobject_cast<QTabWidget *>(stack->parentWidget());
    return pages && pages->indexOf(const_cast<QWidget *>(widget)) >= 0 ? pages : nullptr;
}

DockShell::DockShell(TDockingLib &lib, QWidget *mainForm) : QDockWidget(mainForm), m_lib(lib)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    // Our grabber drags the window through the manager; Qt must not move it behind its back.
    setFeatures(QDockWidget::DockWidgetClosable);
    setTitleBarWidget(new DockTitleBar(lib, *this, this));
}

void DockShell::SetVerticalGrabber(bool vertical)
{
    if (features().testFlag(QDockWidget::DockWidgetVerticalTitleBar) == vertical)
        return;
    setFeatures(features().setFlag(QDockWidget::DockWidgetVerticalTitleBar, vertical));
}

void DockShell::closeEvent(QCloseEvent *event)
{
    // The manager decides what closing means; the shell never hides itself behind its back.
    event->ignore();
    guardedSlot("DockShell.Close", [this] { CloseClicked(); });
}

FormShell::FormShell(TDockingLib &lib, QWidget *mainForm, QWidget *form)
    : DockShell(lib, mainForm), m_form(form)
{
    setObjectName(form->objectName());
    setWindowTitle(form->windowTitle());
}

bool FormShell::ClientVisible() const
{
    // A form that has moved elsewhere, say onto a tab page, is no longer this shell's widget;
    // without the first test its visibility would still count for the shell left behind.
    return widget() == m_form && TDockingLib::FormVisible(m_form);
}

void FormShell::CloseClicked()
{
    Lib().CloseDockForm(m_form);
}

} // namespace qvx
