/*
 * Builds the hidden placeholder window of an absent debugger and keeps its two actions disabled.
 */
#include "ide/debugger/debuggerfrontend.h"

#include "ide/shell/docking/dockform.h"
#include "ui/core/actionlist.h"

namespace qvx {

NoDebugger::NoDebugger(TDockingLib &dockingLib, QWidget *parent)
    : m_window(new TDockForm(dockingLib, parent))
{
    // DebugWindow carries the same object name, so a lookup by name finds whichever of the two
    // exists.
    m_window->setObjectName(QStringLiteral("fzdwdebug"));
    m_window->setWindowTitle(QStringLiteral("Debugger"));
    m_window->DefaultDocking = true;
    m_window->hide();
}

NoDebugger::~NoDebugger() = default;

void NoDebugger::UpdateEnableDebugger(TAction &action)
{
    action.SetEnabled(false);
    action.SetVisible(true);
}

void NoDebugger::UpdateDisable(TAction &action)
{
    action.SetEnabled(false);
    action.SetVisible(false);
}

} // namespace qvx
