/*
 * Supplies a hidden dock window for the debugger's place. It accepts default docking, and its Qt
 * parent deletes it.
 */
#include "ide/debugger/nodebugger.h"

#include "ide/docking/dockform.h"

namespace qvx {

NoDebugger::NoDebugger(TDockingLib &dockingLib, QWidget *parent)
    : m_window(new TDockForm(dockingLib, parent))
{
    m_window->setObjectName(QStringLiteral("fzdwdebug"));
    m_window->setWindowTitle(QStringLiteral("Debugger"));
    m_window->DefaultDocking = true;
    m_window->hide();
}

NoDebugger::~NoDebugger() = default;

} // namespace qvx
