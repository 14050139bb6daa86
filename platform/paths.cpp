/*
 * Cleans up, joins and compares path texts, and asks the environment and the system for the
 * process's folders. lexicallyNormal and relativePath both reduce a path to a list of segments and
 * rebuild the text from it, so symbolic links play no part in how ".." resolves. The folder
 * queries cache nothing: a changed variable or current folder shows in the next call.
 * mapFixedWindowsPath joins the two halves, normalising the remainder as text before putting it
 * under the temporary folder.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/textkit.h"

namespace qvx {

namespace {

// The segments of a path, "." and empty ones dropped, ".." resolved where it can be.
std::vector<std::string_view> normalSegments(std::string_view path)
{
    const bool absolute = hasDrivePart(path);
    std::vector<std::string_view> segments;
    for (const std::string_view segment : splitAt(path, '/')) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            // A ".." already kept can't be cancelled by the next one: "a/../../../b" gives
            // "../../b", while "/a/../../b" gives "b" for the caller to root.
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!absolute)
                segments.push_back(segment); // a relative path may climb; the root may not
            continue;
        }
        segments.push_back(segment);
    }
    return segments;
}

std::string joinSegments(const std::vector<std::string_view> &segments, std::size_t first)
{
    std::string text;
    for (std::size_t i = first; i < segments.size(); ++i) {
        if (!text.empty())
            text += '/';
        text += segments[i];
    }
    return text;
}

bool endsWithSlash(std::string_view path)
{
    return !path.empty() && path.back() == '/';
}

bool isFolderPath(const std::string &path)
{
    struct stat info{};
    // stat follows symbolic links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string fromStoredName(std::string_view name)
{
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool hasDrivePart(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string withTrailingSlash(std::string_view folder)
{
    std::string text(folder);
    // Adding '/' to an empty text would turn "no folder" into the root; homeFolder relies on this
    // for an empty HOME.
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

std::string withoutTrailingSlash(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty() || hasDrivePart(name))
        return std::string(name);
    return withTrailingSlash(folder) + std::string(name);
}

std::string lexicallyNormal(std::string_view path)
{
    const std::vector<std::string_view> segments = normalSegments(path);
    std::string text = hasDrivePart(path) ? "/" : "";
    text += joinSegments(segments, 0);
    // Without the segment check "/" would become "//", and "a/../" would become the root instead
    // of ".".
    if (endsWithSlash(path) && !segments.empty())
        text += '/';
    if (text.empty())
        text = ".";
    return text;
}

std::string relativePath(std::string_view folder, std::string_view name)
{
    if (folder.empty() || !hasDrivePart(name) || !hasDrivePart(folder))
        return std::string(name);
    const std::vector<std::string_view> from = normalSegments(folder);
    const std::vector<std::string_view> to = normalSegments(name);
    // From "/a/b/" to "/a/c/d" one segment is common, so one "../" leaves b and the result is
    // "../c/d".
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string text;
    for (std::size_t i = common; i < from.size(); ++i)
        text += "../";
    text += joinSegments(to, common);
    // When name is the folder itself or lies above it, the text is empty or already ends in "../";
    // another '/' would give "/" or "..//".
    if (endsWithSlash(name) && common < to.size())
        text += '/';
    return text;
}

std::string programFile()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0)
            return {};
        // readlink cuts a long target without an error and adds no terminator, so only a result
        // shorter than the buffer is known to be whole.
        if (static_cast<std::size_t>(got) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        buffer.resize(buffer.size() * 2); // the link may have been cut short
    }
}

std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    return home ? withTrailingSlash(home) : std::string();
}

std::string configFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return withTrailingSlash(xdg);
    if (const char *home = std::getenv("HOME"); home && *home)
        return withTrailingSlash(home) + ".config/";
    return ".config/";
}

std::string dataFolder()
{
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return withTrailingSlash(xdg);
    if (const char *home = std::getenv("HOME"); home && *home)
        return withTrailingSlash(home) + ".local/share/";
    return {};
}

std::string tempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    if (tmp && *tmp && isFolderPath(tmp))
        return withTrailingSlash(tmp);
    return "/tmp/";
}

std::string currentFolder()
{
    std::string buffer(256, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer is too small; any other failure, such as a deleted current
        // folder, gives an empty text.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return withTrailingSlash(buffer);
}

Result<void> setCurrentFolder(const std::string &folder)
{
    if (::chdir(folder.c_str()) != 0)
        return Error(folder + ": " + std::strerror(errno));
    return {};
}

std::string mapFixedWindowsPath(std::string_view windowsPath)
{
    const bool drive = windowsPath.size() >= 2 && windowsPath[1] == ':' &&
                       ((windowsPath[0] >= 'a' && windowsPath[0] <= 'z') ||
                        (windowsPath[0] >= 'A' && windowsPath[0] <= 'Z'));
    if (!drive)
        return std::string(windowsPath);
    std::string rest = fromStoredName(windowsPath.substr(2));
    // "c:\windows" is the temporary folder too, so its files sit beside those of "c:\".
    const std::string_view afterRoot = std::string_view(rest).substr(rest.starts_with('/') ? 1 : 0);
    // The name must end there or at a '/': "c:\windows\x.ini" leaves "/x.ini", but
    // "c:\windows2\x.ini" keeps its folder. afterRoot points into rest, so the remainder is copied
    // before rest is replaced.
    if (startsWithIgnoringCase(afterRoot, "windows") &&
        (afterRoot.size() == 7 || afterRoot[7] == '/'))
        rest = std::string(afterRoot.substr(7));
    // Resolved as if absolute, so no ".." can leave the temporary folder.
    const std::string inside = lexicallyNormal("/" + rest);
    // inside starts with '/', which tempFolder already supplies; "c:\" leaves nothing after it and
    // gives the temporary folder itself.
    return tempFolder() + inside.substr(1);
}

} // namespace qvx
