// The painter's scanner state at the start of a line: what a comment or string left open on
// an earlier line means for this one. Stored with the line (LineProps) so that painting can
// start in the middle of a long file.
#pragma once

namespace qvx {

struct LexerState {
    bool inComment = false; // inside a multi-line comment
    bool inString = false;
    char stringOpen = '\0';  // the characters of the element style that opened the string
    char stringClose = '\0'; // '\0': a blank, TAB or the end of the segment ends the string
    int styleIndex = -1;     // the element style that colours the string; -1 none

    friend bool operator==(const LexerState &, const LexerState &) = default;
};

} // namespace qvx
