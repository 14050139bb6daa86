#include "ide/debugger/core/debuggerservices.h"

#include "ui/core/actionlist.h"

namespace qvx {

void NoDebuggerServices::UpdateEnableDebugger(TAction &Action)
{
    Action.SetEnabled(false);
    Action.SetVisible(true);
}

// Disable is shown only while a session is enabled.
void NoDebuggerServices::UpdateDisable(TAction &Action)
{
    Action.SetEnabled(false);
    Action.SetVisible(false);
}

} // namespace qvx
