/*
 * Chooses and checks the folder in which running copies meet, and writes and reads the socket
 * names inside it. PrepareInstanceFolder picks the path with InstanceFolderFor and returns it only
 * after PreparePrivateFolder has accepted it; ListInstanceSockets is meant for a folder that
 * passed this step. InstanceSocketName and ParseInstanceSocketName must agree on one format, or
 * copies no longer find each other.
 */
#include "ide/shell/core/instancefolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace qvx {

namespace {

// InstanceSocketName spells this prefix out again in its format string; change both together.
constexpr std::string_view kSocketPrefix = "zdw-";

template <class Number>
std::optional<Number> readNumber(std::string_view digits)
{
    Number value{};
    if (digits.empty())
        return std::nullopt;
    // The whole text must be the number: "12x" stops early and an overflowing value sets error,
    // and both give nullopt.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string InstanceFolderFor(const std::string &runtimeDir, const std::string &tempFolder,
                              uid_t user)
{
    if (hasDrivePart(runtimeDir) && std::filesystem::is_directory(runtimeDir))
        return withTrailingSlash(runtimeDir) + "qvx/";
    // The temporary folder is shared between users, so the user id keeps their folders apart: user
    // 1000 gets "qvx-1000/".
    return withTrailingSlash(tempFolder) + "qvx-" + std::to_string(user) + "/";
}

Result<void> PreparePrivateFolder(const std::string &folder, uid_t user)
{
    // With a trailing slash lstat would follow a link to its target, and the link would pass as a
    // folder.
    const std::string path = withoutTrailingSlash(folder);
    // A folder that already exists is accepted for now; the checks below decide whether it may be
    // used. Its mode is not changed.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Error(path + ": cannot be made: " + std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return Error(path + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return Error(path + ": is not a folder");
    if (info.st_uid != user)
        return Error(path + ": belongs to user " + std::to_string(info.st_uid));
    // Mode 0755 leaves 055 under this mask and is refused as "mode 755"; 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
        return Error(path + ": others may enter it (mode " + mode + ")");
    }
    return {};
}

Result<std::string> PrepareInstanceFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        InstanceFolderFor(runtime ? runtime : "", tempFolder(), ::getuid());
    if (auto prepared = PreparePrivateFolder(folder, ::getuid()); !prepared)
        return prepared.error();
    return folder;
}

std::string InstanceSocketName(std::uint64_t startMs, std::int64_t pid)
{
    char name[64];
    // Zero padding makes names sort by start time: 1700000000000 and pid 4242 give
    // "zdw-0001700000000000-4242".
    std::snprintf(name, sizeof name, "zdw-%016llu-%lld", static_cast<unsigned long long>(startMs),
                  static_cast<long long>(pid));
    return name;
}

std::optional<InstanceSocket> ParseInstanceSocketName(std::string_view name)
{
    if (!name.starts_with(kSocketPrefix))
        return std::nullopt;
    const std::string_view rest = name.substr(kSocketPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto start = readNumber<std::uint64_t>(rest.substr(0, dash));
    const auto pid = readNumber<std::int64_t>(rest.substr(dash + 1));
    // A second dash makes the process id negative, as in "zdw-5--7", and is refused here.
    if (!start || !pid || *pid <= 0)
        return std::nullopt;
    return InstanceSocket{*start, *pid, std::string(name)};
}

std::vector<InstanceSocket> ListInstanceSockets(const std::string &folder)
{
    std::vector<InstanceSocket> sockets;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, because the error code is not passed on.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (auto socket = ParseInstanceSocketName(entry.path().filename().string()))
            sockets.push_back(std::move(*socket));
    }
    // The process id breaks ties, so copies started in the same millisecond still sort in one
    // fixed order.
    std::sort(sockets.begin(), sockets.end(), [](const InstanceSocket &a, const InstanceSocket &b) {
        return a.StartMs != b.StartMs ? a.StartMs < b.StartMs : a.Pid < b.Pid;
    });
    return sockets;
}

} // namespace qvx
