#include "ide/documents/core/base/textlines.h"

#include "platform/split.h"

namespace qvx {

std::vector<std::string_view> TextLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++start;
    }
    return lines;
}

std::string_view TrimControls(std::string_view text)
{
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> BlankFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::string_view piece : splitAt(line, ' ')) {
        piece = TrimControls(piece);
        if (!piece.empty())
            fields.push_back(piece);
    }
    return fields;
}

} // namespace qvx
