/*
 * Locates, writes and reads back the error file of one compile. errorFileTarget chooses the path
 * and the mode, and writeErrorFileLine replaces or appends by that mode. ErrorFileMark stores the
 * file's length when it is made, and linesWritten returns what lies behind that point, so the mark
 * must exist before the engine runs. A failed write to the file throws IoError, while a failed
 * read just gives no lines.
 */
#include "common/compile/errorfile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "platform/fileio.h"
#include "platform/ioerror.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kAppendMark = ">>";

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::uint64_t fileLength(const std::string &path)
{
    // With an error_code, file_size does not throw; a file that does not exist yet counts as
    // length 0, so everything later written to it is new.
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    return error ? 0 : length;
}

bool endsWithLineEnd(const std::string &path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), -1, SEEK_END) != 0)
        return true; // missing or empty: nothing to end
    const int last = std::fgetc(file.get());
    return last == '\n' || last == '\r';
}

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A signal arrived before any byte was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // Any other failure drops the rest silently; a partial write goes on with the bytes that
        // remain.
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

ErrorFileTarget errorFileTarget(std::string_view specification, std::string_view fileBase)
{
    // ">>all.err" appends to "all.err"; "lst" with the base "main" gives "main.err", replaced on
    // writing.
    if (specification.starts_with(kAppendMark))
        return {std::string(specification.substr(kAppendMark.size())), true};
    return {std::string(fileBase) + ".err", false};
}

std::string notInstalledLine(std::string_view compilerId)
{
    return "Error: The selected compiler: \"" + std::string(compilerId) +
           "\" is not installed on this PC";
}

std::string tooLongLine(std::string_view text)
{
    return "Error: \"" + std::string(text) + "\" is too long for the compiler";
}

void writeErrorFileLine(const ErrorFileTarget &target, std::string_view line)
{
    std::string bytes(line);
    bytes += '\n';
    if (!target.append) {
        if (auto written = writeFileBytes(target.path, bytes); !written)
            throw IoError(target.path, written.error().text());
        return;
    }
    // The line must start a line of its own, or the callers would not see its "Error".
    if (!endsWithLineEnd(target.path))
        bytes.insert(bytes.begin(), '\n');
    FilePtr file(std::fopen(target.path.c_str(), "ab"));
    if (!file)
        throw IoError::fromErrno(target.path);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw IoError::fromErrno(target.path);
    // fwrite may only have filled the buffer, so a full disk can first show at the close. release
    // gives up ownership, or the deleter would close the file a second time.
    if (std::fclose(file.release()) != 0)
        throw IoError::fromErrno(target.path);
}

std::vector<std::string> textLines(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    // splitLines gives views; the copies stay valid after the bytes read in linesWritten are gone.
    return {lines.begin(), lines.end()};
}

ErrorFileMark::ErrorFileMark(ErrorFileTarget target) : m_target(std::move(target))
{
    // Without append the length stays 0, and linesWritten starts at the file's beginning.
    if (m_target.append)
        m_length = fileLength(m_target.path);
}

std::vector<std::string> ErrorFileMark::linesWritten() const
{
    const Result<std::string> bytes = readFileBytes(m_target.path);
    if (!bytes)
        return {};
    // A file shorter than before was made anew: all of it is this compile's.
    const std::size_t from = m_length <= bytes->size() ? m_length : 0;
    return textLines(std::string_view(*bytes).substr(from));
}

void EchoToStdErr(std::string_view line)
{
    std::string bytes(line);
    bytes += '\n';
    writeAll(STDERR_FILENO, bytes);
}

} // namespace qvx
