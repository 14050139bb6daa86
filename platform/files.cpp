/*
 * Answers questions about files and folders and finds names whatever their case. The existence,
 * writability and time checks rest on statPath, which follows symbolic links. listFiles and
 * findName both read a folder through entryNames and sort with byNameIgnoringCase, so their
 * results do not depend on directory order. resolveName calls findName for one path segment after
 * another, each time in the folder found so far. Failed system calls surface as false, an empty
 * list or nullopt.
 */
#include "platform/files.h"

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textkit.h"
#include "platform/paths.h"

namespace qvx {

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

bool statPath(const std::string &path, struct stat &info)
{
    return ::stat(path.c_str(), &info) == 0;
}

// The entry names of folder ("." and ".." left out), in no particular order.
std::vector<std::string> entryNames(const std::string &folder)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    // To callers, a folder that cannot be opened looks like an empty one.
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

// Names that differ only in case fall back to byte order, so "README" sorts before "readme" and
// the order stays fixed.
bool byNameIgnoringCase(const std::string &a, const std::string &b)
{
    const int order = compareIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

// Glob that backtracks only to the last '*': never recursive, at worst name times pattern.
bool globIgnoringCase(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // Tested before the literal match, so a '*' in the pattern stays a wildcard even where the
        // name has a '*' too.
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // The last star takes one more character and matching resumes after it: "aab" against
            // "*ab" fails at the second a, then matches with the star holding the first.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool fileExists(const std::string &path)
{
    struct stat info{};
    return statPath(path, info) && !S_ISDIR(info.st_mode);
}

bool folderExists(const std::string &path)
{
    struct stat info{};
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool isWritable(const std::string &path)
{
    struct stat info{};
    // The mode bits are tested as well because access lets root write a file that has no write bit
    // set.
    return statPath(path, info) && (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::optional<FileTime> modificationTime(const std::string &path)
{
    struct stat info{};
    if (!statPath(path, info))
        return std::nullopt;
    return FileTime{info.st_mtim.tv_sec, static_cast<std::int32_t>(info.st_mtim.tv_nsec)};
}

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // Also takes names without a dot, which the glob would refuse.
    if (pattern == "*.*")
        return true;
    return globIgnoringCase(name, pattern);
}

std::vector<std::string> listFiles(const std::string &folder, std::string_view pattern)
{
    std::vector<std::string> names = entryNames(folder);
    std::erase_if(names, [&](const std::string &name) {
        // The pattern goes first, which spares a stat for names it already rejects.
        return !matchesPattern(name, pattern) || !fileExists(joinPath(folder, name));
    });
    std::sort(names.begin(), names.end(), byNameIgnoringCase);
    return names;
}

std::optional<std::string> findName(const std::string &folder, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    struct stat info{};
    // An exact name wins over its case variants and needs no folder scan. lstat lets a dangling
    // symbolic link count as found.
    if (::lstat(joinPath(folder, name).c_str(), &info) == 0)
        return std::string(name);
    std::vector<std::string> names = entryNames(folder);
    std::sort(names.begin(), names.end(), byNameIgnoringCase);
    for (const std::string &entry : names) {
        if (equalsIgnoringCase(entry, name))
            return entry;
    }
    return std::nullopt;
}

std::string resolveName(const std::string &folder, std::string_view name)
{
    std::string path = withTrailingSlash(folder);
    const std::vector<std::string_view> segments = splitAt(name, '/');
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].empty() && i + 1 == segments.size())
            break; // name ended in '/', which path already has
        const std::optional<std::string> found = findName(path, segments[i]);
        // The subtraction needs segments that are views into name. From the first segment not
        // found, the rest is kept as given.
        if (!found)
            return path + std::string(name.substr(segments[i].data() - name.data()));
        path += *found;
        if (i + 1 < segments.size())
            path += '/';
    }
    return path;
}

} // namespace qvx
