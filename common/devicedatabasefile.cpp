/*
 * Opens a device database read-only and reads fixed-size records from it by number. Both ways of
 * opening go through tryOpen(), which either leaves a valid descriptor and record count or cleans
 * up and gives a reason. The object owns the descriptor, with -1 meaning none, and moves hand it
 * over. read() computes the place from its own position instead of using the descriptor's file
 * offset.
 */
#include "common/devicedatabasefile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ioerror.h"

namespace qvx {

DeviceDatabaseFile::DeviceDatabaseFile(const std::string &fileName)
{
    std::string reason;
    // A throwing constructor does not run the destructor, so tryOpen() must have closed the
    // descriptor itself on failure.
    if (!tryOpen(fileName, reason))
        throw IoError(fileName, reason);
}

std::optional<DeviceDatabaseFile> DeviceDatabaseFile::openIfPresent(const std::string &fileName)
{
    DeviceDatabaseFile file;
    std::string reason;
    if (!file.tryOpen(fileName, reason))
        return std::nullopt;
    return file;
}

bool DeviceDatabaseFile::tryOpen(const std::string &fileName, std::string &reason)
{
    m_fileName = fileName;
    m_fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Zeroed so that after a failed fstat() the mode is not a folder's and the reason comes from
    // errno.
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // open() accepts a folder for reading, so it is refused here. The reason is taken before
        // close(), which may change errno.
        reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        ::close(m_fd);
        // Keeps the destructor from closing the same descriptor a second time.
        m_fd = -1;
        return false;
    }
    // Integer division: a file of 10000 bytes has 2 records.
    m_recordCount = static_cast<RecordNumber>(status.st_size / kDeviceRecordSize);
    return true;
}

DeviceDatabaseFile::DeviceDatabaseFile(DeviceDatabaseFile &&other) noexcept
    : m_fileName(std::move(other.m_fileName)), m_fd(std::exchange(other.m_fd, -1)),
      m_recordCount(other.m_recordCount), m_position(other.m_position)
{
}

DeviceDatabaseFile &DeviceDatabaseFile::operator=(DeviceDatabaseFile &&other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fileName = std::move(other.m_fileName);
        m_fd = std::exchange(other.m_fd, -1);
        m_recordCount = other.m_recordCount;
        m_position = other.m_position;
    }
    return *this;
}

DeviceDatabaseFile::~DeviceDatabaseFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DeviceDatabaseFile::read(DeviceRecord &record)
{
    if (atEnd())
        throw IoError(m_fileName, "read beyond end of file at record " + std::to_string(m_position));
    auto target = record.bytes();
    // Record 3 starts at byte 12288. The product is formed in off_t because it outgrows 32 bits
    // from record 1048576 on.
    const off_t start = static_cast<off_t>(m_position) * static_cast<off_t>(kDeviceRecordSize);
    std::size_t done = 0;
    // pread() may deliver fewer bytes than asked, so it is repeated from where it stopped; an
    // interrupted call is simply retried.
    while (done < target.size()) {
        const ssize_t got = ::pread(m_fd, target.data() + done, target.size() - done,
                                    start + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw IoError::fromErrno(m_fileName);
        if (got == 0) // the file shrank after it was opened
            throw IoError(m_fileName, "read beyond end of file at record " +
                                          std::to_string(m_position));
        done += static_cast<std::size_t>(got);
    }
    // Reached only with a complete record. After an exception the position is unchanged, but the
    // caller's record may be partly overwritten.
    ++m_position;
}

} // namespace qvx
