// The communication log: a readable trace of the link traffic in a text file beside the host
// program. The link layer hands it every byte string it sends and receives and a few error
// lines; it decodes each into named lines. While it is not started every call does nothing, so
// callers log unconditionally. Each piece reaches the file at once.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "driver/runtime/bytestring.h"
#include "platform/clock.h"

namespace qvx {

// The log's file names: the USB build's and the serial build's.
inline constexpr std::string_view kUsbLogFileName = "icdVlog.txt";
inline constexpr std::string_view kSerialLogFileName = "icdjlog.txt";

class TDebugLog {
public:
    // The date and time in the header and footer.
    using DateTimeText = std::function<std::string()>;

    TDebugLog();
    // Finishes an active log; a write error is dropped here (nothing may escape a destructor).
    virtual ~TDebugLog();
    TDebugLog(const TDebugLog &) = delete;
    TDebugLog &operator=(const TDebugLog &) = delete;

    bool Active() const { return m_file != nullptr; }
    // The driver clock's time when the log started.
    Milliseconds StartTime() const { return m_startTime; }

    // Finishes a running log, creates the file anew in the host's folder and writes the
    // header. IoError when the file cannot be created; the log then stays inactive.
    void Start();
    // Writes the footer and closes the file when active; inactive afterwards in every case.
    void Finish();

    // One entry each; nothing when inactive or given nothing. IoError on a write error.
    virtual void LogText(std::string_view text);
    virtual void LogUnitPacket(const ByteString &bytes);
    virtual void LogPcPacket(const ByteString &bytes);

    // The file's name within the host's folder (the build variant sets it).
    void SetFileName(std::string_view name) { m_fileName = name; }
    const std::string &FileName() const { return m_fileName; }
    // The full path Start creates.
    std::string FilePath() const;
    // Replaces the source of the header's and footer's date and time (tests fix it).
    void SetDateTimeText(DateTimeText source);
    // Replaces the clock of the entries' elapsed times (nullptr: the driver's clock). The
    // caller keeps it alive while it is set.
    void SetClock(Clock *clock) { m_clock = clock; }

private:
    void entry(std::string_view body);
    void write(std::string_view piece);
    void closeFile();
    Milliseconds elapsedNow() const;

    std::string m_fileName{kUsbLogFileName};
    std::string m_path;
    std::FILE *m_file = nullptr;
    Milliseconds m_startTime{0};
    DateTimeText m_dateTimeText;
    Clock *m_clock = nullptr;
};

// The system's default short date and long time of the driver clock's now, under the process's
// locale.
std::string localDateTimeText();

// The running driver's log: the one set with SetDebugLog, or the driver's own.
TDebugLog &DebugLog();
// Makes log the driver's log (nullptr: the driver's own again). The caller keeps it alive
// while it is set.
void SetDebugLog(TDebugLog *log);

} // namespace qvx
