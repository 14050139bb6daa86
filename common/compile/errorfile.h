// The error file of one compile, on the routine's side: where it is, the lines the routine
// writes there itself, and the lines a compile added, which go to standard error on request.
//
// The error-file specification is a file name with ">>" in front when the compile appends to
// a file shared by several compiles (a build); anything else (a file name, or the list
// extension qvxc passes) means the file base + ".err".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

struct ErrorFileTarget {
    std::string path;
    bool append = false;
};

ErrorFileTarget errorFileTarget(std::string_view specification, std::string_view fileBase);

// `Error: The selected compiler: "ZKY" is not installed on this PC`
std::string notInstalledLine(std::string_view compilerId);
// `Error: "<text>" is too long for the compiler`
std::string tooLongLine(std::string_view text);

// Writes line and a line end: as the whole file, or appended on a line of its own. Throws
// IoError naming the file when it cannot be written.
void writeErrorFileLine(const ErrorFileTarget &target, std::string_view line);

// The lines of a text, split at LF, CR LF and CR; a last line without its end counts.
std::vector<std::string> textLines(std::string_view text);

// Remembers where the error file ends before a compile, so that afterwards the lines this
// compile wrote can be told from those of earlier compiles appending to the same file.
class ErrorFileMark {
public:
    explicit ErrorFileMark(ErrorFileTarget target);
    // The lines written since the mark (the whole file when not appending); none when the
    // file is missing or cannot be read.
    std::vector<std::string> linesWritten() const;

private:
    ErrorFileTarget m_target;
    std::uint64_t m_length = 0;
};

// Writes the line and LF to the process's standard error; nothing when there is none.
void EchoToStdErr(std::string_view line);

} // namespace qvx
