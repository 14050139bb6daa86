// TDebugDockForm: the base of the thirteen debug windows, a dock form that the debugger window
// docks as a page of its page control (tag 500). What the rest of the IDE needs of it is the
// dock form; the debugger front end adds the session's view operations.
#pragma once

#include "ide/docking/dockform.h"

namespace qvx {

class TDebugDockForm : public TDockForm {
public:
    using TDockForm::TDockForm;
};

} // namespace qvx
