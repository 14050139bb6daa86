/*
 * Holds the text rules behind find, keyword help and indenting as functions that work only on
 * their arguments. ScanLines walks the lines and hands each hit to a visitor, which can turn it
 * into a listing entry with FindResultLine. KeywordHelpTopic works on one line and a caret column,
 * and IndentSpan on two positions and a line length, so callers fetch these from the editor first.
 */
#include "ide/documents/core/memo/memotextwork.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ide/editor/core/linestore.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// ASCII upper case through a table: the search listing folds every line it scans.
constexpr std::array<char, 256> kUpper = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    return table;
}();

char upper(char ch)
{
    // A plain char may be signed, so a byte above 127 would index before the table without the
    // cast.
    return kUpper[static_cast<unsigned char>(ch)];
}

bool keywordChar(char ch)
{
    return ch == '#' || ch == '_' || std::isalnum(static_cast<unsigned char>(ch));
}

bool identifierChar(char ch)
{
    return ch == '_' || std::isalnum(static_cast<unsigned char>(ch));
}

} // namespace

FindOptions FindOptionsFromBits(int options)
{
    FindOptions found;
    found.down = (options & kFindOptionDown) != 0;
    found.matchCase = (options & kFindOptionMatchCase) != 0;
    found.wholeWord = (options & kFindOptionWholeWord) != 0;
    return found;
}

std::string FindResultLine(std::string_view fileName, int line, int c1, int c2,
                           std::string_view text)
{
    std::string result;
    result.reserve(fileName.size() + text.size() + 40);
    result += "... \"";
    result += fileName;
    result += "\" Line ";
    result += std::to_string(line + 1);
    result += '(';
    result += std::to_string(c1);
    result += ',';
    result += std::to_string(c2);
    result += "): ";
    result += text;
    return result;
}

bool ScanLines(const LineStore &lines, std::string_view text, int options, int startLine,
               const std::function<void(int line, int column)> &visit)
{
    const int count = lines.Count();
    if (text.empty() || count == 0)
        return false;
    const bool forward = (options & kFindOptionDown) != 0;
    const bool matchCase = (options & kFindOptionMatchCase) != 0;
    std::string wanted(text);
    if (!matchCase)
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), upper);
    std::string folded;
    bool found = false;
    const int step = forward ? 1 : -1;
    for (int y = std::clamp(startLine, 0, count - 1); y >= 0 && y < count; y += step) {
        std::string_view line = lines.Line(y);
        if (line.size() < wanted.size())
            continue;
        if (!matchCase) {
            folded.resize(line.size());
            for (std::size_t i = 0; i < line.size(); ++i)
                folded[i] = upper(line[i]);
            // Folding keeps the length, so a column found in the folded copy is also right for the
            // original line. The view is valid only until the next line refills the buffer.
            line = folded;
        }
        const std::size_t at = line.find(wanted);
        if (at == std::string_view::npos)
            continue;
        found = true;
        visit(y, static_cast<int>(at));
    }
    return found;
}

std::string KeywordHelpTopic(std::string_view line, int caretColumn)
{
    // 1-based positions as the rule counts them; at(i) is the character at position i.
    const int length = static_cast<int>(line.size());
    const auto at = [&](int i) { return line[static_cast<std::size_t>(i - 1)]; };
    // Starts on the character right of the caret and walks left to the one before the word. In "x
    // = foo" with the caret at column 5, i goes from 6 to 4 and the word starts at 5.
    int i = std::max(caretColumn, 0) + 1;
    while (i >= 1 && i <= length && keywordChar(at(i)))
        --i;
    std::string upperLine(line);
    std::transform(upperLine.begin(), upperLine.end(), upperLine.begin(), upper);
    const std::size_t directive = upperLine.find("#USE");
    int j = directive == std::string::npos ? 0 : static_cast<int>(directive) + 1;
    // A "#USE" left of the word under the caret wins, so the caret may stand on the argument;
    // otherwise j is the start of that word. In "#use crt" with the caret at column 6, i stops at
    // 5 and j stays 1.
    if (j >= i || j <= 0)
        j = i + 1;
    std::string keyword;
    for (int k = j; k >= 1 && k <= length && keywordChar(at(k)); ++k)
        keyword += at(k);
    if (!keyword.empty() && keyword.front() == '#')
        keyword.front() = '_';
    std::string key(trimControls(keyword));
    std::transform(key.begin(), key.end(), key.begin(), upper);
    if (key.rfind("_USE", 0) == 0) {
        // The directive's argument is read from just after the directive where it stands,
        // so an indented "#use" finds it too.
        const int directiveLength = static_cast<int>(keyword.size());
        keyword.erase(0, 4);
        if (keyword.empty()) {
            // For "#use crt" this is position 5, the blank after the directive; the loops then
            // skip to 6 and read "crt", giving "_USE_crt". The argument keeps its case.
            int k = j + directiveLength;
            while (k < length && (at(k) == ' ' || at(k) == '\t'))
                ++k;
            for (; k >= 1 && k <= length && identifierChar(at(k)); ++k)
                keyword += at(k);
        }
        keyword = "_USE_" + std::string(trimControls(keyword));
    }
    return keyword;
}

LineSpan IndentSpan(TextPos anchor, TextPos caret, int firstLineLength)
{
    // On a single line the columns decide the direction.
    const bool upward = caret.y < anchor.y || (caret.y == anchor.y && caret.x < anchor.x);
    LineSpan span{std::min(anchor.y, caret.y), std::max(anchor.y, caret.y)};
    if (caret.x == 0) {
        if (!upward && caret.y == span.last)
            --span.last;
        else if (upward)
            ++span.last;
    }
    if (upward && caret.x >= firstLineLength)
        ++span.first;
    return span;
}

} // namespace qvx
