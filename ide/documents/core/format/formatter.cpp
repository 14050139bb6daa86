// The formatting run: each input line is cut at its braces into pieces, and each piece is
// re-spaced, indented, checked against its neighbours, split when long, keyword-cased and then
// placed by its brace. Cutting first and treating every piece once keeps the run linear even on
// very long lines full of braces.
#include "ide/documents/core/format/formatter.h"

#include <algorithm>

#include "ide/documents/core/format/formattext.h"

namespace qvx {

using namespace format;

namespace {

constexpr std::size_t kLongLine = 80;  // longer lines are split ...
constexpr std::size_t kSplitAfter = 79; // ... after this many characters
// Unbalanced braces must not make every later line grow without end.
constexpr int kMaxIndent = 80 * kIndentUnit;

int growIndent(int indent) { return std::min(indent + kIndentUnit, kMaxIndent); }

int leadOf(std::string_view line) { return static_cast<int>(leadingBlankCount(line)); }

// Where a text is cut so that each piece has one brace step: a '}' starts its piece; without
// trailing braces a '{' ends its piece, and with them a piece runs up to the next '}'.
std::size_t nextCut(std::string_view text, bool trailBrace)
{
    constexpr auto npos = std::string_view::npos;
    const std::size_t brace = text.find_first_of("{}");
    if (brace == npos)
        return npos;
    if (text[brace] == '{') {
        if (trailBrace)
            return text.find('}', brace + 1);
        return isBlank(text.substr(brace + 1)) ? npos : brace + 1;
    }
    if (!isBlank(text.substr(0, brace)))
        return brace;
    if (trailBrace)
        return text.find('}', brace + 1);
    // "} else {" stays one piece: its '{' continues the statement the '}' belongs to.
    const std::size_t next = text.find_first_of("{}", brace + 1);
    if (next == npos || text[next] == '}')
        return next;
    return isBlank(text.substr(next + 1)) ? npos : next + 1;
}

// A cut after `cut` bytes, moved left to the start of a UTF-8 sequence it would split.
std::size_t utf8SafeCut(std::string_view text, std::size_t cut)
{
    auto isContinuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const std::size_t start = cut - back;
        const auto c = static_cast<unsigned char>(text[start]);
        if (isContinuation(c))
            continue;
        const std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (length == 0 || start + length <= cut || start + length > text.size())
            return cut;
        for (std::size_t k = 1; k < length; ++k)
            if (!isContinuation(static_cast<unsigned char>(text[start + k])))
                return cut;
        return start;
    }
    return cut;
}

// A trailing brace is joined only where it stays code: not into a comment, a preprocessor line
// or a continued macro, and not onto a line whose own braces have already been counted.
bool canTakeBrace(std::string_view line)
{
    const std::string_view text = trimRight(line);
    if (text.empty() || isDirective(text) || text.back() == '\\')
        return false;
    if (text.find_first_of("{}") != std::string_view::npos || text.find("//") != std::string_view::npos)
        return false;
    const std::size_t open = text.rfind("/*");
    const std::size_t close = text.rfind("*/");
    return open == std::string_view::npos || (close != std::string_view::npos && close > open);
}

} // namespace

SourceFormatter::SourceFormatter(const FormatOptions &options, bool contextRules)
    : m_options(options), m_contextRules(contextRules)
{
}

void SourceFormatter::ProcessLine(std::string_view line)
{
    m_contextNow = m_contextRules && m_seenContent;
    // Blank lines are dropped; they come back only through the blank-line option. One that a
    // directive's last backslash reaches ends the directive and stays.
    if (isBlank(line)) {
        if (m_continuesDirective)
            m_out.emplace_back();
        m_continuesDirective = false;
        return;
    }
    // A directive's continuation lines are part of it: no blank line may come between them.
    const bool continuation = m_continuesDirective;
    m_directiveLine = continuation || isDirective(line);
    m_continuesDirective = m_directiveLine && trimRight(line).back() == '\\';
    if (continuation)
        m_contextNow = false;
    m_blankBeforePending = m_contextNow && m_lastContentIsDirective && !contains(line, '#');
    processText(line, false);
    m_blankBeforePending = false;
    m_seenContent = true;
    m_lastContentIsDirective = m_directiveLine;
}

void SourceFormatter::processText(std::string_view text, bool respace)
{
    // A preprocessor line is never cut at its braces: that would change what it defines.
    if (m_directiveLine) {
        processPiece(text, false);
        return;
    }
    for (;;) {
        const std::size_t cut = nextCut(text, m_options.trailBrace);
        processPiece(text.substr(0, cut), respace);
        if (cut == std::string_view::npos)
            return;
        // The rest of a re-spaced line is re-spaced too, whatever it starts with.
        respace = respace || isBlankChar(text.front());
        text.remove_prefix(cut);
    }
}

void SourceFormatter::processPiece(std::string_view piece, bool respace)
{
    if (isBlank(piece))
        return;
    // Indented text is re-spaced; preprocessor lines never are, since a blank changes what a
    // macro definition or an include name means.
    std::string line;
    const std::size_t lead = leadingBlankCount(piece);
    if ((respace || lead > 0) && !m_directiveLine) {
        line.assign(piece.substr(0, lead));
        line += Respace(piece.substr(lead), m_options);
    } else {
        line.assign(piece);
    }
    line = m_indent > 0 ? indented(m_indent, trim(line)) : std::string(trimRight(line));

    bool blankAfter = false;
    if (m_contextNow)
        applyContextRules(line, blankAfter);
    if (m_options.splitLongLines)
        splitLongLine(line);
    ChangeKeywordCase(line, m_options.keywordsUpperCase);
    placeBraces(std::move(line));
    if (blankAfter)
        writeBlank();
}

void SourceFormatter::applyContextRules(std::string &line, bool &blankAfter)
{
    // A blank line after a run of preprocessor lines.
    if (m_blankBeforePending) {
        m_blankBeforePending = false;
        writeBlank();
    }
    const std::string *last = m_out.empty() ? nullptr : &m_out.back();
    const bool lastHasText = last && !isBlank(*last);
    const bool lastOpens = last && contains(*last, '{');

    // One-statement indent: the line after "if (...)", "for (...)" and the like.
    if (lastHasText && endsWithFirst(*last, ')') && !m_directiveLine && !m_lastContentIsDirective
        && !isDirective(*last)
        && (endsWithFirst(line, ')') || (endsWithFirst(line, ';') && !contains(line, '{')))) {
        m_indent = growIndent(m_indent);
        line.insert(0, kIndentUnit, ' ');
        ++m_pending;
    }
    // The statement ends: the pending indents are undone.
    if (m_pending > 0 && endsWithFirst(line, ';')) {
        if (lastOpens) {
            m_indent = std::min(leadOf(*last) + kIndentUnit, kMaxIndent);
        } else {
            blankAfter = true;
            m_indent = std::max(0, m_indent - kIndentUnit * m_pending);
        }
        m_pending = 0;
    }
    // A blank line before a new block that follows a statement.
    if (lastHasText && !lastOpens && endsWithFirst(*last, ';')
        && line.find_first_of(";{}") == std::string::npos)
        writeBlank();
}

void SourceFormatter::splitLongLine(std::string &line)
{
    if (line.size() <= kLongLine)
        return;
    // The current line is `lead` blanks and `body`; views into `source` avoid copying the rest
    // of a very long line for every cut.
    const std::string source = std::move(line);
    std::string_view body = source;
    std::size_t lead = 0;
    while (lead + body.size() > kLongLine) {
        const std::size_t cut = lead >= kSplitAfter ? 0 : utf8SafeCut(body, kSplitAfter - lead);
        const std::string_view first = body.substr(0, cut);
        const std::string_view rest = trimLeft(body.substr(cut));
        if (isBlank(first)) {
            // Only blanks before the cut: dropping them is all a split could do.
            const std::size_t next = static_cast<std::size_t>(m_indent) + rest.size();
            if (next >= lead + body.size())
                break;
        } else {
            processText(indented(static_cast<int>(lead), first), false);
        }
        lead = static_cast<std::size_t>(m_indent);
        body = rest;
    }
    line = indented(static_cast<int>(lead), body);
}

void SourceFormatter::placeBraces(std::string line)
{
    // Braces in preprocessor lines ("#define INIT { 0 }") open and close no blocks.
    const std::size_t brace = m_directiveLine ? std::string::npos : line.find_first_of("{}");
    if (brace == std::string::npos) {
        m_out.push_back(std::move(line));
        return;
    }
    const std::string_view before = trimRight(std::string_view(line).substr(0, brace));
    if (line[brace] == '}') {
        if (!isBlank(before)) {
            processText(std::string(before), false);
            line.erase(0, brace);
        }
        closeBlock(line);
        return;
    }
    const bool alone = trim(line) == "{";
    if (alone && m_options.trailBrace && joinBraceToLastLine())
        return;
    // A '{' standing alone belongs to the line before it: no blank line between them.
    if (alone)
        takeBackBlank();
    if (m_options.trailBrace) {
        const auto opens = static_cast<int>(std::count(line.begin(), line.end(), '{'));
        const int lead = leadOf(line);
        openBlock(std::move(line), lead, opens);
        return;
    }
    // Without trailing braces a '{' stands alone, indented like the line that opened the block.
    const std::string_view after = std::string_view(line).substr(brace + 1);
    if (!isBlank(after)) {
        const std::string rest(after);
        processText(std::string_view(line).substr(0, brace + 1), false);
        processText(rest, false);
        return;
    }
    if (isBlank(before)) {
        const int lead = leadOf(line);
        openBlock(std::move(line), lead, 1);
        return;
    }
    processText(std::string(before), false);
    takeBackBlank(); // "} else {" gives "} else" and "{" with no blank line between them
    const int lead = leadOfLastContentLine();
    openBlock(indented(lead, "{"), lead, 1);
}

void SourceFormatter::openBlock(std::string line, int lead, int opens)
{
    m_out.push_back(std::move(line));
    // The one-statement indents pending now belong to this block and end with it.
    for (int k = 0; k < opens; ++k)
        m_blocks.push_back({lead, k == 0 ? m_pending : 0});
    m_pending = 0;
    m_indent = std::min(lead + kIndentUnit, kMaxIndent);
}

void SourceFormatter::closeBlock(std::string_view line)
{
    takeBackBlank();
    Block block; // a '}' with no open block goes to column 0
    if (!m_blocks.empty()) {
        block = m_blocks.back();
        m_blocks.pop_back();
    }
    std::string closed = indented(block.lead, trim(line));
    m_indent = std::max(0, block.lead - kIndentUnit * block.pending);
    m_pending = 0;
    const std::size_t brace = closed.find('{');
    if (brace == std::string::npos) {
        m_out.push_back(std::move(closed));
        writeBlank();
        return;
    }
    // "} else {": the new block continues the statement, with its pending indents.
    m_pending = block.pending;
    if (m_options.trailBrace) {
        const auto opens = static_cast<int>(std::count(closed.begin(), closed.end(), '{'));
        openBlock(std::move(closed), block.lead, opens);
        return;
    }
    m_out.emplace_back(trimRight(std::string_view(closed).substr(0, brace)));
    openBlock(indented(block.lead, "{"), block.lead, 1);
}

bool SourceFormatter::joinBraceToLastLine()
{
    if (m_joining || m_out.empty() || !canTakeBrace(m_out.back()))
        return false;
    std::string joined(trimRight(m_out.back()));
    joined += m_options.bracesSpaced() ? " {" : "{";
    m_out.pop_back();
    // The joined line is processed again; should it be split as too long, its '{' stands alone.
    m_joining = true;
    processText(joined, false);
    m_joining = false;
    return true;
}

int SourceFormatter::leadOfLastContentLine() const
{
    for (auto it = m_out.rbegin(); it != m_out.rend(); ++it)
        if (!isBlank(*it))
            return leadOf(*it);
    return m_indent;
}

void SourceFormatter::takeBackBlank()
{
    if (!m_out.empty() && isBlank(m_out.back()))
        m_out.pop_back();
}

void SourceFormatter::writeBlank()
{
    // Never two blank lines in a row, and none at the top.
    if (!m_options.blankLinesBetweenBlocks || m_out.empty() || isBlank(m_out.back()))
        return;
    m_out.emplace_back();
}

std::vector<std::string> FormatLines(const std::vector<std::string> &lines, int firstSelected,
                                     int lastSelected, const FormatOptions &options)
{
    if (firstSelected < 0 || lastSelected < 0 || lines.empty()) {
        SourceFormatter formatter(options, true);
        for (const std::string &line : lines)
            formatter.ProcessLine(line);
        return formatter.TakeOutput();
    }
    auto first = std::min(static_cast<std::size_t>(firstSelected), lines.size() - 1);
    auto last = std::min(static_cast<std::size_t>(lastSelected), lines.size() - 1);
    if (first > last)
        std::swap(first, last);

    SourceFormatter formatter(options, false);
    for (std::size_t i = 0; i < first; ++i)
        formatter.ProcessLine(lines[i]);
    formatter.DiscardOutput();
    for (std::size_t i = first; i <= last; ++i)
        formatter.ProcessLine(lines[i]);
    std::vector<std::string> selected = formatter.TakeOutput();

    std::vector<std::string> result(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    result.insert(result.end(), std::make_move_iterator(selected.begin()),
                  std::make_move_iterator(selected.end()));
    result.insert(result.end(), lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, lines.end());
    return result;
}

} // namespace qvx
