// What a qvxc compile or build works from, without a screen: the source file split into base
// and extension, a build list file read into its units, and the scan of the shared error file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The name without its last extension: scanning back, a '/' ends the search; at the first dot
// the dot and up to nine characters after it go.
std::string StripExtension(std::string_view fileName);

// The source file of a single compile: the base before the last dot of the last path
// component and up to three characters after it; without such a dot the whole name and no
// extension.
struct SourceFileParts {
    std::string base;
    std::string extension;
};
SourceFileParts SplitSourceFile(std::string_view sourceFile);

// The lists of one build.
struct BuildLists {
    std::string outputName;             // the build file with ".hex"
    std::vector<std::string> toCompile; // "<unit>.c"
    std::vector<std::string> linkList;  // "<unit>.o"
    std::vector<std::string> allUnits;  // "<unit>.o"
    std::string error;                  // why a build file that exists could not be read
};

// A build list file holds a few lines; a larger file is no build list.
inline constexpr std::size_t kMaxBuildFileBytes = 1 << 20;

// The units a build list names: one a line, blank lines skipped, each without its extension.
std::vector<std::string> BuildUnits(std::string_view text);

// A build list file: one unit per line (blank lines skipped); with several units those whose
// object is out of date are compiled, with one the program when it is out of date. Empty
// lists when the file does not exist or names no unit; empty lists and the error when it is
// no regular file or larger than kMaxBuildFileBytes.
BuildLists ReadBuildFile(const std::string &buildFile);

// Whether an error file's text holds an error line: a non-empty line beginning with "*" or
// with "Error".
bool HasErrorLine(std::string_view errorFileText);

} // namespace qvx
