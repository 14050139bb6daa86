/*
 * Cuts the text at each line end and copies the pieces out, closing each with CR LF.
 */
#include "ide/shell/core/crlflines.h"

namespace qvx {

std::string CrLfLines(std::string_view bytes)
{
    std::string lines;
    lines.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.append(bytes.substr(start));
            lines += "\r\n";
            break;
        }
        lines.append(bytes.substr(start, end - start));
        lines += "\r\n";
        // CR LF is skipped as one line end; taken as two it would add an empty line.
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace qvx
