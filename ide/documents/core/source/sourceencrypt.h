// The encrypted copy of a C source as the compiler engine reads it back: every line followed by
// CR LF, all of it one scrambled byte stream from a fresh key schedule. The engine takes lines
// of at most 180 characters; a longer line is refused rather than cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr std::size_t kEncryptLineLimit = 180;

// The 1-based numbers of the lines longer than the limit, the first `most` of them.
std::vector<int> LinesOverEncryptLimit(const std::vector<std::string_view> &lines,
                                       std::size_t most);
// The message that says why nothing was written.
std::string LineTooLongMessage(const std::vector<int> &lineNumbers);

// The scrambled bytes of the lines, each followed by CR LF; runs the key schedule first.
std::string EncryptLines(const std::vector<std::string_view> &lines);

// Where the encrypted copy goes: a relative name is put beside the document's full name.
std::string EncryptedFilePath(const std::string &fileName, const std::string &fullName);

} // namespace qvx
