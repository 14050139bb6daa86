/*
 * Sorts the columns of a line into string, comment, own comment or code, and steps positions
 * through a text. A line without a quote is judged by searching for its markers, a line with one
 * by running QuoteScan over its characters. Where neither finds a string or comment, the block
 * state carried in from earlier lines decides, if the caller passes one. BlockCommentIndex
 * supplies that state by chaining BlockStateAfter from line to line, and has to be told when a
 * line changes. ClassifyPosition and ClassifyLine apply the same rules and must be changed
 * together.
 */
#include "ide/documents/core/source/sourceclassify.h"

#include <algorithm>
#include <optional>
#include <string>

namespace qvx {

namespace {

constexpr std::string_view kOpen = "/*";
constexpr std::string_view kClose = "*/";
constexpr std::string_view kLineComment = "//";

// The marker starting at `at` is followed by '!'.
bool ownAt(std::string_view line, std::size_t at)
{
    return at + 2 < line.size() && line[at + 2] == '!';
}

bool markerAt(std::string_view line, std::size_t at, std::string_view marker)
{
    return line.substr(at, 2) == marker;
}

// The last block-comment marker starting before column: open or closed, and whether an open
// one began "/*!".
std::optional<BlockState> lastMarkerBefore(std::string_view line, int column)
{
    if (column < 2)
        return std::nullopt;
    const auto last = static_cast<std::size_t>(column - 2);
    const std::size_t open = line.rfind(kOpen, last);
    const std::size_t close = line.rfind(kClose, last);
    if (open == std::string_view::npos && close == std::string_view::npos)
        return std::nullopt;
    // At least one marker exists here, so a missing close means the open one stands; otherwise the
    // later of the two wins.
    if (close == std::string_view::npos || (open != std::string_view::npos && open > close))
        return BlockState{true, ownAt(line, open)};
    return BlockState{false, false};
}

// The order of the tests is the precedence: an own block comment beats a string, and a string
// beats an ordinary block comment.
SourceClass finalClass(bool inString, bool inBlock, bool blockOwn)
{
    if (inBlock && blockOwn)
        return SourceClass::OwnComment;
    if (inString)
        return SourceClass::String;
    if (inBlock)
        return SourceClass::Comment;
    return SourceClass::Code;
}

// The scan of a line that holds a quote, one character at a time (k 1-based): the window is
// the character before and this one.
struct QuoteScan {
    bool inString = false;
    bool inBlock = false;
    bool blockOwn = false;
    std::optional<SourceClass> ended; // a "//" outside a string ended the scan

    // Must be called for k = 1, 2, 3 and so on without gaps, since the flags build up from one
    // character to the next; callers stop once ended is set.
    void next(std::string_view line, int k)
    {
        const char cur = line[static_cast<std::size_t>(k - 1)];
        const char prev = k >= 2 ? line[static_cast<std::size_t>(k - 2)] : '\0';
        if (!inString && prev == '/' && cur == '/') {
            // A "//" inside an own block comment keeps that class, even without a '!' of its own.
            const bool own = (inBlock && blockOwn) || ownAt(line, static_cast<std::size_t>(k - 2));
            ended = own ? SourceClass::OwnComment : SourceClass::Comment;
            return;
        }
        if (inString && prev == '\\')
            return; // an escaped character
        if (!inString) {
            if (prev == '/' && cur == '*') {
                inBlock = true;
                blockOwn = ownAt(line, static_cast<std::size_t>(k - 2));
            } else if (prev == '*' && cur == '/') {
                inBlock = false;
            }
        }
        // Quotes inside a block comment are not counted, so an apostrophe-like stray quote there
        // does not open a string for the text after it.
        if (!inBlock && cur == '"')
            inString = !inString;
    }
};

// The block flag from the line's own markers (no quote on the line), then from the whole text.
void blockFromMarkers(std::optional<BlockState> marker, bool lineHasQuote,
                      const BlockState *before, bool &inBlock, bool &blockOwn)
{
    if (!lineHasQuote && marker && marker->open) {
        inBlock = true;
        blockOwn = marker->own;
        return;
    }
    if (!before)
        return;
    const BlockState state = marker ? *marker : *before;
    if (state.open) {
        inBlock = true;
        blockOwn = state.own;
    }
}

} // namespace

SourceClass ClassifyPosition(std::string_view line, int column, const BlockState *before)
{
    const int length = static_cast<int>(line.size());
    const bool hasQuote = line.find('"') != std::string_view::npos;
    if (!hasQuote) {
        // Without a quote the first "//" settles everything from its second slash on, before block
        // markers are looked at.
        const std::size_t slashes = line.find(kLineComment);
        if (slashes != std::string_view::npos && static_cast<int>(slashes) + 1 < column)
            return ownAt(line, slashes) ? SourceClass::OwnComment : SourceClass::Comment;
    }
    QuoteScan scan;
    if (hasQuote) {
        for (int k = 1; k <= std::min(column, length); ++k) {
            scan.next(line, k);
            if (scan.ended)
                return *scan.ended;
        }
        // The scan has already counted the quote at the column, so this takes it back: in x = "ab"
        // the opening quote at column 5 is code, while a, b and the closing quote are string.
        if (column >= 1 && column <= length && line[static_cast<std::size_t>(column - 1)] == '"')
            scan.inString = !scan.inString;
    }
    if (!scan.inString && !scan.inBlock)
        blockFromMarkers(lastMarkerBefore(line, column), hasQuote, before, scan.inBlock,
                         scan.blockOwn);
    return finalClass(scan.inString, scan.inBlock, scan.blockOwn);
}

std::vector<SourceClass> ClassifyLine(std::string_view line, const BlockState *before)
{
    const int length = static_cast<int>(line.size());
    // Two extra entries: the unused index 0 and the end-of-line column, so even an empty line
    // yields a vector of size 2.
    std::vector<SourceClass> classes(static_cast<std::size_t>(length) + 2, SourceClass::Code);
    const bool hasQuote = line.find('"') != std::string_view::npos;
    const std::size_t slashes = hasQuote ? std::string_view::npos : line.find(kLineComment);
    std::optional<BlockState> marker; // the last marker starting before the column
    QuoteScan scan;
    for (int column = 1; column <= length + 1; ++column) {
        auto &cls = classes[static_cast<std::size_t>(column)];
        // Keeps marker equal to what lastMarkerBefore would find for this column, without
        // searching the line again. Column length + 1 can add nothing, as no two-character marker
        // starts on the last character.
        if (column >= 2 && column <= length) {
            const auto at = static_cast<std::size_t>(column - 2);
            if (markerAt(line, at, kOpen))
                marker = BlockState{true, ownAt(line, at)};
            else if (markerAt(line, at, kClose))
                marker = BlockState{false, false};
        }
        if (slashes != std::string_view::npos && static_cast<int>(slashes) + 1 < column) {
            cls = ownAt(line, slashes) ? SourceClass::OwnComment : SourceClass::Comment;
            continue;
        }
        bool inString = false;
        bool inBlock = false;
        bool blockOwn = false;
        if (hasQuote) {
            if (column <= length && !scan.ended)
                scan.next(line, column);
            if (scan.ended) {
                cls = *scan.ended;
                continue;
            }
            inString = scan.inString;
            inBlock = scan.inBlock;
            blockOwn = scan.blockOwn;
            // Flips the local copy only; scan.inString has to carry on unflipped into the next
            // column.
            if (column <= length && line[static_cast<std::size_t>(column - 1)] == '"')
                inString = !inString;
        }
        if (!inString && !inBlock)
            blockFromMarkers(marker, hasQuote, before, inBlock, blockOwn);
        cls = finalClass(inString, inBlock, blockOwn);
    }
    return classes;
}

BlockState BlockStateAfter(std::string_view line, BlockState before)
{
    const std::optional<BlockState> marker =
        lastMarkerBefore(line, static_cast<int>(line.size()) + 2);
    return marker ? *marker : before;
}

BlockState BlockCommentIndex::Before(int line)
{
    if (m_states.empty())
        m_states.push_back({});
    const int last = std::min(line, m_lines.Count());
    while (static_cast<int>(m_states.size()) <= last) {
        const int previous = static_cast<int>(m_states.size()) - 1;
        m_states.push_back(BlockStateAfter(m_lines.Line(previous), m_states.back()));
    }
    return m_states[static_cast<std::size_t>(std::max(last, 0))];
}

void BlockCommentIndex::LineChanged(int line)
{
    const auto keep = static_cast<std::size_t>(std::max(line + 1, 0));
    if (m_states.size() > keep)
        m_states.resize(keep);
}

bool StepPosition(const SourceLines &lines, SourcePos &pos, int direction)
{
    const int count = lines.Count();
    if (count == 0) {
        pos = {0, 1};
        return false;
    }
    const auto lineLength = [&lines](int line) {
        return static_cast<int>(lines.Line(line).size());
    };
    // The lines -1 and count stand for just outside the text, so a step inward from there enters
    // at the first or last line that is not empty.
    pos.line = std::clamp(pos.line, -1, count);
    pos.column += direction;
    if (direction > 0) {
        if (pos.line >= 0 && pos.line < count && pos.column <= lineLength(pos.line) + 1)
            return true;
        int next = pos.line + 1;
        while (next < count && lines.Line(next).empty())
            ++next;
        if (next >= count) {
            pos = {count - 1, lineLength(count - 1) + 1};
            return false;
        }
        pos = {next, 1};
        return true;
    }
    if (pos.line >= 0 && pos.line < count && pos.column >= 1)
        return true;
    int previous = pos.line - 1;
    while (previous >= 0 && lines.Line(previous).empty())
        --previous;
    if (previous < 0) {
        pos = {0, 1};
        return false;
    }
    pos = {previous, lineLength(previous) + 1};
    return true;
}

} // namespace qvx
