// The exports of the target program's character stream and of the target's measurements:
// its clock, its supply, the raw device ids and the J-series choice.
#include "common/abi/qvxdbg.h"
#include "driver/connection/debugging.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

// Connects the host with the target program's character stream and fetches measurements of the
// target. Measured values land in a local first and are copied out only after success, so a failed
// call leaves the caller's variable alone. Every export here runs inside framedExport, so each is
// subject to the command frame.
extern "C" QVX_EXPORT std::uint8_t DBG_SET_TARGET_OUTPUT(TTargetOutputProc Callback)
{
    return framedExport("DBG_SET_TARGET_OUTPUT", ErrorText(),
                        [&] { return SetTargetOutput(Callback); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SEND_TARGET_INPUT(std::uint8_t Ch, std::uint8_t *ErrBuf,
                                                        std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SEND_TARGET_INPUT", error,
                        [&] { return SendTargetInput(Ch, error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_GET_CLOCK_SPEED(std::uint8_t Measure, double *MHz,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_GET_CLOCK_SPEED", error, [&] {
        double megahertz = 0;
        // Measure is reduced to a bool, so any nonzero value counts. With MHz null the query still
        // runs and just its success is reported.
        if (!GetClockSpeed(Measure != 0, megahertz, error))
            return false;
        if (MHz)
            *MHz = megahertz;
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_READ_VDD(std::uint8_t Selector, double *Volts,
                                               std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_READ_VDD", error, [&] {
        double volts = 0;
        // Selector is passed as the raw byte because it picks one of several sources instead of
        // switching something on or off.
        if (!ReadTargetVdd(Selector, volts, error))
            return false;
        if (Volts)
            *Volts = volts;
        return true;
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_GET_DEVICE_ID(std::uint8_t Families, std::uint8_t *Text,
                                                    std::int32_t TextLen, std::uint8_t *ErrBuf,
                                                    std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    // GetDeviceIds gets no error text; ErrBuf serves the frame alone. Text is filled directly
    // within TextLen, with no copy in between.
    return framedExport("DBG_GET_DEVICE_ID", error,
                        [&] { return GetDeviceIds(Families, Text, TextLen); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_SET18FJCHIP(std::uint8_t IsJSeries, std::uint8_t *ErrBuf,
                                                  std::int32_t ErrLen)
{
    // The byte goes on as it is, without the comparison to 0 that the flag arguments above use, so
    // SetJSeries sees the exact value.
    return framedExport("DBG_SET18FJCHIP", ErrorText(ErrBuf, ErrLen),
                        [&] { return SetJSeries(IsJSeries); });
}
