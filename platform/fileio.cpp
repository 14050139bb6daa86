#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filehandle.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

Error systemError(const std::string &fileName)
{
    return Error(fileName + ": " + std::strerror(errno));
}

bool writeAll(int fd, std::string_view bytes)
{
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return true;
}

// Written, on the disk when asked, and closed: the first failure shows.
bool finish(Fd &fd, std::string_view bytes, FileSync sync)
{
    return writeAll(fd.get(), bytes) && (sync == FileSync::No || ::fsync(fd.get()) == 0) &&
           fd.close();
}

// Removes a temporary file unless it was put in place.
class TempFile {
public:
    explicit TempFile(std::string path) : m_path(std::move(path)) {}
    ~TempFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const std::string &path() const { return m_path; }
    void keep() { m_path.clear(); }

private:
    std::string m_path;
};

void createFile(const std::string &path, std::string_view bytes, unsigned mode, FileSync sync)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0)
        throw IoError::fromErrno(path);
    if (!finish(fd, bytes, sync)) {
        const IoError error = IoError::fromErrno(path);
        ::unlink(path.c_str());
        throw error;
    }
}

// Writes the bytes to a new file beside target and renames it over target, with target's mode
// and owner. False when that cannot be done here (the caller rewrites in place instead).
bool replaceByRename(const std::string &name, const std::string &target, const struct stat &old,
                     std::string_view bytes, FileSync sync)
{
    const std::size_t slash = target.rfind('/');
    std::string pattern = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    TempFile temp(pattern);
    struct stat made;
    if (::fstat(fd.get(), &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return false;
    if (!finish(fd, bytes, sync))
        throw IoError::fromErrno(name);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return false; // e.g. a sticky folder with another's file
    temp.keep();
    return true;
}

void rewriteInPlace(const std::string &name, const std::string &target, off_t oldSize,
                    std::string_view bytes, FileSync sync)
{
    Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw IoError::fromErrno(name);
    const off_t newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        // Reserve the space first so that a full disk fails before a byte is overwritten.
        const int failed = ::posix_fallocate(fd.get(), oldSize, newSize - oldSize);
        if (failed != 0 && failed != EOPNOTSUPP && failed != EINVAL) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), oldSize);
            throw IoError(name, std::strerror(failed));
        }
    }
    if (!writeAll(fd.get(), bytes) || ::ftruncate(fd.get(), newSize) != 0 ||
        (sync == FileSync::Yes && ::fsync(fd.get()) != 0) || !fd.close())
        throw IoError::fromErrno(name);
}

// The file opened for reading; with regularOnly, refused unless it is a regular file. The
// open does not wait for a fifo's writer.
Result<FilePtr> openForReading(const std::string &fileName, bool regularOnly)
{
    if (!regularOnly) {
        FilePtr file(std::fopen(fileName.c_str(), "rb"));
        if (!file)
            return systemError(fileName);
        return file;
    }
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return systemError(fileName);
    struct stat info{};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return Error(fileName + ": not a regular file");
    }
    FilePtr file(::fdopen(descriptor, "rb"));
    if (!file) {
        ::close(descriptor);
        return systemError(fileName);
    }
    return file;
}

} // namespace

Result<std::string> readFileBytes(const std::string &fileName, const ReadLimits &limits)
{
    Result<FilePtr> file = openForReading(fileName, limits.regularOnly);
    if (!file)
        return file.error();
    std::string bytes;
    // A regular file's size is known: one allocation of that size, no spare capacity.
    struct stat info{};
    if (::fstat(::fileno(file->get()), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= limits.maxBytes)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file->get());
        if (got > limits.maxBytes - bytes.size())
            return Error(fileName + ": larger than " + std::to_string(limits.maxBytes) + " bytes");
        bytes.append(buffer, got);
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(file->get()))
        return systemError(fileName);
    return bytes;
}

void replaceFileContent(const std::string &fileName, std::string_view bytes, unsigned newFileMode,
                        FileSync sync)
{
    struct stat old;
    if (::stat(fileName.c_str(), &old) != 0) {
        if (errno != ENOENT)
            throw IoError::fromErrno(fileName);
        createFile(fileName, bytes, newFileMode, sync);
        return;
    }
    if (!S_ISREG(old.st_mode))
        throw IoError(fileName, "not a regular file");
    // A file we may not write is not replaced behind its back, though its folder would let us.
    if (::access(fileName.c_str(), W_OK) != 0)
        throw IoError::fromErrno(fileName);
    std::string target = fileName; // through symbolic links, so that they stay links
    if (char *real = ::realpath(fileName.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    if (old.st_nlink == 1 && replaceByRename(fileName, target, old, bytes, sync))
        return;
    rewriteInPlace(fileName, target, old.st_size, bytes, sync);
}

Result<void> writeFileBytes(const std::string &fileName, std::string_view bytes)
{
    try {
        replaceFileContent(fileName, bytes, 0666, FileSync::Yes);
    } catch (const IoError &error) {
        return Error(error.what());
    }
    return {};
}

} // namespace qvx
