// The IDE's binding of one debugger driver library: loaded by full path, its exports bound by
// name with the types of the driver's C header, most of them called through a guard that lets
// the controller free the library while driver calls are still nested on the stack (the driver
// pumps the host's messages while it waits, so handlers such as Disable run inside its calls).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/abi/qvxdbg.h"
#include "platform/dynlib.h"

namespace qvx {

// Raised by the call guard once an unload was requested; its message is empty.
class RequestUnloadException : public std::exception {
public:
    const char *what() const noexcept override { return ""; }
};

// Every bound export, in binding order. DBG_GET_DEVICE_INFO stays null unless the driver calls
// itself "ZOR-EDI". The exports called without the guard (DBG_SET_WARNING_CALLBACK,
// DBG_SET_ERASE_MODE, DBG_READ_VDD, DBG_GET_SUPPORTED_TARGETS, DBG_SET_BREAK_MODE) are called
// through these pointers; so would the ones bound but not used.
struct DbgEntries {
    decltype(&::DBG_NAME) DBG_NAME = nullptr;
    decltype(&::DBG_DLL_VERSION) DBG_DLL_VERSION = nullptr;
    decltype(&::DBG_GET_OPTIONS) DBG_GET_OPTIONS = nullptr;
    decltype(&::DBG_ESTABLISH_COMMUNICATION) DBG_ESTABLISH_COMMUNICATION = nullptr;
    decltype(&::DBG_ESTABLISH_COMMUNICATION1) DBG_ESTABLISH_COMMUNICATION1 = nullptr;
    decltype(&::DBG_DOWNLOAD_TO_TARGET) DBG_DOWNLOAD_TO_TARGET = nullptr;
    decltype(&::DBG_RESET) DBG_RESET = nullptr;
    decltype(&::DBG_UPDATE_FIRMWARE) DBG_UPDATE_FIRMWARE = nullptr;
    decltype(&::DBG_TEST_TARGET) DBG_TEST_TARGET = nullptr;
    decltype(&::DBG_TEST_ICD) DBG_TEST_ICD = nullptr;
    decltype(&::DBG_TEST_PRODUCTION) DBG_TEST_PRODUCTION = nullptr;
    decltype(&::DBG_IS_PORT_AVALIBLE) DBG_IS_PORT_AVALIBLE = nullptr;
    decltype(&::DBG_TEST_COMM) DBG_TEST_COMM = nullptr;
    decltype(&::DBG_READ_REVISION) DBG_READ_REVISION = nullptr;
    decltype(&::DBG_WRITE_REVISION) DBG_WRITE_REVISION = nullptr;
    decltype(&::DBG_HALT) DBG_HALT = nullptr;
    decltype(&::DBG_RUN) DBG_RUN = nullptr;
    decltype(&::DBG_GET_TARGET_NAME) DBG_GET_TARGET_NAME = nullptr;
    decltype(&::DBG_SET_TARGET_OUTPUT) DBG_SET_TARGET_OUTPUT = nullptr;
    decltype(&::DBG_SEND_TARGET_INPUT) DBG_SEND_TARGET_INPUT = nullptr;
    decltype(&::DBG_GO) DBG_GO = nullptr;
    decltype(&::DBG_GO1) DBG_GO1 = nullptr;
    decltype(&::DBG_GO2) DBG_GO2 = nullptr;
    decltype(&::DBG_STOP) DBG_STOP = nullptr;
    decltype(&::DBG_STEP) DBG_STEP = nullptr;
    decltype(&::DBG_STEP2) DBG_STEP2 = nullptr;
    decltype(&::DBG_SET_BREAK1) DBG_SET_BREAK1 = nullptr;
    decltype(&::DBG_CLEAR_BREAK1) DBG_CLEAR_BREAK1 = nullptr;
    decltype(&::DBG_READ_RAM) DBG_READ_RAM = nullptr;
    decltype(&::DBG_VALID_RAM) DBG_VALID_RAM = nullptr;
    decltype(&::DBG_READ_ROM) DBG_READ_ROM = nullptr;
    decltype(&::DBG_READ_EEPROM) DBG_READ_EEPROM = nullptr;
    decltype(&::DBG_WRITE_RAM) DBG_WRITE_RAM = nullptr;
    decltype(&::DBG_WRITE_ROM) DBG_WRITE_ROM = nullptr;
    decltype(&::DBG_WRITE_EEPROM) DBG_WRITE_EEPROM = nullptr;
    decltype(&::DBG_READ_STACK) DBG_READ_STACK = nullptr;
    decltype(&::DBG_LAUNCH_CONFIGURATION) DBG_LAUNCH_CONFIGURATION = nullptr;
    decltype(&::DBG_STARTLOG) DBG_STARTLOG = nullptr;
    decltype(&::DBG_FINISHLOG) DBG_FINISHLOG = nullptr;
    decltype(&::DBG_SET_DIRECTORY) DBG_SET_DIRECTORY = nullptr;
    decltype(&::DBG_LOCK) DBG_LOCK = nullptr;
    decltype(&::DBG_GET_VERIFICATION_RESULTS) DBG_GET_VERIFICATION_RESULTS = nullptr;
    decltype(&::DBG_FORCE_CHIP) DBG_FORCE_CHIP = nullptr;
    decltype(&::DBG_SET_WARNING_CALLBACK) DBG_SET_WARNING_CALLBACK = nullptr;
    decltype(&::DBG_SET_ERASE_MODE) DBG_SET_ERASE_MODE = nullptr;
    decltype(&::DBG_READ_VDD) DBG_READ_VDD = nullptr;
    decltype(&::DBG_GET_SUPPORTED_TARGETS) DBG_GET_SUPPORTED_TARGETS = nullptr;
    decltype(&::DBG_SET_BREAK_MODE) DBG_SET_BREAK_MODE = nullptr;
    decltype(&::DBG_GET_CLOCK_SPEED) DBG_GET_CLOCK_SPEED = nullptr;
    decltype(&::DBG_WRITE_HSTACK) DBG_WRITE_HSTACK = nullptr;
    decltype(&::DBG_TAVRO_SET_TARGET) DBG_TAVRO_SET_TARGET = nullptr;
    decltype(&::DBG_TAVRO_DEACTIVATE) DBG_TAVRO_DEACTIVATE = nullptr;
    decltype(&::DBG_SET18FJCHIP) DBG_SET18FJCHIP = nullptr;
    decltype(&::DBG_GET_DEVICE_ID) DBG_GET_DEVICE_ID = nullptr;
    decltype(&::DBG_SET_PROGRAMMING_VOLTAGE) DBG_SET_PROGRAMMING_VOLTAGE = nullptr;
    decltype(&::DBG_SET_TARGET_ERROR_CALLBACK) DBG_SET_TARGET_ERROR_CALLBACK = nullptr;
    decltype(&::DBG_SET_RAM_BREAK) DBG_SET_RAM_BREAK = nullptr;
    decltype(&::DBG_CLEAR_RAM_BREAK) DBG_CLEAR_RAM_BREAK = nullptr;
    decltype(&::DBG_GET_DEVICE_INFO) DBG_GET_DEVICE_INFO = nullptr;
    // Not one of the driver's own exports: how the host hands the driver its message pump.
    decltype(&::DBG_SET_MESSAGE_PUMP) DBG_SET_MESSAGE_PUMP = nullptr;
};

// The guarded wrappers take the export's arguments in its order, but every error buffer is a
// whole short-string buffer and the wrapper passes 255 as its length; text arguments going
// into the driver are copied into a short-string buffer of the wrapper's own.
class DbgProxy {
public:
    // Loads the library at libraryName (a full path) and binds it; hands the driver pump (may be
    // null) at once. std::runtime_error with the user's message when the file cannot be loaded
    // or an export is missing; the library is freed again then.
    DbgProxy(const std::string &libraryName, TMessagePump pump);
    // Takes the pump away from the driver, then frees the library: its unload waits pump, and
    // nothing of the IDE may run inside it against a proxy that is going.
    ~DbgProxy();
    DbgProxy(const DbgProxy &) = delete;
    DbgProxy &operator=(const DbgProxy &) = delete;

    const std::string &LibraryName() const { return m_libraryName; }
    const DbgEntries &Entries() const { return m_entries; }
    bool UnloadRequested() const { return m_unloadRequested; }
    bool Go2Running() const { return m_go2Running; }
    std::int32_t CallsInProgress() const { return m_callsInProgress; }

    // The first call cancels what is pending and marks the request; true once no guarded call
    // is left on the stack.
    bool RequestUnload();
    void CancelPending();

    void GetName(QvxShortString &Result);
    bool GetOptions(std::uint8_t *Rows, std::int32_t *Count);
    bool EstablishCommunication1(std::string_view SettingsFile, QvxShortString &ErrBuf);
    // Progress may be null. The driver gets the relay in its place.
    bool DownloadToTarget(std::string_view FileName, std::uint8_t *DebugMode,
                          TDownloadProgressCallback Progress, QvxShortString &ErrBuf);
    bool Reset(QvxShortString &ErrBuf);
    bool ReadRevision(std::uint8_t *Revision, QvxShortString &ErrBuf);
    bool GetTargetName(QvxShortString &Name, std::uint8_t KeepPower, QvxShortString &ErrBuf);
    bool SetTargetOutput(TTargetOutputProc Callback);
    bool SendTargetInput(std::uint8_t Ch, QvxShortString &ErrBuf);
    bool Go2(std::int32_t *PC, std::uint16_t *W, std::uint8_t *Halted, QvxShortString &ErrBuf,
             std::uint8_t UserStream);
    bool Stop(QvxShortString &ErrBuf);
    bool Step2(std::int32_t *PC, std::uint16_t *W, std::uint8_t Spare, QvxShortString &ErrBuf);
    bool SetBreak1(std::int32_t Address, QvxShortString &ErrBuf, std::uint8_t Kind,
                   std::uint8_t Mode);
    bool ClearBreak1(std::int32_t Address, QvxShortString &ErrBuf, std::uint8_t Mode);
    bool ReadRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer,
                 QvxShortString &ErrBuf);
    bool ValidRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer,
                  QvxShortString &ErrBuf);
    bool ReadEeprom(std::uint8_t UseDebugger, std::uint16_t Address, std::uint16_t Count,
                    std::uint8_t *Buffer, QvxShortString &ErrBuf);
    bool WriteRam(std::uint16_t Address, std::uint16_t Count, const std::uint8_t *Data,
                  QvxShortString &ErrBuf);
    bool WriteRom(std::uint8_t UseDebugger, std::int32_t Address, std::int32_t Count,
                  const std::uint8_t *Data, QvxShortString &ErrBuf);
    bool WriteEeprom(std::uint8_t UseDebugger, std::uint16_t Address, std::uint16_t Count,
                     const std::uint8_t *Data, QvxShortString &ErrBuf);
    bool ReadStack(std::uint16_t *Depth, std::uint8_t *Buffer, QvxShortString &ErrBuf);
    bool LaunchConfiguration(std::string_view Folder, TLaunchSettings *Settings,
                             QvxShortString &ErrBuf);
    bool StartLog(QvxShortString &ErrBuf);
    bool SetDirectory(std::string_view Path);
    bool GetVerificationResults(std::uint8_t *Buffer, std::int32_t BufferSize,
                                std::int32_t *Needed, QvxShortString &ErrText);
    bool ForceChip(std::string_view ChipName, QvxShortString &ErrBuf);
    bool GetClockSpeed(std::uint8_t Measure, double *MHz, QvxShortString &ErrBuf);
    bool TavroSetTarget(std::uint8_t Kind, std::uint16_t Vdd, QvxShortString &ErrBuf);
    bool TavroDeactivate(std::uint8_t Mode, QvxShortString &ErrBuf);
    bool Set18FJChip(std::uint8_t IsJSeries, QvxShortString &ErrBuf);
    bool GetDeviceId(std::uint8_t Families, QvxShortString &Text, QvxShortString &ErrBuf);
    bool SetProgrammingVoltage(std::uint8_t On, QvxShortString &ErrBuf);
    bool SetRamBreak(std::uint16_t Address, std::uint8_t Access, std::uint8_t Value,
                     QvxShortString &ErrBuf, std::uint8_t Slot, std::uint8_t PassCount);
    bool ClearRamBreak(std::uint16_t Address, QvxShortString &ErrBuf, std::uint8_t Mode);
    // The USB driver only: false without calling anything when the export is not bound.
    bool GetDeviceInfo(std::uint32_t *Count, TUsbDeviceInfo *Devices);

private:
    void bindEntries(TMessagePump pump);
    template <class Function>
    void bind(Function &entry, const char *name);
    void release();

    void EnterCall();
    void LeaveCall();
    // EnterCall, the export with these arguments, LeaveCall, the export's result.
    template <class Function, class... Args>
    bool guarded(Function entry, Args... args);

    std::string m_libraryName;
    DynamicLibrary m_library;
    bool m_unloadRequested = false;
    bool m_go2Running = false;
    std::int32_t m_callsInProgress = 0;
    DbgEntries m_entries;
};

} // namespace qvx
