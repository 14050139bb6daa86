// Links in the text: the URL test, the splitting of a line into link pieces at the runs of
// blanks, quotes and commas, and the URL and non-URL segments the painter tokenizes apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace qvx {

// True when the text begins, without regard to case, with "http://", "mailto:", "www.",
// "https://", "ftp://" or "nntp://".
bool IsUrl(std::string_view text);

struct LinkPiece {
    std::size_t start = 0;
    std::size_t length = 0;
    bool delimiters = false; // a run of blanks, double quotes, single quotes and commas

    friend bool operator==(const LinkPiece &, const LinkPiece &) = default;
};

// The line cut at the boundaries between runs of link delimiters (blank, double quote, single
// quote, comma) and runs of other characters. A character after the escape character stays
// with the piece of the escape character. escape '\0': none.
std::vector<LinkPiece> SplitLinkPieces(std::string_view line, char escape);

// The link under the column: the piece there when it is not a delimiter run and IsUrl
// accepts it.
std::optional<std::string_view> LinkAt(std::string_view line, std::size_t column, char escape);

struct TextSegment {
    std::size_t start = 0;
    std::size_t length = 0;
    bool url = false;

    friend bool operator==(const TextSegment &, const TextSegment &) = default;
};

// The line as URL pieces and the runs of everything between them; a line without a URL is
// one segment (none when empty).
std::vector<TextSegment> UrlSegments(std::string_view line, char escape);
// The same into segments (cleared first), reusing its room.
void UrlSegments(std::string_view line, char escape, std::vector<TextSegment> &segments);

} // namespace qvx
