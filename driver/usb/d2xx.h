// The D2XX library of the USB interface chip, bound at run time: loaded when the driver
// library loads, its 26 entry points looked up by name in a fixed order, and freed when the
// driver unloads. The library is the file named by QVX_FTD2XX, or "libftd2xx.so" found the way
// the system loader searches. The types are those of the library's Linux build: 32-bit status
// and count words, pointer-sized handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dynlib.h"

namespace qvx {

using D2xxStatus = std::uint32_t;
using D2xxWord = std::uint32_t;
using D2xxHandle = void *;

inline constexpr D2xxStatus kD2xxOk = 0;

inline constexpr const char *kD2xxVariable = "QVX_FTD2XX";
inline constexpr const char *kD2xxLibraryName = "libftd2xx.so";

// FT_ListDevices forms.
inline constexpr D2xxWord kListNumberOnly = 0x80000000;
inline constexpr D2xxWord kListByIndexSerialNumber = 0x40000001;
inline constexpr D2xxWord kListByIndexDescription = 0x40000002;
// FT_OpenEx keys.
inline constexpr D2xxWord kOpenBySerialNumber = 1;
inline constexpr D2xxWord kOpenByDescription = 2;
// FT_Purge masks.
inline constexpr D2xxWord kPurgeReceive = 1;
inline constexpr D2xxWord kPurgeTransmit = 2;
// FT_GetModemStatus bits.
inline constexpr D2xxWord kModemCts = 0x10;
inline constexpr D2xxWord kModemDsr = 0x20;

// The EEPROM program-data block FT_EE_Read fills: the header words the current library
// expects, the ids, four caller buffers for the texts, then fields the driver never reads
// (room for every layout version the library may write).
struct D2xxProgramData {
    std::uint32_t Signature1 = 0x00000000;
    std::uint32_t Signature2 = 0xFFFFFFFF;
    std::uint32_t Version = 2;
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    char *Manufacturer = nullptr;   // 32 bytes
    char *ManufacturerId = nullptr; // 16 bytes
    char *Description = nullptr;    // 64 bytes
    char *SerialNumber = nullptr;   // 16 bytes
    std::uint8_t Unread[512] = {};
};
static_assert(offsetof(D2xxProgramData, VendorId) == 12);
static_assert(offsetof(D2xxProgramData, Manufacturer) == 16);

extern "C" {
using FtEeRead = D2xxStatus (*)(D2xxHandle, D2xxProgramData *);
using FtSetDivisor = D2xxStatus (*)(D2xxHandle, std::uint16_t);
using FtOpen = D2xxStatus (*)(int, D2xxHandle *);
using FtHandleCall = D2xxStatus (*)(D2xxHandle);
using FtTransfer = D2xxStatus (*)(D2xxHandle, void *, D2xxWord, D2xxWord *);
using FtSetWord = D2xxStatus (*)(D2xxHandle, D2xxWord);
using FtSetDataCharacteristics = D2xxStatus (*)(D2xxHandle, std::uint8_t, std::uint8_t,
                                                std::uint8_t);
using FtSetFlowControl = D2xxStatus (*)(D2xxHandle, std::uint16_t, std::uint8_t, std::uint8_t);
using FtGetWord = D2xxStatus (*)(D2xxHandle, D2xxWord *);
using FtSetChars = D2xxStatus (*)(D2xxHandle, std::uint8_t, std::uint8_t, std::uint8_t,
                                  std::uint8_t);
using FtSetTimeouts = D2xxStatus (*)(D2xxHandle, D2xxWord, D2xxWord);
using FtListDevices = D2xxStatus (*)(void *, void *, D2xxWord);
using FtOpenEx = D2xxStatus (*)(void *, D2xxWord, D2xxHandle *);
using FtGetStatus = D2xxStatus (*)(D2xxHandle, D2xxWord *, D2xxWord *, D2xxWord *);
}

// The 26 entry-point slots, in the order they are bound.
struct D2xxEntries {
    FtEeRead FT_EE_Read = nullptr;
    FtEeRead FT_EE_Program = nullptr; // never called
    FtSetDivisor FT_SetDivisor = nullptr;
    FtOpen FT_Open = nullptr;
    FtHandleCall FT_Close = nullptr;
    FtTransfer FT_Read = nullptr;
    FtTransfer FT_Write = nullptr;
    FtSetWord FT_SetBaudRate = nullptr;
    FtSetDataCharacteristics FT_SetDataCharacteristics = nullptr;
    FtSetFlowControl FT_SetFlowControl = nullptr;
    FtHandleCall FT_ResetDevice = nullptr; // never called
    FtHandleCall FT_SetDtr = nullptr;
    FtHandleCall FT_ClrDtr = nullptr;
    FtHandleCall FT_SetRts = nullptr;
    FtHandleCall FT_ClrRts = nullptr;
    FtGetWord FT_GetModemStatus = nullptr;
    FtSetChars FT_SetChars = nullptr; // never called
    FtSetWord FT_Purge = nullptr;
    FtSetTimeouts FT_SetTimeouts = nullptr;
    FtGetWord FT_GetQueueStatus = nullptr;
    FtListDevices FT_ListDevices = nullptr;        // the number of devices
    FtListDevices FT_ListDevicesByIndex = nullptr; // one device's text: the same entry again
    FtOpenEx FT_OpenEx = nullptr;
    FtHandleCall FT_SetBreakOff = nullptr;
    FtHandleCall FT_SetBreakOn = nullptr;
    FtGetStatus FT_GetStatus = nullptr;
};

// The binding of one loaded driver library, kept in its driver context.
class D2xxBinding {
public:
    // LoadD2xx.
    D2xxBinding() { load(); }
    ~D2xxBinding() { unload(); }
    D2xxBinding(const D2xxBinding &) = delete;
    D2xxBinding &operator=(const D2xxBinding &) = delete;

    // Loads the library and binds every entry; a missing library or entry leaves the driver
    // without D2XX (DriversLoaded false).
    void load();
    // Frees the library and clears the slots and the error record.
    void unload();

    bool driversLoaded() const { return m_library.has_value() && m_allBound; }
    const D2xxEntries &entries() const { return m_entries; }

    D2xxStatus lastError() const { return m_lastError; }
    const std::string &lastErrorText() const { return m_lastErrorText; }
    void recordError(D2xxStatus status);

private:
    // BindD2xxEntry: the named entry into slot; a missing one clears the all-bound flag.
    template <class Function>
    void BindD2xxEntry(Function &slot, const char *name);

    std::optional<DynamicLibrary> m_library;
    bool m_allBound = false;
    D2xxEntries m_entries;
    D2xxStatus m_lastError = kD2xxOk;
    std::string m_lastErrorText;
};

// The running driver's binding and its entry points.
D2xxBinding &D2xxUnit();
const D2xxEntries &D2xx();

void LoadD2xx();
void UnloadD2xx();
bool DriversLoaded();
D2xxStatus LastD2xxError();
const std::string &LastD2xxErrorText();
// Stores status and its text as the last D2XX failure.
void RecordD2xxError(D2xxStatus status);
// "Invalid Handle." ... "Invalid Parameter.", or "ERROR CODE " and the number.
std::string D2xxStatusText(D2xxStatus status);

} // namespace qvx
