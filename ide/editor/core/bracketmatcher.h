// Bracket matching beside the caret, and the string and comment tests it stands on. Both
// follow C: "//" and "/*" ... "*/" comments, strings in double or single quotes with an
// escape character. Which lines start inside a block comment or a continued string is kept
// in a table from line 0 down as far as a search needed; after a change of the store the
// entries above the first line changed stay and the rest is rebuilt when next needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qvx {

class LineStore;
class MemoStyler;

// A bracket and its partner, the earlier first.
struct BracketPair {
    int startColumn = 0;
    int startLine = 0;
    int endColumn = 0;
    int endLine = 0;
    bool forward = false; // the bracket at the caret opens, so it is the start

    friend bool operator==(const BracketPair &, const BracketPair &) = default;
};

// Swaps the start and the end; the forward flag stays.
void SwapBracketEnds(BracketPair &pair);

// The first character of the styler's escape character, or a backslash.
char BracketEscapeChar(const MemoStyler *styler);

class BracketMatcher {
public:
    // The search gives up this many lines away from the bracket.
    static constexpr int kSearchLineLimit = 10000;

    // The escape character inside strings (BracketEscapeChar of the active styler).
    void SetEscapeChar(char escape);
    char EscapeChar() const { return m_escape; }
    // The control's BlockShow: without it no bracket is matched.
    void SetBlockShow(bool show) { m_blockShow = show; }
    bool BlockShow() const { return m_blockShow; }

    // The bracket at the column, else the one just before it, and its partner: ( ), [ ], { }
    // searched forwards from an opening bracket and backwards from a closing one, counting
    // nesting, passing over strings and comments. Nothing when the bracket itself lies in a
    // string or comment, when there is no partner within kSearchLineLimit lines, or without
    // BlockShow. Never processes events, so the text cannot change under it.
    std::optional<BracketPair> FindMatchingBracket(const LineStore &lines, int column, int line);

    // The character at the column (past the line's end: the line's end) lies in a string, in
    // a comment. False for a line outside the text or a negative column.
    bool IsInString(const LineStore &lines, int column, int line);
    bool IsInComment(const LineStore &lines, int column, int line);

private:
    enum class CharKind : std::uint8_t { Code, String, Comment };
    // How a line starts: in code, inside a block comment, inside a string continued from the
    // line before with the escape character.
    enum class LineStart : std::uint8_t { Code, Comment, DoubleQuote, SingleQuote };
    struct LineEnd {
        LineStart next;  // how the next line starts
        CharKind atEnd;  // what a position past the line's last character is in
    };

    void refresh(const LineStore &lines);
    LineStart startOf(const LineStore &lines, int line);
    // Classifies the line's characters into m_kinds; the table learns the next line's start.
    LineEnd classifyLine(const LineStore &lines, int line);
    LineEnd classify(std::string_view text, LineStart start, std::vector<CharKind> *kinds) const;
    CharKind kindAt(const LineStore &lines, int column, int line);

    char m_escape = '\\';
    bool m_blockShow = true;
    std::uint64_t m_serial = 0; // the store and its change count the table was built for
    std::uint64_t m_changeCount = 0;
    std::vector<LineStart> m_starts; // from line 0, as far as it was needed
    std::vector<CharKind> m_kinds;   // of the line classified last
};

} // namespace qvx
