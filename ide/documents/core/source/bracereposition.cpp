#include "ide/documents/core/source/bracereposition.h"

#include <algorithm>

namespace qvx {

namespace {

bool isBlank(char ch)
{
    return static_cast<unsigned char>(ch) <= ' ';
}

std::size_t firstNonBlank(std::string_view line)
{
    return static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), isBlank) -
                                    line.begin());
}

// The opening line's indentation: its leading blanks and TABs, never its last character.
std::string_view indentOf(std::string_view line)
{
    std::size_t n = 0;
    while (n + 1 < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return line.substr(0, n);
}

} // namespace

bool StartsWithClosingBrace(std::string_view line)
{
    const std::size_t at = firstNonBlank(line);
    return at < line.size() && line[at] == '}';
}

// Each line is eaten from its end: a last "{" after the last "}" opens the block when nothing
// is pending; a lone "}" adds to the balance and a lone "{" settles one; a pair keeps it.
std::optional<int> FindOpeningLine(const SourceLines &lines, int line)
{
    int balance = 0;
    for (int c = std::min(line, lines.Count()) - 1; c >= 0; --c) {
        std::string_view s = lines.Line(c);
        while (!s.empty()) {
            const std::size_t open = s.rfind('{');
            const std::size_t close = s.rfind('}');
            const bool hasOpen = open != std::string_view::npos;
            const bool hasClose = close != std::string_view::npos;
            if (hasOpen && (!hasClose || close < open) && balance == 0)
                return c;
            if (hasOpen && !hasClose)
                --balance;
            else if (hasClose && !hasOpen)
                ++balance;
            if (hasOpen && hasClose)
                s = s.substr(0, std::min(open, close));
            else if (hasOpen)
                s = s.substr(0, open);
            else if (hasClose)
                s = s.substr(0, close);
            else
                s = {};
        }
    }
    return std::nullopt;
}

std::optional<BraceMove> RepositionedBrace(const SourceLines &lines, int line)
{
    if (line < 0 || line >= lines.Count())
        return std::nullopt;
    const std::string_view braceLine = lines.Line(line);
    if (!StartsWithClosingBrace(braceLine))
        return std::nullopt;
    const std::optional<int> opening = FindOpeningLine(lines, line);
    if (!opening)
        return std::nullopt;
    const std::string_view indent = indentOf(lines.Line(*opening));
    BraceMove move;
    move.text = std::string(indent) + '}';
    move.text += braceLine.substr(firstNonBlank(braceLine) + 1);
    move.caretColumn = static_cast<int>(indent.size()) + 1;
    return move;
}

} // namespace qvx
