// The exports that program, verify, read back, erase and calibrate the target.
#include "common/abi/qvxdbg.h"
#include "driver/connection/programming.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

namespace {

// Drives the programming commands: each export converts the host's C-style arguments, calls one
// driver function inside framedExport and turns its bool into 1 or 0. The two download exports
// share this helper and differ only in whether the chip is erased first. Results go through locals
// so that null output pointers are allowed, but the moment of copying back differs: the download
// mode, the calibration values and the needed size are written even after a failure, the checksum
// only after success.
std::uint8_t download(const char *name, const std::uint8_t *FileName, std::uint8_t *DebugMode,
                      TDownloadProgressCallback Progress, std::uint8_t *ErrBuf,
                      std::int32_t ErrLen, bool EraseFirst)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport(name, error, [&] {
        // DebugMode is in-out: its value on entry is the request, and null asks for mode 0. The
        // caller must therefore set it before the call.
        std::uint8_t mode = DebugMode ? *DebugMode : 0;
        const bool done =
            DownloadToTarget(shortStringIn(FileName), mode, Progress, EraseFirst, error);
        // Written back whether or not the download succeeded, so a caller that retries should set
        // the mode again instead of reusing what it finds there.
        if (DebugMode)
            *DebugMode = mode;
        return done;
    });
}

} // namespace

// The older signature has no erase argument and fixes it to true, so the target is erased before
// programming.
extern "C" QVX_EXPORT std::uint8_t DBG_DOWNLOAD_TO_TARGET(const std::uint8_t *FileName,
                                                         std::uint8_t *DebugMode,
                                                         TDownloadProgressCallback Progress,
                                                         std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return download("DBG_DOWNLOAD_TO_TARGET", FileName, DebugMode, Progress, ErrBuf, ErrLen, true);
}

// EraseFirst comes after the error buffer and is the only addition to the signature. Passing 1
// gives the same call as DBG_DOWNLOAD_TO_TARGET apart from the trace name.
extern "C" QVX_EXPORT std::uint8_t DBG_DOWNLOAD_TO_TARGET1(const std::uint8_t *FileName,
                                                          std::uint8_t *DebugMode,
                                                          TDownloadProgressCallback Progress,
                                                          std::uint8_t *ErrBuf,
                                                          std::int32_t ErrLen,
                                                          std::uint8_t EraseFirst)
{
    return download("DBG_DOWNLOAD_TO_TARGET1", FileName, DebugMode, Progress, ErrBuf, ErrLen,
                    EraseFirst != 0);
}

extern "C" QVX_EXPORT std::uint8_t DBG_VERIFY_HEX_FILE(const std::uint8_t *FileName,
                                                      TDownloadProgressCallback Progress,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    // FileName is turned into a string inside the routine, so the copy happens only once the
    // command frame lets the routine run. A null name arrives as an empty string.
    return framedExport("DBG_VERIFY_HEX_FILE", error,
                        [&] { return VerifyHexFile(shortStringIn(FileName), Progress, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_UPLOAD_FROM_TARGET(const std::uint8_t *FileName,
                                                         TDownloadProgressCallback Progress,
                                                         std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_UPLOAD_FROM_TARGET", error, [&] {
        return UploadFromTarget(shortStringIn(FileName), Progress, error);
    });
}

// Mode goes to EraseChip as the raw byte; it is not reduced to a yes or no like the flag arguments
// elsewhere.
extern "C" QVX_EXPORT std::uint8_t DBG_ERASE_CHIP(std::uint8_t Mode, std::uint8_t *ErrBuf,
                                                 std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_ERASE_CHIP", error, [&] { return EraseChip(Mode, error); });
}

// Memory selects what is checked and is passed on unchanged, while CanCancel becomes a bool, so
// any nonzero byte allows cancelling.
extern "C" QVX_EXPORT std::uint8_t DBG_VERIFY_BLANK(std::int32_t Memory, std::uint8_t CanCancel,
                                                   TDownloadProgressCallback Progress,
                                                   std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_VERIFY_BLANK", error,
                        [&] { return VerifyBlank(Memory, CanCancel != 0, Progress, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_READ_CONFIGURATION(std::uint8_t *Words,
                                                         std::int32_t WordsLen,
                                                         std::uint8_t *Fuses,
                                                         std::int32_t FusesLen,
                                                         std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_READ_CONFIGURATION", error, [&] {
        // Both buffers are passed directly with their lengths, with no local copy or null test
        // here, so their contents after a failure are whatever ReadConfiguration left.
        return ReadConfiguration(Words, WordsLen, Fuses, FusesLen, error);
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_CALC_CHECKSUM(std::uint16_t *Checksum,
                                                    TDownloadProgressCallback Progress,
                                                    std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_CALC_CHECKSUM", error, [&] {
        std::uint16_t sum = 0;
        const bool done = CalcChecksum(sum, Progress, error);
        // A failed or cancelled run leaves Checksum as it was, so the caller can't mistake a
        // partial sum for a result.
        if (done && Checksum)
            *Checksum = sum;
        return done;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_CALIBRATE_TARGET(std::uint16_t *CalValue,
                                                       double *Frequency, std::uint8_t *ErrBuf,
                                                       std::int32_t ErrLen, std::uint8_t Option)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_CALIBRATE_TARGET", error, [&] {
        // Both values are inputs as well as outputs: CalibrateTarget starts from what the caller
        // holds, or from 0 where the pointer is null.
        std::uint16_t cal = CalValue ? *CalValue : 0;
        double frequency = Frequency ? *Frequency : 0;
        const bool done = CalibrateTarget(cal, frequency, Option, error);
        // Copied back regardless of done, so after a failure the caller may find changed values
        // and must go by the return value.
        if (CalValue)
            *CalValue = cal;
        if (Frequency)
            *Frequency = frequency;
        return done;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_ERASE_MODE(std::uint8_t EraseMode,
                                                     std::uint8_t ProgramMode,
                                                     std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SET_ERASE_MODE", error,
                        [&] { return SetEraseMode(EraseMode, ProgramMode, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_BURN_MODE(std::uint8_t Mode, std::uint8_t *ErrBuf,
                                                    std::int32_t ErrLen)
{
    // SetBurnMode takes no error text, so a plain false from it gives the caller a 0 without a
    // reason from the function itself.
    return framedExport("DBG_SET_BURN_MODE", ErrorText(ErrBuf, ErrLen),
                        [&] { return SetBurnMode(Mode); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET_PROGRAMMING_VOLTAGE(std::uint8_t On,
                                                              std::uint8_t *ErrBuf,
                                                              std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SET_PROGRAMMING_VOLTAGE", error,
                        [&] { return SetProgrammingVoltage(On != 0, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_GET_VERIFICATION_RESULTS(std::uint8_t *Buffer,
                                                               std::int32_t BufferSize,
                                                               std::int32_t *Needed,
                                                               std::uint8_t *ErrText)
{
    // This export has no length argument for its error text, so the caller's buffer must hold a
    // short string of up to kShortStringMax characters.
    const ErrorText error(ErrText, kShortStringMax);
    return framedExport("DBG_GET_VERIFICATION_RESULTS", error, [&] {
        std::int32_t needed = 0;
        const bool done = GetVerificationResults(Buffer, BufferSize, needed, error);
        // Needed is written after a failure too, which lets a caller whose buffer was too small
        // see the size the driver reported. It is 0 if GetVerificationResults did not set it.
        if (Needed)
            *Needed = needed;
        return done;
    });
}
