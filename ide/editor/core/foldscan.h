// The region scan behind RescanFoldRegions: every line is cut into words (comments removed)
// and the words are matched against the styler's region definitions, which yields the regions
// to create. One pass over the lines; words are views into the lines, so the scan allocates
// nothing per line or word.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/regiondefinition.h"
#include "platform/initext.h"

namespace qvx {

class LineStore;
class MemoStyler;

// What splitting a line needs of the styler.
class FoldWordSplitter {
public:
    using ByteSet = std::bitset<256>;

    // The comment delimiters of the styler, and as delimiters the symbols of every symbol
    // style plus "{" and "}".
    explicit FoldWordSplitter(const MemoStyler &styler);
    FoldWordSplitter(std::string_view lineComment, std::string_view commentLeft,
                     std::string_view commentRight, const ByteSet &delimiters);

    // Calls visit(word) for each word of the line. Comments go first: inside a block comment
    // everything up to its end is dropped (the whole line when the end is missing), a line
    // comment drops the rest of the line, a block comment that opens and does not close drops
    // the rest and leaves inComment set. The rest is trimmed and cut into words at blanks,
    // colons and semicolons and at each delimiter, which is a word of its own; colons,
    // semicolons and empty words are dropped. A comment separates words as a blank does.
    template <class Visit>
    void forEachWord(std::string_view line, bool &inComment, Visit &&visit) const;

private:
    enum class Comment { None, Line, Block };
    Comment findComment(std::string_view text, std::size_t from, std::size_t &at) const;
    std::size_t findCommentEnd(std::string_view text, std::size_t from) const;
    template <class Visit>
    void splitWords(std::string_view text, Visit &visit) const;
    bool blockComments() const { return !m_commentLeft.empty() && !m_commentRight.empty(); }
    static std::size_t byte(char ch) { return static_cast<unsigned char>(ch); }

    std::string m_lineComment;
    std::string m_commentLeft;
    std::string m_commentRight;
    ByteSet m_delimiters;
    ByteSet m_commentFirst; // first bytes (both cases) of the two comment openings
};

// Matches the words of each line against the region definitions and records the regions they
// form, by start line: ends[start] is the region's last line, -1 for none. Of two regions
// recorded for one start line the last recorded stays (a closed region is recorded at its end
// word, an open one when the next open identifier or the end of the text ends it, a file
// region at the end of the text).
class FoldScanner {
public:
    explicit FoldScanner(const MemoStyler &styler);

    // ends is resized to the line count.
    void Scan(const LineStore &lines, std::vector<int> &ends);

private:
    struct Definition {
        std::string identifier; // upper-cased, as the scan compares
        std::string regionStart;
        std::string regionEnd;
        RegionType type;
        bool identifierStarts; // the identifier is also the start word ("#region")
    };
    struct Pending {
        int line = -1;
        int definition = -1;
        bool used = false;
        bool valid() const { return line >= 0; }
    };
    struct OpenRegion {
        int start;
        int definition;
        bool fromNewer; // started at the newer pending identifier's line
    };

    void word(int line, std::string_view word);
    void identifier(int line, int definition);
    void startWord();
    void endWord(int line, std::string_view word);
    void addPending(int line, int definition);
    void clearPending();
    void record(int start, int end);
    static bool sameUpper(std::string_view word, const std::string &upper);

    FoldWordSplitter m_splitter;
    std::vector<Definition> m_definitions;
    std::vector<int> *m_ends = nullptr;

    Pending m_older;
    Pending m_newer;
    std::vector<OpenRegion> m_open; // closed regions still waiting for their end word
    int m_anonymous = 0;            // blocks opened without an identifier
    int m_openRegion = -1;          // start of the current rtOpen region
    std::vector<int> m_fileRegions;
};

template <class Visit>
void FoldWordSplitter::forEachWord(std::string_view line, bool &inComment, Visit &&visit) const
{
    const std::string_view text = trimBlanks(line);
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (inComment) {
            const std::size_t end = findCommentEnd(text, pos);
            if (end == std::string_view::npos)
                return;
            pos = end + m_commentRight.size();
            inComment = false;
            continue;
        }
        std::size_t at = 0;
        const Comment comment = findComment(text, pos, at);
        splitWords(text.substr(pos, at - pos), visit);
        if (comment != Comment::Block)
            return;
        inComment = true;
        pos = at + m_commentLeft.size();
    }
}

template <class Visit>
void FoldWordSplitter::splitWords(std::string_view text, Visit &visit) const
{
    std::size_t wordStart = std::string_view::npos;
    const auto flush = [&](std::size_t end) {
        if (wordStart != std::string_view::npos)
            visit(text.substr(wordStart, end - wordStart));
        wordStart = std::string_view::npos;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (static_cast<unsigned char>(ch) <= ' ' || ch == ':' || ch == ';') {
            flush(i);
        } else if (m_delimiters.test(byte(ch))) {
            flush(i);
            visit(text.substr(i, 1));
        } else if (wordStart == std::string_view::npos) {
            wordStart = i;
        }
    }
    flush(text.size());
}

} // namespace qvx
