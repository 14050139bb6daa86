// The frame every export body runs in: nothing crosses into the caller. A failure that no
// routine turned into a result is traced and ends the export with its failure result.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace qvx {

// Writes "name: what" to the trace; never fails.
void traceExportFailure(const char *name, const char *what) noexcept;

template <class Body>
auto exportFrame(const char *name, std::invoke_result_t<Body> onFailure, Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::exception &error) {
        traceExportFailure(name, error.what());
    } catch (...) {
        traceExportFailure(name, "unknown failure");
    }
    return onFailure;
}

// The frame of an export without a result.
template <class Body>
void exportFrame(const char *name, Body &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &error) {
        traceExportFailure(name, error.what());
    } catch (...) {
        traceExportFailure(name, "unknown failure");
    }
}

// Qt slots and event handlers run their bodies the same way: a failure is traced and survived.
template <class Body>
void guardedSlot(const char *name, Body &&body) noexcept
{
    exportFrame(name, std::forward<Body>(body));
}

} // namespace qvx
