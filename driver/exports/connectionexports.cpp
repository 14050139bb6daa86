// The exports that connect to the unit, identify it and detect its target.
#include "common/abi/qvxdbg.h"
#include "driver/connection/connection.h"
#include "driver/exports/exportcall.h"
#include "driver/runtime/comms.h"
#include "platform/export.h"

using namespace qvx;

// Differs from DBG_ESTABLISH_COMMUNICATION1 only in the true passed to EstablishCommunication, so
// any other change to one belongs in both.
extern "C" QVX_EXPORT std::uint8_t DBG_ESTABLISH_COMMUNICATION(const std::uint8_t *SettingsFile,
                                                              std::uint8_t *ErrBuf,
                                                              std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_ESTABLISH_COMMUNICATION", error, [&] {
        // The settings name is converted inside the lambda, so that this work also runs within the
        // command frame.
        return EstablishCommunication(shortStringIn(SettingsFile), true, error);
    });
}

extern "C" QVX_EXPORT std::uint8_t DBG_ESTABLISH_COMMUNICATION1(const std::uint8_t *SettingsFile,
                                                               std::uint8_t *ErrBuf,
                                                               std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_ESTABLISH_COMMUNICATION1", error, [&] {
        return EstablishCommunication(shortStringIn(SettingsFile), false, error);
    });
}

// ResetIcd gives no result to return, so the lambda reports success whenever it comes back; a
// failed reset can show itself only as an exception that reaches the frame.
extern "C" QVX_EXPORT std::uint8_t DBG_ICD_RESET(std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    return framedExport("DBG_ICD_RESET", ErrorText(ErrBuf, ErrLen), [] {
        ResetIcd();
        return true;
    });
}

// The name is converted from the host's string form first, so ForceChip does not deal with the raw
// pointer.
extern "C" QVX_EXPORT std::uint8_t DBG_FORCE_CHIP(const std::uint8_t *ChipName,
                                                 std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_FORCE_CHIP", error,
                        [&] { return ForceChip(shortStringIn(ChipName), error); });
}

// Name and NameLen are passed on as they are, not wrapped in an ErrorText as DBG_TEST_TARGET does,
// so GetTargetName itself has to respect the length. Any nonzero KeepPower counts as true.
extern "C" QVX_EXPORT std::uint8_t DBG_GET_TARGET_NAME(std::uint8_t *Name, std::int32_t NameLen,
                                                      std::uint8_t KeepPower,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_GET_TARGET_NAME", error, [&] {
        return GetTargetName(Name, NameLen, KeepPower != 0, error);
    });
}

// No length comes with Targets or Families; the caller must provide buffers large enough for all
// that GetSupportedTargets writes. ErrLen covers the error text alone.
extern "C" QVX_EXPORT std::uint8_t DBG_GET_SUPPORTED_TARGETS(std::uint8_t *Targets,
                                                            std::uint8_t *Families,
                                                            std::uint8_t *ErrBuf,
                                                            std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_GET_SUPPORTED_TARGETS", error,
                        [&] { return GetSupportedTargets(Targets, Families, error); });
}
