/*
 * Adds or removes the "//!" mark on one line of text, and works out which lines a toggle covers.
 */
#include "ide/documents/core/source/commenttoggle.h"

#include <algorithm>

namespace qvx {

namespace {

// Blanks as the trim of the line store's texts sees them: every control character too.
bool isBlank(char ch)
{
    // The cast keeps bytes from 0x80 up from counting as blanks where char is signed.
    return static_cast<unsigned char>(ch) <= ' ';
}

} // namespace

std::string ToggleOwnComment(std::string_view line)
{
    const auto start = std::find_if_not(line.begin(), line.end(), isBlank);
    if (std::string_view(start, line.end()).starts_with(kOwnLineComment)) {
        // Only blanks precede the mark, so the first find is the right one: "  //!x" becomes "
        // x".
        const std::size_t at = line.find(kOwnLineComment);
        std::string result(line.substr(0, at));
        result += line.substr(at + kOwnLineComment.size());
        return result;
    }
    std::string result(kOwnLineComment);
    result += line;
    return result;
}

LineSpan CommentToggleSpan(TextPos selStart, TextPos selEnd, int caretLine, bool hasSelection)
{
    if (!hasSelection)
        return {caretLine, caretLine};
    return {std::min(selStart.y, selEnd.y), std::max(selStart.y, selEnd.y)};
}

} // namespace qvx
