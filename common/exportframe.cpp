/*
 * Traces a failed export; an exception while tracing is dropped, since noexcept would end the
 * process.
 */
#include "common/exportframe.h"

#include <string>

#include "common/zdwdbg.h"

namespace qvx {

void traceExportFailure(const char *name, const char *what) noexcept
{
    try {
        DebugTrace(std::string(name) + ": " + what);
    } catch (...) {
    }
}

} // namespace qvx
