// Moving a typed closing brace under the line that holds its opening brace. The search is a
// heuristic over the raw text: braces in strings and comments count like any other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ide/documents/core/source/sourcelines.h"

namespace qvx {

// The line holds "}" as its first character after leading blanks.
bool StartsWithClosingBrace(std::string_view line);

// The line above `line` whose last "{" opens the block, searching upwards and skipping balanced
// pairs; none when the search runs off the top.
std::optional<int> FindOpeningLine(const SourceLines &lines, int line);

struct BraceMove {
    std::string text;    // the brace line, re-indented
    int caretColumn = 0; // just after the brace
    friend bool operator==(const BraceMove &, const BraceMove &) = default;
};

// The brace line with the opening line's leading blanks and TABs; none when `line` is outside
// the text, does not start with "}", or has no opening line.
std::optional<BraceMove> RepositionedBrace(const SourceLines &lines, int line);

} // namespace qvx
