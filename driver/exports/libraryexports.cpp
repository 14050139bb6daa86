// The library's own exports: its name, its version and the host's message pump.
#include "common/abi/qvxdbg.h"
#include "common/abi/shortstring.h"
#include "common/exportframe.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/texts.h"
#include "platform/export.h"

using namespace qvx;

// Answers questions about the library itself and takes the host's message pump, all under the
// plain exportFrame with no command frame. The exports return nothing, so a null Result is skipped
// silently, and Result must have room for the short string written there.
extern "C" QVX_EXPORT void DBG_NAME(std::uint8_t *Result)
{
    exportFrame("DBG_NAME", [&] {
        if (Result)
            WriteShortString(Result, Variant().Name());
    });
}

extern "C" QVX_EXPORT void DBG_DLL_VERSION(std::uint8_t *Result)
{
    exportFrame("DBG_DLL_VERSION", [&] {
        if (Result)
            WriteShortString(Result, texts::kDriverVersion);
    });
}

extern "C" QVX_EXPORT void DBG_SET_MESSAGE_PUMP(TMessagePump Pump)
{
    exportFrame("DBG_SET_MESSAGE_PUMP", [&] { SetMessagePump(Pump); });
}
