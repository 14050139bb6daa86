// Bytes as characters for display: each valid UTF-8 sequence is one character, any other byte
// its Windows-1252 character. Files stay bytes; only what is shown goes through here.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

// The character a byte stands for when it starts no valid UTF-8 sequence.
char32_t Windows1252Char(unsigned char byte);

// The length of the valid UTF-8 sequence at the start of bytes, with its code point; length
// 0 when none starts there (overlong, surrogate, beyond U+10FFFF, cut short).
struct Utf8Sequence {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Sequence DecodeUtf8(std::string_view bytes);

// The bytes as display characters, encoded in UTF-8.
std::string DisplayUtf8(std::string_view bytes);
// Appends the same to out.
void AppendDisplayUtf8(std::string_view bytes, std::string &out);

} // namespace qvx
