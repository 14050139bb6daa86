// File-system queries: existence, modification stamps, listing by pattern and finding a fixed
// name without regard to case. Names are compared without regard to ASCII case where Windows
// did, but the name found on disk is what we use; a path is never lower-cased to open a file.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// A file other than a folder exists at path (symbolic links followed).
bool fileExists(const std::string &path);
// A folder exists at path (symbolic links followed).
bool folderExists(const std::string &path);
// The file or folder at path may be written by us: it has a write permission bit (a read-only
// mark holds for every user, root too) and the system lets us write (a read-only mount does
// not). False when nothing is there.
bool isWritable(const std::string &path);

// A modification stamp at the file system's precision (nanoseconds). "Older" is strictly
// earlier; equal stamps are neither older nor newer.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    friend auto operator<=>(const FileTime &, const FileTime &) = default;
};
inline bool isOlder(const FileTime &a, const FileTime &b)
{
    return a < b;
}

// The stamp of the file or folder, or none when it does not exist.
std::optional<FileTime> modificationTime(const std::string &path);

// Whether a name matches a Windows-style pattern ('*' any run, '?' one character) without
// regard to ASCII case; "*.*" matches every name, with or without a '.'.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The names of the files (not folders) in folder that match pattern, sorted by name without
// regard to case (ties by bytes). A missing folder gives none.
std::vector<std::string> listFiles(const std::string &folder, std::string_view pattern);

// The entry of folder named name: spelt exactly when there is one, else the first (by the
// listing order) that differs only in ASCII case; none when neither exists. The result is the
// name as the disk spells it.
std::optional<std::string> findName(const std::string &folder, std::string_view name);

// folder + name where each '/'-separated segment of name is spelt as found on disk (exact
// first, then without regard to case); from the first segment not found on, the rest is kept
// as given. So "dll" finds "DLL/", and "debuggers/QVXICD/" finds "Debuggers/qvxicd/".
std::string resolveName(const std::string &folder, std::string_view name);

} // namespace qvx
