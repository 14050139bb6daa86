/*
 * Finds links in a line of text by one left-to-right scan. The scan cuts the line into alternating
 * runs of delimiters and other characters and hands each run to a callback; listing the runs,
 * finding the link under a column and building segments all rest on it. Nothing is kept between
 * calls, and positions are byte offsets into the line.
 */
#include "ide/editor/core/links.h"

#include <array>

#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::array<std::string_view, 6> kUrlPrefixes = {"http://", "mailto:", "www.",
                                                          "https://", "ftp://", "nntp://"};

bool isLinkDelimiter(char ch)
{
    return ch == ' ' || ch == '"' || ch == '\'' || ch == ',';
}

// Calls visit(piece) for each piece, left to right.
template <class Visit>
void forEachLinkPiece(std::string_view line, char escape, Visit &&visit)
{
    LinkPiece piece;
    bool escaped = false; // the character at i follows an escape character
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        const bool delimiter = escaped ? piece.delimiters : isLinkDelimiter(ch);
        // An escaped escape character does not escape the next one, so a blank after two of them
        // cuts again.
        escaped = !escaped && escape != '\0' && ch == escape;
        if (i == 0) {
            piece.delimiters = delimiter;
        } else if (delimiter != piece.delimiters) {
            piece.length = i - piece.start;
            visit(piece);
            piece.start = i;
            piece.delimiters = delimiter;
        }
    }
    if (!line.empty()) {
        piece.length = line.size() - piece.start;
        visit(piece);
    }
}

} // namespace

bool IsUrl(std::string_view text)
{
    for (const std::string_view prefix : kUrlPrefixes) {
        if (startsWithIgnoringCase(text, prefix))
            return true;
    }
    return false;
}

std::vector<LinkPiece> SplitLinkPieces(std::string_view line, char escape)
{
    std::vector<LinkPiece> pieces;
    forEachLinkPiece(line, escape, [&](const LinkPiece &piece) { pieces.push_back(piece); });
    return pieces;
}

// The result points into the bytes of line and is good only as long as they are.
std::optional<std::string_view> LinkAt(std::string_view line, std::size_t column, char escape)
{
    std::optional<std::string_view> link;
    forEachLinkPiece(line, escape, [&](const LinkPiece &piece) {
        if (column < piece.start || column >= piece.start + piece.length || piece.delimiters)
            return;
        const std::string_view text = line.substr(piece.start, piece.length);
        if (IsUrl(text))
            link = text;
    });
    return link;
}

std::vector<TextSegment> UrlSegments(std::string_view line, char escape)
{
    std::vector<TextSegment> segments;
    UrlSegments(line, escape, segments);
    return segments;
}

void UrlSegments(std::string_view line, char escape, std::vector<TextSegment> &segments)
{
    segments.clear();
    forEachLinkPiece(line, escape, [&](const LinkPiece &piece) {
        const bool url = !piece.delimiters && IsUrl(line.substr(piece.start, piece.length));
        if (!url && !segments.empty() && !segments.back().url) {
            segments.back().length += piece.length;
            return;
        }
        segments.push_back({piece.start, piece.length, url});
    });
}

} // namespace qvx
