// The handler of an action that a person started: its body runs inside the error-box frame.
#pragma once

#include <functional>
#include <utility>

#include "ide/reportingfailure.h"
#include "ui/core/actionlist.h"

namespace qvx {

inline TAction::Handler reported(const char *name, std::function<void()> body)
{
    return [name, body = std::move(body)](TAction &) { reportingFailure(name, body); };
}

} // namespace qvx
