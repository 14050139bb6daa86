// The frames of exports and of Qt slots, over the one failure frame: nothing crosses into the
// caller. A failure that no routine turned into a result is traced and ends the export with its
// failure result.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/failureframe.h"

namespace qvx {

// Writes "name: what" to the trace; never fails.
void traceExportFailure(const char *name, const char *what) noexcept;

template <class Body>
auto exportFrame(const char *name, std::invoke_result_t<Body> onFailure, Body &&body) noexcept
{
    auto result = onFailure;
    failureFrame([&] { result = body(); },
                 [name](const std::string &what) { traceExportFailure(name, what.c_str()); });
    return result;
}

// The frame of an export without a result.
template <class Body>
void exportFrame(const char *name, Body &&body) noexcept
{
    failureFrame(std::forward<Body>(body),
                 [name](const std::string &what) { traceExportFailure(name, what.c_str()); });
}

// Qt slots and event handlers run their bodies the same way: a failure is traced and survived.
template <class Body>
void guardedSlot(const char *name, Body &&body) noexcept
{
    exportFrame(name, std::forward<Body>(body));
}

} // namespace qvx
