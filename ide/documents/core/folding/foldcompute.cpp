#include "ide/documents/core/folding/foldcompute.h"
#include "platform/textkit.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace qvx {

namespace {

constexpr auto npos = std::string_view::npos;

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// The comment marks of one line that the code rule reads.
struct CommentMarks {
    std::size_t lineComment;  // first "//"
    std::size_t blockOpen;    // first "/*"
    std::size_t blockClose;   // first "*/"

    explicit CommentMarks(std::string_view line)
        : lineComment(line.find("//")), blockOpen(line.find("/*")), blockClose(line.find("*/"))
    {
    }

    bool isCode(std::size_t column) const
    {
        if (lineComment != npos && lineComment < column)
            return false;
        if (blockOpen == npos || column <= blockOpen)
            return true;
        return blockClose != npos && column >= blockClose;
    }
};

TinMultiLineComment commentTable(const std::vector<std::string> &lines,
                                 const std::atomic<bool> *stop)
{
    TinMultiLineComment table(lines.size(), false);
    bool inComment = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (stopped(stop))
            return {};
        table[i] = inComment;
        const std::string_view line = lines[i];
        // Positions are counted from 1 with 0 for none, so that "before" compares as it reads.
        const std::size_t first = line.find("//");
        std::size_t s = first == npos ? 0 : first + 1;
        std::size_t c = 0;
        std::size_t o = 0;
        // The last "*/" and "/*" outside a character literal: an even number of single
        // quotes before them on the line.
        bool quoteOpen = false;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (!quoteOpen && k + 1 < line.size()) {
                if (line[k] == '/' && line[k + 1] == '*')
                    o = k + 1;
                else if (line[k] == '*' && line[k + 1] == '/')
                    c = k + 1;
            }
            if (line[k] == '\'')
                quoteOpen = !quoteOpen;
        }
        if (!inComment && 0 < s && s < c)
            c = 0;
        if (0 < s && s < o)
            o = 0;
        if (!inComment && o > 0 && c < o) {
            inComment = true;
        } else if (inComment && o < c) {
            inComment = false;
            table[i] = false;
        }
    }
    return table;
}

// The code events of one kind on every line, flattened: +1 and -1 in the order they stand,
// with what a scan needs to pass over a line without looking at its events.
class LineEvents {
public:
    struct Line {
        std::uint32_t first = 0; // into m_events
        std::uint32_t count = 0;
        int delta = 0;     // the depth change over the line
        int minPrefix = 0; // the lowest and highest depth reached, relative to its start
        int maxPrefix = 0;
    };

    void beginLine()
    {
        Line line;
        line.first = static_cast<std::uint32_t>(m_events.size());
        m_lines.push_back(line);
    }
    void add(int step)
    {
        Line &line = m_lines.back();
        m_events.push_back(static_cast<std::int8_t>(step));
        ++line.count;
        line.delta += step;
        line.minPrefix = std::min(line.minPrefix, line.delta);
        line.maxPrefix = std::max(line.maxPrefix, line.delta);
    }

    std::size_t lineCount() const { return m_lines.size(); }
    const Line &line(std::size_t index) const { return m_lines[index]; }

    // Walks the events of one line from depth: true when a -1 takes the depth from 1 to 0.
    bool closesOn(std::size_t index, int &depth) const
    {
        const Line &line = m_lines[index];
        // From 1 or more the depth reaches 0 first through a -1; from 0 or less it must rise
        // to 1 before it can fall to 0.
        const bool passes = depth >= 1 ? depth + line.minPrefix > 0 : depth + line.maxPrefix < 1;
        if (passes) {
            depth += line.delta;
            return false;
        }
        for (std::uint32_t k = 0; k < line.count; ++k) {
            const int step = m_events[line.first + k];
            depth += step;
            if (step < 0 && depth == 0)
                return true;
        }
        return false;
    }

private:
    std::vector<Line> m_lines;
    std::vector<std::int8_t> m_events;
};

using Folds = std::vector<FoldRange>;

void addFold(Folds &folds, int start, int end)
{
    if (end > start)
        folds.push_back({start, end});
}

// Every line with a "{" that is code starts a scan from the line's beginning; the first "}"
// that brings the depth back to 0 ends the block.
bool bracePass(const std::vector<std::string> &lines, const TinMultiLineComment &table,
               const std::atomic<bool> &stop, Folds &folds)
{
    LineEvents braces;
    std::vector<bool> opens(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (stopped(&stop))
            return false;
        braces.beginLine();
        const std::string_view line = lines[i];
        if (line.find_first_of("{}") == npos)
            continue;
        const CommentMarks marks(line);
        const bool commentLine = i < table.size() && table[i];
        for (std::size_t k = line.find_first_of("{}"); k != npos;
             k = line.find_first_of("{}", k + 1)) {
            if (commentLine || !marks.isCode(k))
                continue;
            braces.add(line[k] == '{' ? 1 : -1);
            if (line[k] == '{')
                opens[i] = true;
        }
    }
    const int count = static_cast<int>(lines.size());
    for (int l = 0; l < count; ++l) {
        if (stopped(&stop))
            return false;
        if (!opens[static_cast<std::size_t>(l)])
            continue;
        int depth = 0;
        int end = -1;
        for (int i = l; i < count; ++i) {
            if (stopped(&stop))
                return false;
            if (braces.closesOn(static_cast<std::size_t>(i), depth)) {
                end = i;
                break;
            }
        }
        if (end < 0)
            continue;
        // A "{" alone on its line belongs to the line above; line 0 has none above it.
        int start = l;
        if (trimControls(lines[static_cast<std::size_t>(l)]) == "{")
            start = std::max(l - 1, 0);
        while (start > 0 && trimControls(lines[static_cast<std::size_t>(start)]).empty())
            --start;
        addFold(folds, start, end);
    }
    return true;
}

// The directives of one line, upper-cased, as the preprocessor pass reads them.
struct DirectiveLine {
    bool opens = false;     // holds an "#IF" that is code
    bool elifSplits = false; // an "#ELIF" that is code stands before any "#ELSE"
    bool codeElse = false;  // holds an "#ELSE" that is code
};

std::vector<std::size_t> occurrences(std::string_view text, std::string_view word)
{
    std::vector<std::size_t> found;
    for (std::size_t k = text.find(word); k != npos; k = text.find(word, k + 1))
        found.push_back(k);
    return found;
}

// Reads one line's directives; "#IF" and "#END" go to events in the order they stand.
DirectiveLine readDirectives(std::string_view line, bool commentLine, LineEvents &events)
{
    DirectiveLine result;
    if (line.find('#') == npos || commentLine)
        return result;
    std::string upper(line);
    for (char &ch : upper) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    const CommentMarks marks(line);
    const std::size_t firstElse = upper.find("#ELSE");
    for (const std::size_t k : occurrences(upper, "#ELIF")) {
        if (marks.isCode(k) && (firstElse == npos || k < firstElse)) {
            result.elifSplits = true;
            break;
        }
    }
    for (const std::size_t k : occurrences(upper, "#ELSE"))
        result.codeElse = result.codeElse || marks.isCode(k);
    std::size_t k = upper.find('#');
    for (; k != npos; k = upper.find('#', k + 1)) {
        const std::string_view rest = std::string_view(upper).substr(k);
        const bool isIf = rest.starts_with("#IF");
        if ((!isIf && !rest.starts_with("#END")) || !marks.isCode(k))
            continue;
        events.add(isIf ? 1 : -1);
        result.opens = result.opens || isIf;
    }
    return result;
}

// A line with a code "#IF" opens a block; "#ELIF", and "#ELSE" at the block's own level,
// split it; the "#END" that brings the depth back to 0 completes it. A block never completed
// adds nothing, but the regions split off before stay.
bool preprocessorPass(const std::vector<std::string> &lines, const TinMultiLineComment &table,
                      const std::atomic<bool> &stop, Folds &folds)
{
    LineEvents events;
    std::vector<DirectiveLine> directives(lines.size());
    std::vector<int> directiveLines; // the lines holding anything the walk reads
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (stopped(&stop))
            return false;
        events.beginLine();
        directives[i] = readDirectives(lines[i], i < table.size() && table[i], events);
        const DirectiveLine &found = directives[i];
        if (found.elifSplits || found.codeElse || events.line(i).count > 0)
            directiveLines.push_back(static_cast<int>(i));
    }
    for (std::size_t at = 0; at < directiveLines.size(); ++at) {
        if (stopped(&stop))
            return false;
        const int l = directiveLines[at];
        if (!directives[static_cast<std::size_t>(l)].opens)
            continue;
        int depth = 0;
        int start = l;
        for (std::size_t walk = at; walk < directiveLines.size(); ++walk) {
            if (stopped(&stop))
                return false;
            const int i = directiveLines[walk];
            const DirectiveLine &line = directives[static_cast<std::size_t>(i)];
            if (line.elifSplits || (line.codeElse && depth == 1)) {
                addFold(folds, start, i - 1);
                start = i;
            }
            if (events.closesOn(static_cast<std::size_t>(i), depth)) {
                addFold(folds, start, i);
                break;
            }
        }
    }
    return true;
}

// A run of lines that begin inside a comment, from s to i - 1, makes the fold from the line
// that opened it (s - 1) to the line that closes it (i).
bool commentPass(const TinMultiLineComment &table, std::size_t lineCount,
                 const std::atomic<bool> &stop, Folds &folds)
{
    if (table.size() != lineCount)
        return true;
    int runStart = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (stopped(&stop))
            return false;
        if (table[i]) {
            if (runStart < 0)
                runStart = static_cast<int>(i);
        } else if (runStart >= 0) {
            addFold(folds, std::max(runStart - 1, 0), static_cast<int>(i));
            runStart = -1;
        }
    }
    return true;
}

} // namespace

TinMultiLineComment BuildCommentTable(const std::vector<std::string> &lines)
{
    return commentTable(lines, nullptr);
}

bool IsCode(const std::vector<std::string> &lines, const TinMultiLineComment &table, int line,
            int column)
{
    if (line < 0 || static_cast<std::size_t>(line) >= table.size() ||
        static_cast<std::size_t>(line) >= lines.size())
        return true;
    if (table[static_cast<std::size_t>(line)])
        return false;
    return CommentMarks(lines[static_cast<std::size_t>(line)])
        .isCode(static_cast<std::size_t>(std::max(column, 0)));
}

std::optional<std::vector<FoldRange>> ComputeFolds(const std::vector<std::string> &lines,
                                                   const std::atomic<bool> &stop)
{
    TinMultiLineComment table;
    if (!lines.empty()) {
        table = commentTable(lines, &stop);
        if (stopped(&stop))
            return std::nullopt;
    }
    Folds folds;
    if (!bracePass(lines, table, stop, folds) || !preprocessorPass(lines, table, stop, folds) ||
        !commentPass(table, lines.size(), stop, folds))
        return std::nullopt;
    return folds;
}

} // namespace qvx
