/*
 * Formats call arguments as printable text and appends each finished line, tagged with an engine
 * id, to a log file chosen by an environment variable.
 */
#include "testing/engine/enginelog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qvx::testengine {

std::string quotedText(const char *text, std::size_t limit)
{
    if (!text)
        return "null";
    std::string quoted = "\"";
    // strnlen stops at limit, so the text needs no terminating zero within it.
    for (std::size_t i = 0, n = ::strnlen(text, limit); i < n; ++i) {
        // Unsigned, so bytes from 0x80 up are copied as they are; as a signed char they would
        // compare below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '\n': quoted += "\\n"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                quoted += escape;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "\"";
}

std::string hexWord(std::uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

std::string pointedWord(const std::uint16_t *word)
{
    return word ? hexWord(*word) : "null";
}

void appendLogLine(std::string_view engineId, std::string_view line)
{
    const char *logFile = std::getenv("QVX_ENGINE_LOG");
    // An empty variable counts as unset; a log that cannot be opened is likewise passed over
    // without a report.
    if (!logFile || !*logFile)
        return;
    std::string record(engineId);
    record += ' ';
    record += line;
    record += '\n';
    // One write with O_APPEND: lines of several engines in one log never interleave.
    const int fd = ::open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, record.data(), record.size());
    (void)written;
    ::close(fd);
}

} // namespace qvx::testengine
