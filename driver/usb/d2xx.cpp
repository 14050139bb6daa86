/*
 * Looks up the D2XX library's exports at run time and keeps them as callable slots. Loading first
 * clears the old binding, then opens the file and fills the slots by name; one missing name makes
 * the whole binding count as not loaded. The free functions forward to the single binding in the
 * driver context, so their callers share its slots and its error record. Slots can be null, so
 * DriversLoaded has to be true before a call through D2xx().
 */
#include "driver/usb/d2xx.h"

#include <cstdlib>

#include "driver/runtime/drivercontext.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// A variable set to an empty text counts as unset and gives the default name.
std::string libraryFile()
{
    const char *path = std::getenv(kD2xxVariable);
    return path && *path ? std::string(path) : std::string(kD2xxLibraryName);
}

} // namespace

template <class Function>
void D2xxBinding::BindD2xxEntry(Function &slot, const char *name)
{
    slot = m_library->function<Function>(name);
    // A miss clears the flag but binding goes on, so load must set the flag before the first
    // lookup.
    if (!slot)
        m_allBound = false;
}

void D2xxBinding::load()
{
    // Clearing first means a failed load leaves null slots and no error from an earlier library.
    unload();
    auto library = DynamicLibrary::load(libraryFile());
    if (!library)
        return;
    m_library = std::move(*library);
    m_allBound = true;
    D2xxEntries &e = m_entries;
    BindD2xxEntry(e.FT_EE_Read, "FT_EE_Read");
    BindD2xxEntry(e.FT_EE_Program, "FT_EE_Program");
    BindD2xxEntry(e.FT_SetDivisor, "FT_SetDivisor");
    BindD2xxEntry(e.FT_Open, "FT_Open");
    BindD2xxEntry(e.FT_Close, "FT_Close");
    BindD2xxEntry(e.FT_Read, "FT_Read");
    BindD2xxEntry(e.FT_Write, "FT_Write");
    BindD2xxEntry(e.FT_SetBaudRate, "FT_SetBaudRate");
    BindD2xxEntry(e.FT_SetDataCharacteristics, "FT_SetDataCharacteristics");
    BindD2xxEntry(e.FT_SetFlowControl, "FT_SetFlowControl");
    BindD2xxEntry(e.FT_ResetDevice, "FT_ResetDevice");
    BindD2xxEntry(e.FT_SetDtr, "FT_SetDtr");
    BindD2xxEntry(e.FT_ClrDtr, "FT_ClrDtr");
    BindD2xxEntry(e.FT_SetRts, "FT_SetRts");
    BindD2xxEntry(e.FT_ClrRts, "FT_ClrRts");
    BindD2xxEntry(e.FT_GetModemStatus, "FT_GetModemStatus");
    BindD2xxEntry(e.FT_SetChars, "FT_SetChars");
    BindD2xxEntry(e.FT_Purge, "FT_Purge");
    BindD2xxEntry(e.FT_SetTimeouts, "FT_SetTimeouts");
    BindD2xxEntry(e.FT_GetQueueStatus, "FT_GetQueueStatus");
    BindD2xxEntry(e.FT_ListDevices, "FT_ListDevices");
    BindD2xxEntry(e.FT_ListDevicesByIndex, "FT_ListDevices");
    BindD2xxEntry(e.FT_OpenEx, "FT_OpenEx");
    BindD2xxEntry(e.FT_SetBreakOff, "FT_SetBreakOff");
    BindD2xxEntry(e.FT_SetBreakOn, "FT_SetBreakOn");
    BindD2xxEntry(e.FT_GetStatus, "FT_GetStatus");
}

void D2xxBinding::unload()
{
    // The slots are cleared before the library is freed, so none is left pointing into unloaded
    // code.
    m_entries = D2xxEntries();
    m_allBound = false;
    m_library.reset();
    m_lastError = kD2xxOk;
    m_lastErrorText.clear();
}

void D2xxBinding::recordError(D2xxStatus status)
{
    m_lastError = status;
    m_lastErrorText = D2xxStatusText(status);
}

D2xxBinding &D2xxUnit()
{
    return driverContext().d2xx;
}

const D2xxEntries &D2xx()
{
    return D2xxUnit().entries();
}

void LoadD2xx()
{
    D2xxUnit().load();
}

void UnloadD2xx()
{
    D2xxUnit().unload();
}

bool DriversLoaded()
{
    return D2xxUnit().driversLoaded();
}

D2xxStatus LastD2xxError()
{
    return D2xxUnit().lastError();
}

// The reference is to the binding's own string, so the next recorded error or unload changes its
// text.
const std::string &LastD2xxErrorText()
{
    return D2xxUnit().lastErrorText();
}

void RecordD2xxError(D2xxStatus status)
{
    D2xxUnit().recordError(status);
}

std::string D2xxStatusText(D2xxStatus status)
{
    constexpr auto known = std::size(texts::kD2xxStatusTexts);
    // Status 1 takes element 0 of the table. Status 0 and numbers past its end fall through to the
    // numeric text.
    if (status >= 1 && status <= known)
        return std::string(texts::kD2xxStatusTexts[status - 1]);
    return std::string(texts::kD2xxErrorCode) + std::to_string(status);
}

} // namespace qvx
