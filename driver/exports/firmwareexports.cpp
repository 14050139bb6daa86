// The exports that work on the unit itself: firmware update, reload start, the revision byte,
// disconnecting, the control program, and the production programmer's operations.
#include "common/abi/qvxdbg.h"
#include "driver/commands/qvxcommands.h"
#include "driver/exports/exportcall.h"
#include "driver/firmware/unitoperations.h"
#include "driver/lowlevel/controlprogram.h"
#include "driver/runtime/drivercontext.h"
#include "platform/export.h"

using namespace qvx;

// Runs the operations on the unit itself and gives back 1 or 0, with the failure text going
// through the caller's error buffer. Most exports hand a small routine to framedExport; the
// firmware update and the disconnect build their frame themselves. Values that travel both ways
// are worked on in locals and reach the caller's memory only after success. Operations that give
// no result of their own count as done once they return, so their failures show only through the
// frame.
extern "C" QVX_EXPORT std::uint8_t DBG_UPDATE_FIRMWARE(const std::uint8_t *FileName,
                                                      TDownloadProgressCallback Progress,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    // Only the outer exportFrame is entered here, not RunCommand: the result of
    // UpdateFirmwareCommand becomes the 1 or 0 directly, and it receives the error text itself.
    // The short string is converted inside the frame, so an exception during the copy is caught as
    // well.
    return exportFrame("DBG_UPDATE_FIRMWARE", std::uint8_t(0), [&]() -> std::uint8_t {
        return UpdateFirmwareCommand(shortStringIn(FileName), Progress, error) ? 1 : 0;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_START_BOOTLOADER(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_START_BOOTLOADER", error, [&] { return StartBootloader(error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_READ_REVISION(std::uint8_t *Revision, std::uint8_t *ErrBuf,
                                                    std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_READ_REVISION", error, [&] {
        // Revision is read before the command as well as written after it, so the caller has to
        // initialise the byte. A null pointer starts the command from 0.
        std::uint8_t revision = Revision ? *Revision : 0;
        const bool done = ReadRevision(revision, error);
        // After a failure the caller's byte keeps its old value, whatever the local holds by then.
        if (done && Revision)
            *Revision = revision;
        return done;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_WRITE_REVISION(std::uint8_t Revision, std::uint8_t *ErrBuf,
                                                     std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_WRITE_REVISION", error,
                        [&] { return WriteRevision(Revision, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_DISCONNECT(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    // Nested by hand instead of through framedExport, because the transport test has to run inside
    // the catch-all but before the command frame is entered.
    return exportFrame("DBG_DISCONNECT", std::uint8_t(0), [&]() -> std::uint8_t {
        // Nothing to drop: no flag is taken, so this also answers while another command runs.
        if (!driverContext().comms.Transport)
            return 1;
        // The routine returns true once Disconnect comes back, so a 0 from here means that
        // RunCommand refused or that something failed on the way.
        return RunCommand("DBG_DISCONNECT", error, [] {
            Disconnect();
            return true;
        }) ? 1 : 0;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_LAUNCH_CONFIGURATION(const std::uint8_t *Folder,
                                                           TLaunchSettings *Settings,
                                                           std::uint8_t *ErrBuf,
                                                           std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_LAUNCH_CONFIGURATION", error, [&] {
        ControlProgramSettings settings;
        // Without Settings the values that ControlProgramSettings starts with are used, and the
        // launch still goes ahead.
        if (Settings)
            settings = {Settings->Port, Settings->Baud};
        const bool done = LaunchConfiguration(shortStringIn(Folder), settings, error);
        // LaunchConfiguration works on the local copy and may change it. Port and baud go back
        // together and only on success, so a failed launch leaves the caller's record as it was.
        if (done && Settings) {
            Settings->Port = settings.port;
            Settings->Baud = settings.baud;
        }
        return done;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_SET_TARGET(std::uint8_t Kind, std::uint16_t Vdd,
                                                       std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    // The temporary ErrorText lives until the end of this full expression, which spans the whole
    // framed call, so passing it by reference is sound. The routine does not use it; any text has
    // to come from the frame.
    return framedExport("DBG_TAVRO_SET_TARGET", ErrorText(ErrBuf, ErrLen), [&] {
        TavroSetTarget(Kind, Vdd);
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_DEACTIVATE(std::uint8_t Mode, std::uint8_t *ErrBuf,
                                                       std::int32_t ErrLen)
{
    return framedExport("DBG_TAVRO_DEACTIVATE", ErrorText(ErrBuf, ErrLen), [&] {
        TavroDeactivate(Mode);
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_BUTTON_PRESSED(std::uint8_t *Pressed,
                                                           std::uint8_t *ErrBuf,
                                                           std::int32_t ErrLen)
{
    return framedExport("DBG_TAVRO_BUTTON_PRESSED", ErrorText(ErrBuf, ErrLen), [&] {
        // The packet is read even when Pressed is null; only the copy out is skipped, and the call
        // still answers 1.
        const std::uint8_t pressed = ReadButtonPacket();
        if (Pressed)
            *Pressed = pressed;
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_SET_STATUS(std::uint8_t Status, std::uint8_t *ErrBuf,
                                                       std::int32_t ErrLen)
{
    return framedExport("DBG_TAVRO_SET_STATUS", ErrorText(ErrBuf, ErrLen), [&] {
        TavroSetStatus(Status);
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_BUTTON_CONTROL(std::uint8_t Mode,
                                                           std::uint8_t *ErrBuf,
                                                           std::int32_t ErrLen)
{
    return framedExport("DBG_TAVRO_BUTTON_CONTROL", ErrorText(ErrBuf, ErrLen), [&] {
        TavroButtonControl(Mode);
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_TAVRO_PRODUCTION(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return framedExport("DBG_TAVRO_PRODUCTION", ErrorText(ErrBuf, ErrLen), [] {
        TavroProduction();
        return true;
    });
}
