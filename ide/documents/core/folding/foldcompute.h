// The fold regions of a C text, computed from the text alone so that a worker thread can run it
// on its own copy: brace blocks, preprocessor blocks opened by "#IF" (split at "#ELIF" and at
// an "#ELSE" of the outermost level) and block comments of more than two lines. Comments are
// recognised by a cheap line rule (the comment table), not by a full lexer.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace qvx {

// A region from its start line to its end line, both 0-based.
struct FoldRange {
    int start = 0;
    int end = 0;

    friend bool operator==(const FoldRange &, const FoldRange &) = default;
};

// One entry per line: true when the line begins inside a block comment. A line that closes
// the comment it began in reads false, so a run of true lines is the inside of a comment.
using TinMultiLineComment = std::vector<bool>;

TinMultiLineComment BuildCommentTable(const std::vector<std::string> &lines);

// Whether the character at the 0-based column of the line counts as code: not on a line that
// begins in a comment, not after "//", not between the line's first "/*" and first "*/" (or
// after its "/*" when the line has no "*/"). Lines beyond the table are code.
bool IsCode(const std::vector<std::string> &lines, const TinMultiLineComment &table, int line,
            int column);

// The folds in the order of the three passes (braces, preprocessor, comments). Regions that
// would start and end on one line are left out: the editor refuses them. Empty when stop was
// seen: it is read before every line and inside the scans, so a request ends the computation
// within one line's work.
std::optional<std::vector<FoldRange>> ComputeFolds(const std::vector<std::string> &lines,
                                                   const std::atomic<bool> &stop);

} // namespace qvx
