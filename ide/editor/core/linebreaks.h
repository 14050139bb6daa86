// Line breaks of text files. LF, CR LF and CR are all accepted on reading; a file is written
// back with the style of the first break it had, so the bytes come back unchanged.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvx {

enum class LineBreak { LF, CRLF, CR };

inline std::string_view lineBreakBytes(LineBreak style)
{
    switch (style) {
    case LineBreak::CRLF:
        return "\r\n";
    case LineBreak::CR:
        return "\r";
    case LineBreak::LF:
        break;
    }
    return "\n";
}

struct LineBreakInfo {
    LineBreak style = LineBreak::LF; // of the first break met; LF when there was none
    bool endsWithBreak = false;      // the last line was followed by a break
    std::size_t lineCount = 0;
};

// Calls visit(line) for each line of bytes, without its break. A break at the very end ends
// the last line and starts no empty one; empty bytes hold no line.
template <class Visit>
LineBreakInfo forEachLine(std::string_view bytes, Visit &&visit)
{
    LineBreakInfo info;
    bool sawBreak = false;
    std::size_t start = 0;
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char ch = bytes[at];
        if (ch != '\n' && ch != '\r')
            continue;
        const bool crlf = ch == '\r' && at + 1 < size && bytes[at + 1] == '\n';
        if (!sawBreak) {
            info.style = crlf ? LineBreak::CRLF : ch == '\r' ? LineBreak::CR : LineBreak::LF;
            sawBreak = true;
        }
        visit(bytes.substr(start, at - start));
        ++info.lineCount;
        if (crlf)
            ++at;
        start = at + 1;
    }
    if (start < size) {
        visit(bytes.substr(start));
        ++info.lineCount;
    }
    info.endsWithBreak = sawBreak && start == size;
    return info;
}

} // namespace qvx
