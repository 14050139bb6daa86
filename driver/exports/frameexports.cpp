// The exports of the frame itself: the option rows, the device database, the busy flag, the
// host's callbacks and the communication log.
#include "common/abi/qvxdbg.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "driver/connection/connection.h"
#include "driver/exports/exportcall.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"
#include "platform/export.h"

using namespace qvx;

// Serves the host's settings and queries about the driver's own state, most of them through
// framedExport. The callbacks and the busy flag live in the shared driver context, where other
// code can reach them after the export has returned. Exports without an error buffer pass an empty
// ErrorText, so their caller learns of a failure only from the 0.
extern "C" QVX_EXPORT std::uint8_t DBG_GET_OPTIONS(std::uint8_t *Rows, std::int32_t *Count)
{
    return framedExport("DBG_GET_OPTIONS", ErrorText(), [&] {
        // Both pointers are tested before Count is dereferenced; if either is null the answer is 0
        // and GetOptions is not called.
        return Rows && Count && GetOptions(Rows, *Count);
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_DIRECTORY(const std::uint8_t * /*Path*/)
{
    // The path argument is ignored: the database file name comes from GetDeviceDatabaseName,
    // whatever the host passes.
    return framedExport("DBG_SET_DIRECTORY", ErrorText(), [] {
        SetDeviceDatabaseFile(GetDeviceDatabaseName(true));
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_LOCK()
{
    // Uses exportFrame alone, since it has to report the busy flag while another command holds it.
    // The answer is a snapshot and reserves nothing for the caller.
    return exportFrame("DBG_LOCK", std::uint8_t(0), []() -> std::uint8_t {
        return driverContext().state.CommandBusy ? 1 : 0;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_WARNING_CALLBACK(TIcdWarningCallback Callback,
                                                           std::uint8_t *ErrBuf,
                                                           std::int32_t ErrLen)
{
    return framedExport("DBG_SET_WARNING_CALLBACK", ErrorText(ErrBuf, ErrLen), [&] {
        driverContext().state.WarningCallback = Callback;
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_TARGET_ERROR_CALLBACK(TTargetErrorCallback Callback,
                                                                std::uint8_t *ErrBuf,
                                                                std::int32_t ErrLen)
{
    return framedExport("DBG_SET_TARGET_ERROR_CALLBACK", ErrorText(ErrBuf, ErrLen), [&] {
        driverContext().state.TargetErrorCallback = Callback;
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_STARTLOG(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return framedExport("DBG_STARTLOG", ErrorText(ErrBuf, ErrLen), [] {
        DebugLog().Start();
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_FINISHLOG(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return framedExport("DBG_FINISHLOG", ErrorText(ErrBuf, ErrLen), [] {
        DebugLog().Finish();
        return true;
    });
}
