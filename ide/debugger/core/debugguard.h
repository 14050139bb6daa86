// Every slot and event handler of the debugger runs its body through this: such a handler may
// run inside a driver call's message pump, so nothing may leave it. A requested unload ends it
// quietly; any other failure goes to the error dialog and log.
#pragma once

#include <exception>
#include <utility>

#include "common/exportframe.h"
#include "ide/debugger/core/dbgproxy.h"

namespace qvx {

template <class Controller, class Body>
void debuggerSlot(Controller &controller, const char *name, Body &&body) noexcept
{
    guardedSlot(name, [&] {
        try {
            body();
        } catch (const RequestUnloadException &) {
        } catch (const std::exception &error) {
            controller.ReportError(error.what());
        }
    });
}

} // namespace qvx
