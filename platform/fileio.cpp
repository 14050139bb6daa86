#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Result<void> writeFileBytes(const std::string &fileName, std::string_view bytes)
{
    FilePtr file(std::fopen(fileName.c_str(), "wb"));
    if (!file)
        return systemError(fileName);
    // An empty view may have no data at all, which fwrite must not see.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return systemError(fileName);
    if (std::fclose(file.release()) != 0)
        return systemError(fileName);
    return {};
}

} // namespace qvx
