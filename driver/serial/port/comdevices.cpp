/*
 * Turns a COM port number into a device path by reading the environment and the file system afresh
 * on each call, with nothing cached between calls.
 */
#include "driver/serial/port/comdevices.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace qvx {

namespace {

const char *setFolder()
{
    const char *folder = std::getenv(kComDirVariable);
    return folder && *folder ? folder : nullptr;
}

} // namespace

std::string ComFolder()
{
    if (const char *folder = setFolder())
        return withTrailingSlash(folder);
    return configFolder() + "qvx/com/";
}

std::optional<std::string> ComDevicePath(std::int32_t number)
{
    if (number < 1)
        return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path entry = ComFolder() + "COM" + std::to_string(number);
    std::error_code error;
    if (fs::is_symlink(entry, error)) {
        // A relative link is read from the folder it sits in, as the system resolves it.
        const fs::path target = fs::read_symlink(entry, error);
        if (error)
            return std::nullopt;
        // The target is not checked for existence, so a dangling link still yields a path.
        return (target.is_absolute() ? target : entry.parent_path() / target).string();
    }
    if (fs::exists(entry, error))
        return entry.string();
    if (setFolder())
        return std::nullopt;
    // COM numbers start at 1 and ttyS numbers at 0: COM3 gives /dev/ttyS2, whether or not that
    // device exists.
    return "/dev/ttyS" + std::to_string(number - 1);
}

} // namespace qvx
