// The text work of the text documents, kept apart from the editor so that it is tested as
// plain functions: the find-result line of the search listing and the scan behind it, the
// keyword-help topic under the caret, and the lines an indent of the selection covers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ide/editor/core/memocore.h"

namespace qvx {

// The find options as the documents' interfaces pass them: a bit set.
constexpr int kFindOptionDown = 1 << 0;
constexpr int kFindOptionMatchCase = 1 << 5;
constexpr int kFindOptionWholeWord = 1 << 11;

FindOptions FindOptionsFromBits(int options);

// `... "<file>" Line <line + 1>(<c1>,<c2>): <text>`, the form the Output window's find list
// reads back (columns 1-based, c2 one past the match).
std::string FindResultLine(std::string_view fileName, int line, int c1, int c2,
                           std::string_view text);

// The first occurrence of text in each line from startLine, forwards to the last line or
// backwards to the first (options bit 0: down; bit 5: match case, else ASCII case is
// ignored). visit gets the line and the 0-based column. An empty text matches nothing.
// Answers whether a line was visited.
bool ScanLines(const LineStore &lines, std::string_view text, int options, int startLine,
               const std::function<void(int line, int column)> &visit);

// The help topic for the caret's place in a line (caret column 0-based): the word of '#',
// letters, digits and '_' there, '#' written as '_', and for a "#use" directive "_USE_" and
// its argument. Empty when there is none.
std::string KeywordHelpTopic(std::string_view line, int caretColumn);

// The lines IndentSelection indents: the selection from anchor to caret, ordered; with the
// caret at column 0 a downward selection leaves out the line it ends on and an upward one
// takes one more; an upward selection whose caret stands at or past the end of the first line
// leaves that line out. first > last: nothing.
struct LineSpan {
    int first = 0;
    int last = 0;
    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};
LineSpan IndentSpan(TextPos anchor, TextPos caret, int firstLineLength);

} // namespace qvx
