/*
 * Keeps the communication log as a text file. Start opens it and writes the header, the Log calls
 * append stamped entries, and Finish writes the footer and closes it. The open file pointer
 * doubles as the active flag, so whoever closes the file must also clear the pointer. All text
 * passes through write, which turns a failed write or flush into an IoError.
 */
#include "driver/log/debuglog.h"

#include <cerrno>
#include <ctime>
#include <utility>

#include "driver/log/logdecoder.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

constexpr std::string_view kHeader = "******QVXICD.DLL communication log file******\n";
constexpr std::string_view kCreated = "Log created: ";
constexpr std::string_view kFinished = "Log finished: ";
constexpr std::string_view kFooter = "***************End of log********************\n";
constexpr std::string_view kUnitDevice = "Device: ICD\t";
constexpr std::string_view kPcDevice = "Device: PC\t";

} // namespace

std::string localDateTimeText()
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(driverClock().now());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, "%x %X", &local);
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    return std::string(text, length);
}

TDebugLog::TDebugLog() : m_dateTimeText(localDateTimeText) {}

TDebugLog::~TDebugLog()
{
    try {
        Finish();
    } catch (...) {
        closeFile();
    }
}

std::string TDebugLog::FilePath() const
{
    return ApplicationInfo().HostFolder() + m_fileName;
}

void TDebugLog::SetDateTimeText(DateTimeText source)
{
    // An empty std::function would throw when called, so it is replaced by the default source.
    m_dateTimeText = source ? std::move(source) : DateTimeText(localDateTimeText);
}

void TDebugLog::Start()
{
    Finish();
    const std::string path = FilePath();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw IoError::fromErrno(path);
    m_file = file;
    m_path = path;
    // Set before any entry is written, because entry subtracts it from the current time.
    m_startTime = elapsedNow();
    write(kHeader);
    write(std::string(kCreated) + m_dateTimeText() + "\n\n\n");
}

void TDebugLog::Finish()
{
    if (!Active())
        return;
    // Closes the file if writing the footer throws. After a normal fclose the pointer is already
    // null and this does nothing.
    struct Closing {
        TDebugLog &log;
        ~Closing() { log.closeFile(); }
    } closing{*this};
    write("\n\n" + std::string(kFinished) + m_dateTimeText() + "\n");
    write(kFooter);
    // The pointer is cleared before the result is tested, so a failed fclose cannot lead to a
    // second one on the same file.
    if (std::fclose(std::exchange(m_file, nullptr)) != 0)
        throw IoError::fromErrno(m_path);
}

Milliseconds TDebugLog::elapsedNow() const
{
    return (m_clock ? *m_clock : driverClock()).monotonic();
}

void TDebugLog::closeFile()
{
    if (m_file)
        std::fclose(std::exchange(m_file, nullptr));
}

void TDebugLog::write(std::string_view piece)
{
    // The flush belongs to the test because fwrite may only fill the buffer, and a full disk then
    // shows up in fflush.
    if (std::fwrite(piece.data(), 1, piece.size(), m_file) != piece.size() ||
        std::fflush(m_file) != 0)
        throw IoError::fromErrno(m_path);
}

void TDebugLog::entry(std::string_view body)
{
    write(LogTimeStamp(elapsedNow() - m_startTime) + std::string(body) + "\n");
}

void TDebugLog::LogText(std::string_view text)
{
    if (Active() && !text.empty())
        entry(text);
}

void TDebugLog::LogUnitPacket(const ByteString &bytes)
{
    if (Active() && !bytes.empty())
        entry(std::string(kUnitDevice) + DecodeUnitBytes(bytes));
}

void TDebugLog::LogPcPacket(const ByteString &bytes)
{
    if (Active() && !bytes.empty())
        entry(std::string(kPcDevice) + DecodePcBytes(bytes));
}

TDebugLog &DebugLog()
{
    DriverContext &driver = driverContext();
    return driver.debugLog ? *driver.debugLog : driver.CommunicationLog();
}

void SetDebugLog(TDebugLog *log)
{
    driverContext().debugLog = log;
}

} // namespace qvx
