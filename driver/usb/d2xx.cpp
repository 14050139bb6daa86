#include "driver/usb/d2xx.h"

#include <cstdlib>

#include "driver/runtime/drivercontext.h"
#include "driver/texts.h"

namespace qvx {

namespace {

std::string libraryFile()
{
    const char *path = std::getenv(kD2xxVariable);
    return path && *path ? std::string(path) : std::string(kD2xxLibraryName);
}

} // namespace

template <class Function>
void D2xxBinding::bindEntry(Function &slot, const char *name)
{
    slot = m_library->function<Function>(name);
    if (!slot)
        m_allBound = false;
}

void D2xxBinding::load()
{
    unload();
    auto library = DynamicLibrary::load(libraryFile());
    if (!library)
        return;
    m_library = std::move(*library);
    m_allBound = true;
    D2xxEntries &e = m_entries;
    bindEntry(e.FT_EE_Read, "FT_EE_Read");
    bindEntry(e.FT_EE_Program, "FT_EE_Program");
    bindEntry(e.FT_SetDivisor, "FT_SetDivisor");
    bindEntry(e.FT_Open, "FT_Open");
    bindEntry(e.FT_Close, "FT_Close");
    bindEntry(e.FT_Read, "FT_Read");
    bindEntry(e.FT_Write, "FT_Write");
    bindEntry(e.FT_SetBaudRate, "FT_SetBaudRate");
    bindEntry(e.FT_SetDataCharacteristics, "FT_SetDataCharacteristics");
    bindEntry(e.FT_SetFlowControl, "FT_SetFlowControl");
    bindEntry(e.FT_ResetDevice, "FT_ResetDevice");
    bindEntry(e.FT_SetDtr, "FT_SetDtr");
    bindEntry(e.FT_ClrDtr, "FT_ClrDtr");
    bindEntry(e.FT_SetRts, "FT_SetRts");
    bindEntry(e.FT_ClrRts, "FT_ClrRts");
    bindEntry(e.FT_GetModemStatus, "FT_GetModemStatus");
    bindEntry(e.FT_SetChars, "FT_SetChars");
    bindEntry(e.FT_Purge, "FT_Purge");
    bindEntry(e.FT_SetTimeouts, "FT_SetTimeouts");
    bindEntry(e.FT_GetQueueStatus, "FT_GetQueueStatus");
    bindEntry(e.FT_ListDevices, "FT_ListDevices");
    bindEntry(e.FT_ListDevicesByIndex, "FT_ListDevices");
    bindEntry(e.FT_OpenEx, "FT_OpenEx");
    bindEntry(e.FT_SetBreakOff, "FT_SetBreakOff");
    bindEntry(e.FT_SetBreakOn, "FT_SetBreakOn");
    bindEntry(e.FT_GetStatus, "FT_GetStatus");
}

void D2xxBinding::unload()
{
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
    if (status >= 1 && status <= known)
        return std::string(texts::kD2xxStatusTexts[status - 1]);
    return std::string(texts::kD2xxErrorCode) + std::to_string(status);
}

} // namespace qvx
