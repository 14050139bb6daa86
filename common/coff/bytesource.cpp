/*
 * Fetches bytes at explicit offsets, from a descriptor held open for the object's life or from an
 * owned vector. No read position is kept, so reads may come in any order.
 */
#include "common/coff/bytesource.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/inouterror.h"

namespace qvx {

FileByteSource::FileByteSource(const std::string &fileName) : m_fileName(fileName)
{
    // Not blocking: a FIFO given as a debug file must not hang the caller.
    m_fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        throw InOutError::fromErrno(fileName);
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        // Saved before close, which may overwrite errno. The close is needed here because a
        // constructor that throws never runs its destructor.
        const int error = errno;
        ::close(m_fd);
        throw InOutError(fileName, error);
    }
    m_size = status.st_size > 0 ? static_cast<FileOffset>(status.st_size) : 0;
}

FileByteSource::~FileByteSource()
{
    ::close(m_fd);
}

std::size_t FileByteSource::readAt(FileOffset offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        // One pread may deliver less than asked, so the loop goes on until the span is full or a
        // result of 0 marks the end.
        const ssize_t got = ::pread(m_fd, into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw InOutError::fromErrno(m_fileName);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t MemoryByteSource::readAt(FileOffset offset, std::span<std::uint8_t> into) const
{
    if (offset >= m_bytes.size())
        return 0;
    // The check above keeps this subtraction from wrapping. With 10 bytes held, offset 8 and room
    // for 4, the count is 2.
    const std::size_t count = std::min<FileOffset>(into.size(), m_bytes.size() - offset);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    return count;
}

} // namespace qvx
