// An open device-database file: 4096-byte records read in order or from a chosen record. The
// number of records is the file size divided by 4096; a trailing partial record is ignored.
#pragma once

#include <optional>
#include <string>

#include "common/devicerecord.h"

namespace qvx {

class DeviceDatabaseFile {
public:
    // Opens the file for reading only; a missing file, a folder or one that does not open
    // raises qvx::IoError with the file name and the system's reason.
    explicit DeviceDatabaseFile(const std::string &fileName);
    // The same, but none where the constructor would raise.
    static std::optional<DeviceDatabaseFile> openIfPresent(const std::string &fileName);

    DeviceDatabaseFile(DeviceDatabaseFile &&other) noexcept;
    DeviceDatabaseFile &operator=(DeviceDatabaseFile &&other) noexcept;
    DeviceDatabaseFile(const DeviceDatabaseFile &) = delete;
    DeviceDatabaseFile &operator=(const DeviceDatabaseFile &) = delete;
    ~DeviceDatabaseFile();

    const std::string &fileName() const { return m_fileName; }
    RecordNumber recordCount() const { return m_recordCount; }
    // The record the next read takes.
    RecordNumber position() const { return m_position; }
    bool atEnd() const { return m_position >= m_recordCount; }
    void seek(RecordNumber record) { m_position = record; }

    // Reads the record at the position and moves past it; raises qvx::IoError on a read
    // error or at the end of the file.
    void read(DeviceRecord &record);

private:
    DeviceDatabaseFile() = default;
    bool tryOpen(const std::string &fileName, std::string &reason);

    std::string m_fileName;
    int m_fd = -1;
    RecordNumber m_recordCount = 0;
    RecordNumber m_position = 0;
};

} // namespace qvx
