// The exports that set and remove program and RAM breakpoints and choose the break mode.
#include "common/abi/qvxdbg.h"
#include "driver/connection/debugging.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

// Kind and Mode go to SetBreakpoint unchanged, so their permitted values are decided there and not
// at this boundary.
extern "C" QVX_EXPORT std::uint8_t DBG_SET_BREAK1(std::int32_t Address, std::uint8_t *ErrBuf,
                                                 std::int32_t ErrLen, std::uint8_t Kind,
                                                 std::uint8_t Mode)
{
    const ErrorText error(ErrBuf, ErrLen);
    // The lambda captures the arguments and error by reference. They live on this call's stack, so
    // the work has to be finished before the export returns and must not be queued for later. The
    // other exports here rely on the same rule.
    return framedExport("DBG_SET_BREAK1", error,
                        [&] { return SetBreakpoint(Address, Kind, Mode, error); });
}

// The short form of DBG_SET_BREAK1 with Kind 1 and Mode 0: both reach the same SetBreakpoint, so a
// change there affects both.
extern "C" QVX_EXPORT std::uint8_t DBG_SET_BREAK(std::int32_t Address, std::uint8_t *ErrBuf,
                                                std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SET_BREAK", error,
                        [&] { return SetBreakpoint(Address, 1, 0, error); });
}

// Takes a Mode but no Kind, unlike the call that sets a breakpoint.
extern "C" QVX_EXPORT std::uint8_t DBG_CLEAR_BREAK1(std::int32_t Address, std::uint8_t *ErrBuf,
                                                   std::int32_t ErrLen, std::uint8_t Mode)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_CLEAR_BREAK1", error,
                        [&] { return ClearBreakpoint(Address, Mode, error); });
}

// Equals DBG_CLEAR_BREAK1 with Mode 1. This is not the 0 that DBG_SET_BREAK passes as its mode, so
// the two constants must not be made alike for symmetry.
extern "C" QVX_EXPORT std::uint8_t DBG_CLEAR_BREAK(std::int32_t Address, std::uint8_t *ErrBuf,
                                                  std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_CLEAR_BREAK", error,
                        [&] { return ClearBreakpoint(Address, 1, error); });
}

// The address is 16 bits wide here, against 32 for program breakpoints. Slot and PassCount follow
// the error buffer in the exported order but come before error in the inner call.
extern "C" QVX_EXPORT std::uint8_t DBG_SET_RAM_BREAK(std::uint16_t Address, std::uint8_t Access,
                                                    std::uint8_t Value, std::uint8_t *ErrBuf,
                                                    std::int32_t ErrLen, std::uint8_t Slot,
                                                    std::uint8_t PassCount)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SET_RAM_BREAK", error, [&] {
        return SetRamBreakpoint(Address, Access, Value, Slot, PassCount, error);
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_CLEAR_RAM_BREAK(std::uint16_t Address,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen,
                                                      std::uint8_t Mode)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_CLEAR_RAM_BREAK", error,
                        [&] { return ClearRamBreakpoint(Address, Mode, error); });
}

// Passes the raw byte on; no range check is made at this level.
extern "C" QVX_EXPORT std::uint8_t DBG_SET_BREAK_MODE(std::uint8_t Mode, std::uint8_t *ErrBuf,
                                                     std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SET_BREAK_MODE", error,
                        [&] { return SetBreakpointMode(Mode, error); });
}
