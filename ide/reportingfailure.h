// The frame of the IDE's commands that a person started (an action, a dialog's button): a
// failure of the body is traced and shown in an error box, and nothing escapes into Qt.
#pragma once

#include <string>
#include <utility>

#include "common/zdwdbg.h"
#include "platform/failureframe.h"
#include "ui/dialogs.h"

namespace qvx {

// True when the body ran through; false after the failure was shown.
template <class Body>
bool reportingFailure(const char *name, Body &&body) noexcept
{
    return failureFrame(std::forward<Body>(body), [name](const std::string &message) {
        DebugTrace(std::string(name) + ": " + message);
        try {
            dialogs().error(message);
        } catch (...) {
            DebugTrace(std::string(name) + ": the failure could not be shown");
        }
    });
}

} // namespace qvx
