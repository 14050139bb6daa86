/*
 * Wraps a debugger driver, loaded at run time as a dynamic library, behind one method per driver
 * entry. Construction loads the library, resolves its entries by name, installs the message pump
 * and then asks the driver for its name. Later calls are bracketed by EnterCall and LeaveCall,
 * which count calls in progress and turn a pending unload request into RequestUnloadException.
 * RequestUnload itself unloads nothing: it cancels waiting work and tells whether the driver is
 * idle, while the library goes when the proxy is destroyed. Download progress passes through a
 * process-wide relay, so a cancel can reach a running download.
 */
#include "ide/debugger/core/dbgproxy.h"

#include <stdexcept>

#include "common/abi/shortstring.h"
#include "common/exportframe.h"
#include "ide/debugger/core/proxylibrary.h"

namespace qvx {

namespace {

// Passed to the driver as the length of each text buffer it fills, names as well as errors, so
// those buffers must be full QvxShortStrings.
constexpr std::int32_t kErrLen = kShortStringMax;

// There is one driver proxy at a time, so the relay's two values are process-wide.
bool g_progressRelayEnabled = false;
// May stay null: the relay then answers 1 to each report, and the download goes on without a
// listener.
TDownloadProgressCallback g_progressRelayTarget = nullptr;

// Handed to the driver in place of the caller's progress callback, so that an unload request
// stops a download at its next report.
std::uint8_t DownloadProgressRelay(std::int32_t Percent, std::int32_t CanCancel,
                                   const std::uint8_t *Text)
{
    // The driver calls this from its own code, so the body runs inside exportFrame, with 0, the
    // answer that stops a download, as the fallback value.
    return exportFrame("DownloadProgressRelay", std::uint8_t(0), [&]() -> std::uint8_t {
        QvxShortString copy;
        WriteShortString(copy, ReadShortString(Text));
        // This test comes before the null target test, so a cancel also stops a download that was
        // started without a progress callback.
        if (!g_progressRelayEnabled)
            return 0;
        if (!g_progressRelayTarget)
            return 1;
        // The target's answer is reduced to 0 or 1, and it gets the local copy of the text rather
        // than the driver's own buffer.
        return g_progressRelayTarget(Percent, CanCancel, copy) ? 1 : 0;
    });
}

// A text going into the driver, in a short-string buffer of the caller's frame.
struct ShortStringCopy {
    // Keep the object in a named local of the calling method: the driver receives a pointer into
    // this buffer, which has to live until the driver returns.
    explicit ShortStringCopy(std::string_view text) { WriteShortString(buffer, text); }
    QvxShortString buffer;
};

} // namespace

// Either yields a proxy with its required entries bound or throws std::runtime_error; there is no
// half-loaded state for a caller to test for.
DbgProxy::DbgProxy(const std::string &libraryName, TMessagePump pump)
    : m_libraryName(libraryName)
{
    std::optional<DynamicLibrary> loaded = loadProxyLibrary(libraryName);
    if (!loaded)
        throw std::runtime_error("Couldn't load the debugging library. " +
                                 fileInQuotes(libraryName) + " couldn't be found.");
    // The library has to be in the member before binding starts, because bind looks names up
    // through m_library and release unloads it from there.
    m_library = std::move(*loaded);
    try {
        bindEntries(pump);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the pump and the library are
        // let go here before the error travels on.
        release();
        throw;
    }
}

DbgProxy::~DbgProxy()
{
    release();
}

// The order matters. The pump is taken back while the driver's code is still loaded, then the
// entry pointers are cleared, and the library goes last, so no pointer into unloaded code is left
// in m_entries. After a failed bindEntries the pump entry may still be null, hence the test.
void DbgProxy::release()
{
    if (m_entries.DBG_SET_MESSAGE_PUMP)
        m_entries.DBG_SET_MESSAGE_PUMP(nullptr);
    m_entries = DbgEntries{};
    m_library.unload();
}

// Resolves one entry into its typed pointer. A missing name throws, which makes each entry bound
// this way mandatory: a driver lacking just one is rejected as a whole.
template <class Function>
void DbgProxy::bind(Function &entry, const char *name)
{
    entry = m_library.function<Function>(name);
    if (!entry)
        throw std::runtime_error(fileInQuotes(m_libraryName) +
                                 " doesn't seem to be a valid QVX debugging library. "
                                 "The function " +
                                 name + " couldn't be found");
}

// The names are the driver's exported symbols and must match it letter for letter, odd spellings
// such as DBG_IS_PORT_AVALIBLE included. The pump is bound last of the common entries, so a
// failure before it leaves release with no pump to remove.
void DbgProxy::bindEntries(TMessagePump pump)
{
    DbgEntries &e = m_entries;
    bind(e.DBG_NAME, "DBG_NAME");
    bind(e.DBG_DLL_VERSION, "DBG_DLL_VERSION");
    bind(e.DBG_GET_OPTIONS, "DBG_GET_OPTIONS");
    bind(e.DBG_ESTABLISH_COMMUNICATION, "DBG_ESTABLISH_COMMUNICATION");
    bind(e.DBG_ESTABLISH_COMMUNICATION1, "DBG_ESTABLISH_COMMUNICATION1");
    bind(e.DBG_DOWNLOAD_TO_TARGET, "DBG_DOWNLOAD_TO_TARGET");
    bind(e.DBG_RESET, "DBG_RESET");
    bind(e.DBG_UPDATE_FIRMWARE, "DBG_UPDATE_FIRMWARE");
    bind(e.DBG_TEST_TARGET, "DBG_TEST_TARGET");
    bind(e.DBG_TEST_ICD, "DBG_TEST_ICD");
    bind(e.DBG_TEST_PRODUCTION, "DBG_TEST_PRODUCTION");
    bind(e.DBG_IS_PORT_AVALIBLE, "DBG_IS_PORT_AVALIBLE");
    bind(e.DBG_TEST_COMM, "DBG_TEST_COMM");
    bind(e.DBG_READ_REVISION, "DBG_READ_REVISION");
    bind(e.DBG_WRITE_REVISION, "DBG_WRITE_REVISION");
    bind(e.DBG_HALT, "DBG_HALT");
    bind(e.DBG_RUN, "DBG_RUN");
    bind(e.DBG_GET_TARGET_NAME, "DBG_GET_TARGET_NAME");
    bind(e.DBG_SET_TARGET_OUTPUT, "DBG_SET_TARGET_OUTPUT");
    bind(e.DBG_SEND_TARGET_INPUT, "DBG_SEND_TARGET_INPUT");
    bind(e.DBG_GO, "DBG_GO");
    bind(e.DBG_GO1, "DBG_GO1");
    bind(e.DBG_GO2, "DBG_GO2");
    bind(e.DBG_STOP, "DBG_STOP");
    bind(e.DBG_STEP, "DBG_STEP");
    bind(e.DBG_STEP2, "DBG_STEP2");
    bind(e.DBG_SET_BREAK1, "DBG_SET_BREAK1");
    bind(e.DBG_CLEAR_BREAK1, "DBG_CLEAR_BREAK1");
    bind(e.DBG_READ_RAM, "DBG_READ_RAM");
    bind(e.DBG_VALID_RAM, "DBG_VALID_RAM");
    bind(e.DBG_READ_ROM, "DBG_READ_ROM");
    bind(e.DBG_READ_EEPROM, "DBG_READ_EEPROM");
    bind(e.DBG_WRITE_RAM, "DBG_WRITE_RAM");
    bind(e.DBG_WRITE_ROM, "DBG_WRITE_ROM");
    bind(e.DBG_WRITE_EEPROM, "DBG_WRITE_EEPROM");
    bind(e.DBG_READ_STACK, "DBG_READ_STACK");
    bind(e.DBG_LAUNCH_CONFIGURATION, "DBG_LAUNCH_CONFIGURATION");
    bind(e.DBG_STARTLOG, "DBG_STARTLOG");
    bind(e.DBG_FINISHLOG, "DBG_FINISHLOG");
    bind(e.DBG_SET_DIRECTORY, "DBG_SET_DIRECTORY");
    bind(e.DBG_LOCK, "DBG_LOCK");
    bind(e.DBG_GET_VERIFICATION_RESULTS, "DBG_GET_VERIFICATION_RESULTS");
    bind(e.DBG_FORCE_CHIP, "DBG_FORCE_CHIP");
    bind(e.DBG_SET_WARNING_CALLBACK, "DBG_SET_WARNING_CALLBACK");
    bind(e.DBG_SET_ERASE_MODE, "DBG_SET_ERASE_MODE");
    bind(e.DBG_READ_VDD, "DBG_READ_VDD");
    bind(e.DBG_GET_SUPPORTED_TARGETS, "DBG_GET_SUPPORTED_TARGETS");
    bind(e.DBG_SET_BREAK_MODE, "DBG_SET_BREAK_MODE");
    bind(e.DBG_GET_CLOCK_SPEED, "DBG_GET_CLOCK_SPEED");
    bind(e.DBG_WRITE_HSTACK, "DBG_WRITE_HSTACK");
    bind(e.DBG_TAVRO_SET_TARGET, "DBG_TAVRO_SET_TARGET");
    bind(e.DBG_TAVRO_DEACTIVATE, "DBG_TAVRO_DEACTIVATE");
    bind(e.DBG_SET18FJCHIP, "DBG_SET18FJCHIP");
    bind(e.DBG_GET_DEVICE_ID, "DBG_GET_DEVICE_ID");
    bind(e.DBG_SET_PROGRAMMING_VOLTAGE, "DBG_SET_PROGRAMMING_VOLTAGE");
    bind(e.DBG_SET_TARGET_ERROR_CALLBACK, "DBG_SET_TARGET_ERROR_CALLBACK");
    bind(e.DBG_SET_RAM_BREAK, "DBG_SET_RAM_BREAK");
    bind(e.DBG_CLEAR_RAM_BREAK, "DBG_CLEAR_RAM_BREAK");

    // Before the first call that may wait.
    bind(e.DBG_SET_MESSAGE_PUMP, "DBG_SET_MESSAGE_PUMP");
    e.DBG_SET_MESSAGE_PUMP(pump);

    QvxShortString name;
    GetName(name);
    // This entry is required from the driver with this name and not looked up for others, where
    // the pointer stays null and GetDeviceInfo returns false.
    if (ReadShortString(name) == "ZOR-EDI")
        bind(e.DBG_GET_DEVICE_INFO, "DBG_GET_DEVICE_INFO");
}

// The request is tested before the count goes up, so a refused call leaves m_callsInProgress
// unchanged and needs no LeaveCall.
void DbgProxy::EnterCall()
{
    if (m_unloadRequested)
        throw RequestUnloadException();
    ++m_callsInProgress;
}

void DbgProxy::LeaveCall()
{
    // The count drops before the throw, so the call is already off the books when the exception
    // leaves. With one call running and an unload requested, it goes from 1 to 0 and a later
    // RequestUnload returns true.
    --m_callsInProgress;
    if (m_unloadRequested)
        throw RequestUnloadException();
}

// Runs one driver entry as a counted call and maps its nonzero answer to true. If an unload was
// requested while the driver was working, LeaveCall throws and the result is lost, so callers must
// expect RequestUnloadException even after the driver has done its work.
template <class Function, class... Args>
bool DbgProxy::guarded(Function entry, Args... args)
{
    EnterCall();
    const bool result = entry(args...) != 0;
    LeaveCall();
    return result;
}

// Can be called repeatedly; the cancel happens on the first request. False means a call is still
// inside the driver and the proxy must not be destroyed yet. If Go2 is running, the count is 1,
// rises to 2 during Stop and returns to 1, so the answer is false until Go2 has left.
bool DbgProxy::RequestUnload()
{
    if (!m_unloadRequested) {
        // Cancelling must precede setting the flag: CancelPending may call Stop, and with the flag
        // set EnterCall would throw before the driver heard of it.
        CancelPending();
        m_unloadRequested = true;
    }
    return m_callsInProgress == 0;
}

// A download ends at its next progress report, when the relay answers 0; a running Go2 is ended by
// Stop, whose error text is dropped.
void DbgProxy::CancelPending()
{
    g_progressRelayEnabled = false;
    if (m_go2Running) {
        QvxShortString error{};
        Stop(error);
        m_go2Running = false;
    }
}

// Written out instead of using guarded because the driver's answer is the text, not a success
// value. No length goes along, so Result must be a full short string.
void DbgProxy::GetName(QvxShortString &Result)
{
    EnterCall();
    m_entries.DBG_NAME(Result);
    LeaveCall();
}

bool DbgProxy::GetOptions(std::uint8_t *Rows, std::int32_t *Count)
{
    return guarded(m_entries.DBG_GET_OPTIONS, Rows, Count);
}

bool DbgProxy::EstablishCommunication1(std::string_view SettingsFile, QvxShortString &ErrBuf)
{
    ShortStringCopy file(SettingsFile);
    return guarded(m_entries.DBG_ESTABLISH_COMMUNICATION1, file.buffer, ErrBuf, kErrLen);
}

bool DbgProxy::DownloadToTarget(std::string_view FileName, std::uint8_t *DebugMode,
                                TDownloadProgressCallback Progress, QvxShortString &ErrBuf)
{
    ShortStringCopy file(FileName);
    // Enabling the relay for each download undoes an earlier CancelPending; both values must be
    // set before the driver can make its first report.
    g_progressRelayEnabled = true;
    g_progressRelayTarget = Progress;
    return guarded(m_entries.DBG_DOWNLOAD_TO_TARGET, file.buffer, DebugMode,
                   &DownloadProgressRelay, ErrBuf, kErrLen);
}

bool DbgProxy::Reset(QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_RESET, ErrBuf, kErrLen);
}

bool DbgProxy::ReadRevision(std::uint8_t *Revision, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_READ_REVISION, Revision, ErrBuf, kErrLen);
}

bool DbgProxy::GetTargetName(QvxShortString &Name, std::uint8_t KeepPower, QvxShortString &ErrBuf)
{
    // The first kErrLen is the length of Name, the second that of ErrBuf.
    return guarded(m_entries.DBG_GET_TARGET_NAME, Name, kErrLen, KeepPower, ErrBuf, kErrLen);
}

bool DbgProxy::SetTargetOutput(TTargetOutputProc Callback)
{
    // The callback goes to the driver directly, without a relay, so CancelPending does not silence
    // it.
    return guarded(m_entries.DBG_SET_TARGET_OUTPUT, Callback);
}

bool DbgProxy::SendTargetInput(std::uint8_t Ch, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_SEND_TARGET_INPUT, Ch, ErrBuf, kErrLen);
}

bool DbgProxy::Go2(std::int32_t *PC, std::uint16_t *W, std::uint8_t *Halted,
                   QvxShortString &ErrBuf, std::uint8_t UserStream)
{
    EnterCall();
    // The flag is raised after EnterCall, so a refused call never marks Go2 as running, and
    // lowered before LeaveCall, which may throw. In between, CancelPending knows there is
    // something to stop.
    m_go2Running = true;
    const bool result = m_entries.DBG_GO2(PC, W, Halted, ErrBuf, kErrLen, UserStream) != 0;
    m_go2Running = false;
    LeaveCall();
    return result;
}

// May be entered while Go2 is still inside the driver, which is why calls in progress are counted
// rather than flagged.
bool DbgProxy::Stop(QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_STOP, ErrBuf, kErrLen);
}

bool DbgProxy::Step2(std::int32_t *PC, std::uint16_t *W, std::uint8_t Spare,
                     QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_STEP2, PC, W, Spare, ErrBuf, kErrLen);
}

bool DbgProxy::SetBreak1(std::int32_t Address, QvxShortString &ErrBuf, std::uint8_t Kind,
                         std::uint8_t Mode)
{
    // Kind and Mode are both single bytes and follow the error length here, so swapping them would
    // compile without complaint.
    return guarded(m_entries.DBG_SET_BREAK1, Address, ErrBuf, kErrLen, Kind, Mode);
}

bool DbgProxy::ClearBreak1(std::int32_t Address, QvxShortString &ErrBuf, std::uint8_t Mode)
{
    return guarded(m_entries.DBG_CLEAR_BREAK1, Address, ErrBuf, kErrLen, Mode);
}

bool DbgProxy::ReadRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer,
                       QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_READ_RAM, Address, Count, Buffer, ErrBuf, kErrLen);
}

bool DbgProxy::ValidRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer,
                        QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_VALID_RAM, Address, Count, Buffer, ErrBuf, kErrLen);
}

bool DbgProxy::ReadEeprom(std::uint8_t UseDebugger, std::uint16_t Address, std::uint16_t Count,
                          std::uint8_t *Buffer, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_READ_EEPROM, UseDebugger, Address, Count, Buffer, ErrBuf,
                   kErrLen);
}

bool DbgProxy::WriteRam(std::uint16_t Address, std::uint16_t Count, const std::uint8_t *Data,
                        QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_WRITE_RAM, Address, Count, Data, ErrBuf, kErrLen);
}

bool DbgProxy::WriteRom(std::uint8_t UseDebugger, std::int32_t Address, std::int32_t Count,
                        const std::uint8_t *Data, QvxShortString &ErrBuf)
{
    // Address and Count are 32 bits wide here, while the RAM and EEPROM calls take 16-bit ones
    // that end at 65535.
    return guarded(m_entries.DBG_WRITE_ROM, UseDebugger, Address, Count, Data, ErrBuf, kErrLen);
}

bool DbgProxy::WriteEeprom(std::uint8_t UseDebugger, std::uint16_t Address, std::uint16_t Count,
                           const std::uint8_t *Data, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_WRITE_EEPROM, UseDebugger, Address, Count, Data, ErrBuf,
                   kErrLen);
}

bool DbgProxy::ReadStack(std::uint16_t *Depth, std::uint8_t *Buffer, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_READ_STACK, Depth, Buffer, ErrBuf, kErrLen);
}

bool DbgProxy::LaunchConfiguration(std::string_view Folder, TLaunchSettings *Settings,
                                   QvxShortString &ErrBuf)
{
    ShortStringCopy folder(Folder);
    return guarded(m_entries.DBG_LAUNCH_CONFIGURATION, folder.buffer, Settings, ErrBuf, kErrLen);
}

bool DbgProxy::StartLog(QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_STARTLOG, ErrBuf, kErrLen);
}

bool DbgProxy::SetDirectory(std::string_view Path)
{
    ShortStringCopy path(Path);
    // This entry has no error buffer; the returned bool is all a caller learns about a failure.
    return guarded(m_entries.DBG_SET_DIRECTORY, path.buffer);
}

bool DbgProxy::GetVerificationResults(std::uint8_t *Buffer, std::int32_t BufferSize,
                                      std::int32_t *Needed, QvxShortString &ErrText)
{
    // The driver writes its failure into the copy; the caller must still see it.
    ShortStringCopy error(ReadShortString(ErrText));
    const bool result =
        guarded(m_entries.DBG_GET_VERIFICATION_RESULTS, Buffer, BufferSize, Needed, error.buffer);
    // The copy began with the caller's own text, so a driver that writes nothing leaves ErrText as
    // it was. If guarded throws, this line is skipped and ErrText also keeps its old text.
    WriteShortString(ErrText, ReadShortString(error.buffer));
    return result;
}

bool DbgProxy::ForceChip(std::string_view ChipName, QvxShortString &ErrBuf)
{
    ShortStringCopy chip(ChipName);
    return guarded(m_entries.DBG_FORCE_CHIP, chip.buffer, ErrBuf, kErrLen);
}

bool DbgProxy::GetClockSpeed(std::uint8_t Measure, double *MHz, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_GET_CLOCK_SPEED, Measure, MHz, ErrBuf, kErrLen);
}

bool DbgProxy::TavroSetTarget(std::uint8_t Kind, std::uint16_t Vdd, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_TAVRO_SET_TARGET, Kind, Vdd, ErrBuf, kErrLen);
}

bool DbgProxy::TavroDeactivate(std::uint8_t Mode, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_TAVRO_DEACTIVATE, Mode, ErrBuf, kErrLen);
}

bool DbgProxy::Set18FJChip(std::uint8_t IsJSeries, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_SET18FJCHIP, IsJSeries, ErrBuf, kErrLen);
}

bool DbgProxy::GetDeviceId(std::uint8_t Families, QvxShortString &Text, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_GET_DEVICE_ID, Families, Text, kErrLen, ErrBuf, kErrLen);
}

bool DbgProxy::SetProgrammingVoltage(std::uint8_t On, QvxShortString &ErrBuf)
{
    return guarded(m_entries.DBG_SET_PROGRAMMING_VOLTAGE, On, ErrBuf, kErrLen);
}

bool DbgProxy::SetRamBreak(std::uint16_t Address, std::uint8_t Access, std::uint8_t Value,
                           QvxShortString &ErrBuf, std::uint8_t Slot, std::uint8_t PassCount)
{
    // Four byte arguments sit on both sides of the error buffer: Access and Value before it, Slot
    // and PassCount after its length.
    return guarded(m_entries.DBG_SET_RAM_BREAK, Address, Access, Value, ErrBuf, kErrLen, Slot,
                   PassCount);
}

bool DbgProxy::ClearRamBreak(std::uint16_t Address, QvxShortString &ErrBuf, std::uint8_t Mode)
{
    return guarded(m_entries.DBG_CLEAR_RAM_BREAK, Address, ErrBuf, kErrLen, Mode);
}

bool DbgProxy::GetDeviceInfo(std::uint32_t *Count, TUsbDeviceInfo *Devices)
{
    // Without the entry the method returns before EnterCall: Count and Devices stay untouched, and
    // a pending unload request raises no exception here.
    if (!m_entries.DBG_GET_DEVICE_INFO)
        return false;
    return guarded(m_entries.DBG_GET_DEVICE_INFO, Count, Devices);
}

} // namespace qvx
