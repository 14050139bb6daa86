#include "driver/serial/port/comdevices.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qvx {

namespace {

const char *setFolder()
{
    const char *folder = std::getenv(kComDirVariable);
    return folder && *folder ? folder : nullptr;
}

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string ComFolder()
{
    if (const char *folder = setFolder())
        return withSlash(folder);
    std::string config;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = ".config";
    return withSlash(config) + "qvx/com/";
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
        return (target.is_absolute() ? target : entry.parent_path() / target).string();
    }
    if (fs::exists(entry, error))
        return entry.string();
    if (setFolder())
        return std::nullopt;
    return "/dev/ttyS" + std::to_string(number - 1);
}

} // namespace qvx
