// Where a position of a C source stands for the spelling check: in a string literal, in a
// comment, in code, or in one of the IDE's own "//!" and "/*!" comments, which are never
// offered. A quick line-by-line heuristic: a quote inside a comment or a comment marker inside a
// string can fool it. Columns are 1-based; column length + 1 is the end of the line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ide/documents/core/source/sourcelines.h"

namespace qvx {

enum class SourceClass : std::uint8_t { String = 0, Comment = 1, Code = 2, OwnComment = 3 };

// Whether the text before a line leaves a block comment open (the last "/*" after the last
// "*/"), and whether that comment began "/*!".
struct BlockState {
    bool open = false;
    bool own = false;
    friend bool operator==(const BlockState &, const BlockState &) = default;
};

// The class of one position, rule by rule. `before` is the block state at the line's start for
// the scan over the whole text; without it a block comment must open on the line itself.
SourceClass ClassifyPosition(std::string_view line, int column, const BlockState *before);

// The same classes for every column 1..length + 1 in one pass (index 0 is unused), so that a
// long line costs its length and not its square.
std::vector<SourceClass> ClassifyLine(std::string_view line, const BlockState *before);

BlockState BlockStateAfter(std::string_view line, BlockState before);

// The block state at the start of each line, worked out as far as it was asked for.
class BlockCommentIndex {
public:
    explicit BlockCommentIndex(const SourceLines &lines) : m_lines(lines) {}
    BlockState Before(int line);
    // The line's text changed: the states after it are worked out again.
    void LineChanged(int line);
    void Clear() { m_states.clear(); }

private:
    const SourceLines &m_lines;
    std::vector<BlockState> m_states; // [i]: before line i
};

struct SourcePos {
    int line = 0;
    int column = 1;
    friend bool operator==(const SourcePos &, const SourcePos &) = default;
};

// One column forward (+1) or backward (-1). A line holds the columns 1..length + 1; empty lines
// are passed over. Past the last line the position is the end of the last line, before the
// first line it is (0, 1), and the step fails.
bool StepPosition(const SourceLines &lines, SourcePos &pos, int direction);

} // namespace qvx
