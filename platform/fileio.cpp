#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

} // namespace

Result<std::string> readFileBytes(const std::string &fileName)
{
    FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return systemError(fileName);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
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
