// The IDE's debugger services when no debugger is present: NoDebuggerServices with a hidden
// placeholder window "fzdwdebug", so that docking and the desktops find a window at the
// debugger window's place.
#pragma once

#include "ide/debugger/core/debuggerservices.h"

class QWidget;

namespace qvx {

class TDockingLib;

class NoDebugger : public NoDebuggerServices {
public:
    NoDebugger(TDockingLib &dockingLib, QWidget *parent);
    ~NoDebugger() override;

    TDockForm *Window() override { return m_window; }

private:
    TDockForm *m_window; // owned by its Qt parent
};

} // namespace qvx
