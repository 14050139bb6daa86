// The word rules of the editor core that keys, painting, the mouse and completion share: a
// word is the run of characters around a position up to the nearest boundary character on
// either side, where each rule names its own boundaries.
#include <algorithm>
#include <string>
#include <string_view>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/wordrun.h"

namespace qvx {

namespace {

// The word around column and its 0-based start; "" past the end of the line.
template <class Boundary>
std::string_view wordAround(std::string_view line, int column, Boundary boundary, int *start = nullptr)
{
    if (column < 0 || column > static_cast<int>(line.size()))
        return {};
    const auto [first, last] = RunAround(line, column, boundary);
    if (start)
        *start = first;
    return line.substr(std::size_t(first), std::size_t(last - first));
}

} // namespace

bool MemoCore::IsWordSeparator(char ch)
{
    return std::string_view(" \"'(),-.:;<=>[]").find(ch) != std::string_view::npos;
}

std::string MemoCore::GetWordAtCursorStart(int &start) const
{
    start = 0;
    if (LineCount() == 0)
        return {};
    const int line = std::clamp(m_caret.y, 0, LineCount() - 1);
    int first = 0;
    const std::string_view word =
        wordAround(lineAt(line), m_caret.x, [this](char ch) { return IsDelimiter(ch); }, &first);
    if (!word.empty())
        start = first + 1;
    return std::string(word);
}

std::string MemoCore::GetWordAtCursor() const
{
    int start = 0;
    return GetWordAtCursorStart(start);
}

std::string MemoCore::GetWordBeforeCursor() const
{
    if (LineCount() == 0)
        return {};
    const std::string_view line = lineAt(std::clamp(m_caret.y, 0, LineCount() - 1));
    const int column = m_caret.x;
    if (column < 0 || column > static_cast<int>(line.size()))
        return {};
    int first = column;
    while (first > 0 && !IsDelimiter(line[std::size_t(first - 1)]))
        --first;
    return std::string(line.substr(std::size_t(first), std::size_t(column - first)));
}

std::string MemoCore::GetWordAt(int column, int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return std::string(wordAround(lineAt(line), column, IsWordSeparator));
}

std::string MemoCore::GetDelimitedWordAt(int column, int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return std::string(wordAround(lineAt(line), column, [this](char ch) { return IsDelimiter(ch); }));
}

std::string MemoCore::GetCompletionToken() const
{
    if (LineCount() == 0)
        return {};
    const std::string_view line = lineAt(std::clamp(m_caret.y, 0, LineCount() - 1));
    return std::string(wordAround(line, m_caret.x,
                                  [](char ch) { return ch == ' ' || ch == '(' || ch == ')'; }));
}

} // namespace qvx
