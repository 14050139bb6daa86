/*
 * Scans text line by line, labelling each character as code, string or comment, and pairs brackets
 * by counting only those in code. A bracket search and the string and comment tests all go through
 * classifyLine, which asks startOf for the state the line begins in and then fills m_kinds.
 * startOf first drops stale entries through refresh, then extends m_starts downwards one line at a
 * time. m_kinds describes just the line classified last, so a line must be classified before its
 * characters are looked up.
 */
#include "ide/editor/core/bracketmatcher.h"

#include <algorithm>
#include <utility>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memostyler.h"

namespace qvx {

namespace {

constexpr std::size_t npos = std::string_view::npos;

char partnerOf(char bracket)
{
    switch (bracket) {
    case '(':
        return ')';
    case ')':
        return '(';
    case '[':
        return ']';
    case ']':
        return '[';
    case '{':
        return '}';
    case '}':
        return '{';
    default:
        return '\0';
    }
}

bool opens(char bracket)
{
    return bracket == '(' || bracket == '[' || bracket == '{';
}

} // namespace

void SwapBracketEnds(BracketPair &pair)
{
    std::swap(pair.startColumn, pair.endColumn);
    std::swap(pair.startLine, pair.endLine);
}

char BracketEscapeChar(const MemoStyler *styler)
{
    return styler && !styler->EscapeChar.empty() ? styler->EscapeChar.front() : '\\';
}

void BracketMatcher::SetEscapeChar(char escape)
{
    if (escape == m_escape)
        return;
    m_escape = escape;
    // The escape character decides where strings end and whether they continue, so the stored line
    // starts may no longer hold.
    m_starts.clear();
}

std::optional<BracketPair> BracketMatcher::FindMatchingBracket(const LineStore &lines, int column,
                                                               int line)
{
    if (line < 0 || line >= lines.Count() || column < 0)
        return std::nullopt;
    const std::string_view text = lines.Line(line);
    const auto size = static_cast<int>(text.size());
    // The size test comes first to keep the index in range. In "f(x)" column 4 is past the end, so
    // the test below falls back to the bracket at column 3; column 5 finds nothing.
    if (column >= size || !partnerOf(text[static_cast<std::size_t>(column)])) {
        if (column == 0 || column > size || !partnerOf(text[static_cast<std::size_t>(column - 1)]))
            return std::nullopt;
        --column;
    }
    if (!m_blockShow)
        return std::nullopt;
    classifyLine(lines, line);
    if (m_kinds[static_cast<std::size_t>(column)] != CharKind::Code)
        return std::nullopt;

    const char bracket = text[static_cast<std::size_t>(column)];
    const char partner = partnerOf(bracket);
    const bool forward = opens(bracket);
    // Counts the nested brackets of the same type still waiting for a partner. Other types are
    // ignored, so from the first bracket of "(a[b)" the match is column 4.
    int depth = 0;
    // True when the character at c of the classified line k is the partner at depth 0.
    const auto visit = [&](std::string_view chars, int c) {
        if (m_kinds[static_cast<std::size_t>(c)] != CharKind::Code)
            return false;
        const char ch = chars[static_cast<std::size_t>(c)];
        // For "(a(b)c)" searched from column 0, column 2 raises depth to 1, column 4 lowers it to
        // 0 without matching, and column 6 matches.
        if (ch == bracket)
            ++depth;
        else if (ch == partner && depth-- <= 0)
            return true;
        return false;
    };
    const auto found = [&](int partnerColumn, int partnerLine) {
        // The bracket at the caret is entered as the start; a backward search has its partner
        // earlier in the text, so the ends are swapped.
        BracketPair pair{column, line, partnerColumn, partnerLine, forward};
        if (!forward)
            SwapBracketEnds(pair);
        return pair;
    };

    if (forward) {
        const int last = std::min(lines.Count() - 1, line + kSearchLineLimit);
        for (int k = line; k <= last; ++k) {
            const std::string_view chars = lines.Line(k);
            // The first line was classified before the loop. Each further line must be classified
            // here because visit reads m_kinds by column alone.
            if (k != line)
                classifyLine(lines, k);
            for (int c = k == line ? column + 1 : 0; c < static_cast<int>(chars.size()); ++c) {
                if (visit(chars, c))
                    return found(c, k);
            }
        }
    } else {
        const int first = std::max(0, line - kSearchLineLimit);
        for (int k = line; k >= first; --k) {
            const std::string_view chars = lines.Line(k);
            if (k != line)
                classifyLine(lines, k);
            for (int c = k == line ? column - 1 : static_cast<int>(chars.size()) - 1; c >= 0; --c) {
                if (visit(chars, c))
                    return found(c, k);
            }
        }
    }
    return std::nullopt;
}

bool BracketMatcher::IsInString(const LineStore &lines, int column, int line)
{
    return kindAt(lines, column, line) == CharKind::String;
}

bool BracketMatcher::IsInComment(const LineStore &lines, int column, int line)
{
    return kindAt(lines, column, line) == CharKind::Comment;
}

BracketMatcher::CharKind BracketMatcher::kindAt(const LineStore &lines, int column, int line)
{
    if (line < 0 || line >= lines.Count() || column < 0)
        return CharKind::Code;
    const LineEnd end = classifyLine(lines, line);
    const auto at = static_cast<std::size_t>(column);
    // Past the last character the state at the line's end answers, so a position after a line
    // comment still counts as comment.
    return at < m_kinds.size() ? m_kinds[at] : end.atEnd;
}

void BracketMatcher::refresh(const LineStore &lines)
{
    if (lines.Serial() == m_serial && lines.ChangeCount() == m_changeCount)
        return;
    // The starts of the lines above the first one changed still hold.
    const int valid = lines.Serial() == m_serial ? lines.StartsValidUpToSince(m_changeCount) : -1;
    m_serial = lines.Serial();
    m_changeCount = lines.ChangeCount();
    m_starts.resize(std::min(m_starts.size(), static_cast<std::size_t>(std::max(valid + 1, 0))));
}

BracketMatcher::LineStart BracketMatcher::startOf(const LineStore &lines, int line)
{
    refresh(lines);
    if (m_starts.empty())
        m_starts.push_back(LineStart::Code);
    while (static_cast<int>(m_starts.size()) <= line) {
        const int previous = static_cast<int>(m_starts.size()) - 1;
        // The last entry is the start of line previous, and classifying that line gives the start
        // of the one after it. Passing nullptr leaves m_kinds untouched.
        m_starts.push_back(classify(lines.Line(previous), m_starts.back(), nullptr).next);
    }
    return m_starts[static_cast<std::size_t>(line)];
}

BracketMatcher::LineEnd BracketMatcher::classifyLine(const LineStore &lines, int line)
{
    const LineEnd end = classify(lines.Line(line), startOf(lines, line), &m_kinds);
    // startOf has already made the table reach this line. The next start is appended only when the
    // table ends exactly here, since a longer one already holds it.
    if (static_cast<int>(m_starts.size()) == line + 1)
        m_starts.push_back(end.next);
    return end;
}

BracketMatcher::LineEnd BracketMatcher::classify(std::string_view text, LineStart start,
                                                 std::vector<CharKind> *kinds) const
{
    if (kinds)
        kinds->assign(text.size(), CharKind::Code);
    const auto mark = [&](std::size_t from, std::size_t to, CharKind kind) {
        if (kinds)
            std::fill(kinds->begin() + static_cast<std::ptrdiff_t>(from),
                      kinds->begin() + static_cast<std::ptrdiff_t>(std::min(to, text.size())),
                      kind);
    };
    bool comment = start == LineStart::Comment;
    char quote = start == LineStart::DoubleQuote ? '"' : start == LineStart::SingleQuote ? '\'' : '\0';
    bool continued = false; // the line ends with the escape character inside a string
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char ch = text[i];
        if (comment) {
            const std::size_t close = text.find("*/", i);
            const std::size_t to = close == npos ? size : close + 2;
            mark(i, to, CharKind::Comment);
            i = to;
            comment = close == npos;
            continue;
        }
        if (quote) {
            const bool escape = ch == m_escape;
            // An escape takes the following character with it, so an escaped quote does not close
            // the string. As the last character of a line it makes to exceed size, which sets
            // continued; mark clamps the range.
            const std::size_t to = escape ? i + 2 : i + 1;
            mark(i, to, CharKind::String);
            continued = escape && to > size;
            if (!escape && ch == quote)
                quote = '\0';
            i = to;
            continue;
        }
        const char next = i + 1 < size ? text[i + 1] : '\0';
        if (ch == '/' && next == '/') {
            mark(i, size, CharKind::Comment);
            return {LineStart::Code, CharKind::Comment}; // a line comment ends with its line
        }
        if (ch == '/' && next == '*') {
            mark(i, i + 2, CharKind::Comment);
            comment = true;
            i += 2;
            continue;
        }
        if (ch == '"' || ch == '\'') {
            quote = ch;
            mark(i, i + 1, CharKind::String);
        }
        ++i;
    }
    if (comment)
        return {LineStart::Comment, CharKind::Comment};
    if (!quote)
        return {LineStart::Code, CharKind::Code};
    // A C string ends with its line unless the line ends with the escape character.
    const LineStart next = !continued ? LineStart::Code
                           : quote == '"' ? LineStart::DoubleQuote
                                          : LineStart::SingleQuote;
    return {next, CharKind::String};
}

} // namespace qvx
