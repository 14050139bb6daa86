#include "driver/link/debuglog.h"

#include "driver/runtime/drivercontext.h"

namespace qvx {

TDebugLog &DebugLog()
{
    static TDebugLog inactive; // no state: every call does nothing
    TDebugLog *log = driverContext().debugLog;
    return log ? *log : inactive;
}

void SetDebugLog(TDebugLog *log)
{
    driverContext().debugLog = log;
}

} // namespace qvx
