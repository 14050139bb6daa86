// The region scan behind RescanFoldRegions: every line is cut into words (comments removed)
// and the words are matched against the styler's region definitions, which yields the regions
// to create. One pass over the lines; words are views into the lines, so the scan allocates
// nothing per line or word.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/gapvector.h"
#include "ide/editor/core/regiondefinition.h"
#include "platform/textkit.h"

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
    // The comment opening at text[at], if any.
    Comment commentAt(std::string_view text, std::size_t at) const;
    std::size_t findCommentEnd(std::string_view text, std::size_t from) const;
    bool blockComments() const { return !m_commentLeft.empty() && !m_commentRight.empty(); }

public:
    // Any of the comment delimiters occurs in the text.
    bool HasCommentDelimiter(std::string_view text) const;

private:
    static std::size_t byte(char ch) { return static_cast<unsigned char>(ch); }

    // What a byte may be, as bits; 0 is a byte of a word.
    static constexpr std::uint8_t kSeparator = 1;    // blank, control, colon, semicolon
    static constexpr std::uint8_t kDelimiter = 2;    // a word of its own
    static constexpr std::uint8_t kCommentFirst = 4; // may open a comment

    std::string m_lineComment;
    std::string m_commentLeft;
    std::string m_commentRight;
    std::array<std::uint8_t, 256> m_kinds{};
};

// Matches the words of each line against the region definitions and records the regions they
// form, by start line: ends[start] is the region's last line, -1 for none. Of two regions
// recorded for one start line the last recorded stays (a closed region is recorded at its end
// word, an open one when the next open identifier or the end of the text ends it, a file
// region at the end of the text).
//
// A scan keeps the scanner's state at checkpoint lines, so that after an edit a rescan runs
// only from the last checkpoint above the change down to the first checkpoint below it
// where the state is again the one the last scan saw there.
class FoldScanner {
public:
    static constexpr int kCheckpointLines = 256;

    explicit FoldScanner(const MemoStyler &styler, int checkpointLines = kCheckpointLines);

    // ends is resized to the line count.
    void Scan(const LineStore &lines, std::vector<int> &ends);
    // The last Scan recorded two regions for one start line, so that which one stays
    // depends on the whole text's order: a rescan of part of it may not answer alike.
    bool Overwrote() const { return m_overwrote; }

    struct Record {
        int start;
        int end;
    };
    struct Window {
        int first = 0; // the rescanned lines, first..end - 1
        int end = 0;
        std::vector<Record> records; // the regions recorded on them, in scan order
    };
    // Rescans after the change the store reports (lines first..end - 1 new, delta lines
    // inserted). The regions the last scan recorded on the window's lines (those ending
    // there) are replaced by window.records; the others stand, moved with their lines.
    // False when there is nothing to start from; the caller scans the whole text.
    bool Rescan(const LineStore &lines, int first, int end, int delta, Window &window);
    // The same change left every region as it was (no changed line holds a word or a comment
    // delimiter): the checkpoints move with their lines, those on the changed lines go.
    void Follow(int first, int end, int delta);

    // The line holds a comment delimiter or a word some definition names, so that the scan
    // may answer differently once it changed. A line that holds neither reads as no word at
    // all to the scan: editing such lines moves regions with their lines and changes none.
    bool Touches(std::string_view line) const;
    // The two texts of a line read alike to the scan, in a comment or not: the same words
    // that name a definition, in the same order, and the same comment state after them.
    bool SameForScan(std::string_view a, std::string_view b) const;
    // Some definition makes regions that end on a line without a word of their own (the line
    // before the next one's start, or the last line).
    bool EndsWithoutAWord() const;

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
    // Everything the scan carries from one line to the next.
    struct State {
        Pending older;
        Pending newer;
        std::vector<OpenRegion> open; // closed regions still waiting for their end word
        int anonymous = 0;            // blocks opened without an identifier
        int openRegion = -1;          // start of the current rtOpen region
        std::vector<int> fileRegions;
        bool inComment = false;
    };
    // The lines the checkpoints hold: each line once, so that an edit moves the ones below it
    // without a visit to every checkpoint. In line order, those above the split (where the
    // last edit was) keep their line, those below it their distance from the text's end,
    // which an edit above them does not change; moving the split converts only the lines
    // between the two edits.
    class Anchors {
    public:
        void reset(int lineCount);
        // The anchor on the line, made when there is none.
        int make(int line);
        int line(int anchor) const
        {
            const Anchor &at = m_pool[static_cast<std::size_t>(anchor)];
            return at.fromEnd ? at.value + m_lineCount : at.value;
        }
        // Lines first..oldEnd - 1 changed and delta lines were inserted: the anchors from
        // oldEnd on move by delta, those on the changed lines stay where they were (and,
        // below the first, are not looked up again).
        void change(int first, int oldEnd, int delta);
        int lineCount() const { return m_lineCount; }

    private:
        struct Anchor {
            int value;
            bool fromEnd;
        };
        std::size_t lowerBound(int line) const;
        void moveSplit(std::size_t index);

        std::vector<Anchor> m_pool; // by anchor
        GapVector<int> m_order;     // anchors by line
        std::size_t m_split = 0;
        int m_lineCount = 0;
    };
    struct Checkpoint {
        int at;      // the anchor of its line
        State state; // at the start of the line, its lines as anchors
    };

    void scanLine(const LineStore &lines, int line);
    void finish(int last);
    // Calls map(line) on every line a state holds.
    template <class Map>
    static void forEachLine(State &state, Map &&map);
    // The state now equals the saved one, the lines of the change mapped to the old ones.
    bool sameState(const State &saved, int first, int end, int delta) const;
    Checkpoint &point(std::size_t index)
    {
        return m_points[static_cast<std::size_t>(m_checkpoints[index])];
    }
    int lineAt(std::size_t index) const
    {
        return m_anchors.line(m_points[static_cast<std::size_t>(m_checkpoints[index])].at);
    }
    // The index of the first checkpoint from `from` on at or after the line (after it with
    // `after`).
    std::size_t findCheckpoint(std::size_t from, int line, bool after = false) const;
    int addPoint(Checkpoint point);
    void erasePoints(std::size_t from, std::size_t to);
    Checkpoint saved(int line);                // the scan's state, as anchors
    State restored(const State &stored) const; // a saved state, as lines

    void word(int line, std::string_view word);
    void identifier(int line, int definition);
    void startWord();
    void endWord(int line, std::string_view word);
    void addPending(int line, int definition);
    void clearPending();
    void record(int start, int end);
    bool namesADefinition(std::string_view word) const;
    static bool sameUpper(std::string_view word, const std::string &upper);

    void noteWord(const std::string &upper);
    bool mayMatch(std::string_view word) const
    {
        return m_firstBytes[static_cast<unsigned char>(word[0])] &&
               (m_lengths >> (word.size() < 63 ? word.size() : 63) & 1) != 0;
    }

    FoldWordSplitter m_splitter;
    std::vector<Definition> m_definitions;
    // Most words match no definition; these let them go after a glance.
    FoldWordSplitter::ByteSet m_firstBytes; // first bytes of the definitions' words, both cases
    std::uint64_t m_lengths = 0;            // bit n: a word of n bytes (63: 63 or more)
    std::vector<int> *m_ends = nullptr;     // a whole scan records here
    std::vector<Record> *m_records = nullptr; // a rescan here
    bool m_overwrote = false;

    int m_checkpointLines;
    State m_state;
    // The checkpoints of the text of the last scan, by line; a gap at the last edit, so that
    // one that goes or comes moves only those between two edits.
    GapVector<int> m_checkpoints;
    std::vector<Checkpoint> m_points; // by m_checkpoints' entries
    std::vector<int> m_freePoints;
    Anchors m_anchors;
};

template <class Visit>
void FoldWordSplitter::forEachWord(std::string_view line, bool &inComment, Visit &&visit) const
{
    // One pass over the bytes, each looked up once in m_kinds.
    const std::string_view text = trimBlanks(line);
    std::size_t wordStart = std::string_view::npos;
    const auto flush = [&](std::size_t end) {
        if (wordStart != std::string_view::npos)
            visit(text.substr(wordStart, end - wordStart));
        wordStart = std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (inComment) {
            const std::size_t end = findCommentEnd(text, i);
            if (end == std::string_view::npos)
                return;
            i = end + m_commentRight.size();
            inComment = false;
            continue;
        }
        const std::uint8_t kind = m_kinds[byte(text[i])];
        if (kind == 0) {
            if (wordStart == std::string_view::npos)
                wordStart = i;
        } else if (const Comment comment = kind & kCommentFirst ? commentAt(text, i) : Comment::None;
                   comment != Comment::None) {
            flush(i);
            if (comment == Comment::Line)
                return;
            inComment = true;
            i += m_commentLeft.size();
            continue;
        } else if (kind & kSeparator) {
            flush(i);
        } else if (kind & kDelimiter) {
            flush(i);
            visit(text.substr(i, 1));
        } else if (wordStart == std::string_view::npos) {
            wordStart = i;
        }
        ++i;
    }
    flush(text.size());
}

} // namespace qvx
