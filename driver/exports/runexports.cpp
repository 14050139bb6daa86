// The exports that reset, run, step and stop the target while it is debugged.
#include "common/abi/qvxdbg.h"
#include "driver/connection/debugging.h"
#include "driver/exports/exportcall.h"
#include "platform/export.h"

using namespace qvx;

namespace {

// Controls the running target through exports that differ mainly in the width of W and in who
// handles the program's output stream. The go and step helpers are templates over the caller's W
// type: the driver works with a 16-bit local, which is narrowed when copied out. Output pointers
// are optional and written only after success. The reset, hold, release and stop exports have no
// outputs and just pass the driver's bool through the frame.
template <class W>
std::uint8_t go(const char *name, std::int32_t *PC, W *W_, std::uint8_t *Halted,
                std::uint8_t *ErrBuf, std::int32_t ErrLen, bool userStream, bool wideW)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport(name, error, [&] {
        std::int32_t pc = 0;
        std::uint16_t w = 0;
        bool halted = false;
        // Returning before the copies keeps PC, W and Halted unchanged on failure, so the caller
        // can't read the zeros the locals start with.
        if (!GoTarget(pc, w, halted, userStream, wideW, error))
            return false;
        if (PC)
            *PC = pc;
        // With an 8-bit W only the low byte survives: 0x1234 is delivered as 0x34. The wideW flag
        // has to agree with the template type, since nothing here checks that the two match.
        if (W_)
            *W_ = static_cast<W>(w);
        // Reported as exactly 1 or 0. A return of 1 from the export means only that the call
        // succeeded; whether the target halted has to be read from here.
        if (Halted)
            *Halted = halted ? 1 : 0;
        return true;
    });
}

// Same pattern as go, without a halted flag or a stream choice.
template <class W>
std::uint8_t step(const char *name, std::int32_t *PC, W *W_, std::uint8_t *ErrBuf,
                  std::int32_t ErrLen, bool wideW)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport(name, error, [&] {
        std::int32_t pc = 0;
        std::uint16_t w = 0;
        if (!StepTarget(pc, w, wideW, error))
            return false;
        if (PC)
            *PC = pc;
        if (W_)
            *W_ = static_cast<W>(w);
        return true;
    });
}

} // namespace

extern "C" QVX_EXPORT std::uint8_t DBG_RESET(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_RESET", error, [&] { return ResetForDebugging(error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_HALT(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_HALT", error, [&] { return HoldTargetInReset(error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_RUN(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_RUN", error, [&] { return ReleaseDetectedTarget(error); });
}

extern "C" QVX_EXPORT std::uint8_t DBG_MCLR_VDD(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_MCLR_VDD", error, [&] { return PowerAndReleaseTarget(error); });
}

// The oldest form: W is 8 bits wide and userStream is fixed to true.
extern "C" QVX_EXPORT std::uint8_t DBG_GO(std::int32_t *PC, std::uint8_t *W, std::uint8_t *Halted,
                                         std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return go("DBG_GO", PC, W, Halted, ErrBuf, ErrLen, true, false);
}

extern "C" QVX_EXPORT std::uint8_t DBG_GO1(std::int32_t *PC, std::uint8_t *W,
                                          std::uint8_t *Halted, std::uint8_t *ErrBuf,
                                          std::int32_t ErrLen, std::uint8_t UserStream)
{
    return go("DBG_GO1", PC, W, Halted, ErrBuf, ErrLen, UserStream != 0, false);
}

// The pointer type of W makes the template use 16 bits, and wideW is true to match; with false the
// driver would be asked for the narrow form.
extern "C" QVX_EXPORT std::uint8_t DBG_GO2(std::int32_t *PC, std::uint16_t *W,
                                          std::uint8_t *Halted, std::uint8_t *ErrBuf,
                                          std::int32_t ErrLen, std::uint8_t UserStream)
{
    return go("DBG_GO2", PC, W, Halted, ErrBuf, ErrLen, UserStream != 0, true);
}

// The unnamed byte is unused but has to stay, because it holds its place in the argument list that
// the host calls with.
extern "C" QVX_EXPORT std::uint8_t DBG_STEP(std::int32_t *PC, std::uint8_t *W,
                                           std::uint8_t /*Spare*/, std::uint8_t *ErrBuf,
                                           std::int32_t ErrLen)
{
    return step("DBG_STEP", PC, W, ErrBuf, ErrLen, false);
}

extern "C" QVX_EXPORT std::uint8_t DBG_STEP2(std::int32_t *PC, std::uint16_t *W,
                                            std::uint8_t /*Spare*/, std::uint8_t *ErrBuf,
                                            std::int32_t ErrLen)
{
    return step("DBG_STEP2", PC, W, ErrBuf, ErrLen, true);
}

extern "C" QVX_EXPORT std::uint8_t DBG_STOP(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_STOP", error, [&] { return StopTarget(error); });
}
