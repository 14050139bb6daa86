// Seeded C-like source text for the editor's tests and benchmarks: functions with nested
// braces, line and block comments, strings with escapes, TABs, #region blocks, long lines,
// bytes 128-255 and UTF-8 sequences, and on request conditional blocks (#if, #ifdef, #ifndef
// with #elif, #else and #endif). The same options always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace qvx::textgen {

struct Options {
    std::uint32_t seed = 1;
    int lines = 1000;               // exactly this many lines
    std::string lineBreak = "\n";   // "\n", "\r\n" or "\r"
    bool finalLineBreak = true;     // the last line ends with lineBreak too
    bool tabs = true;               // TAB indents and TABs inside lines; else blanks only
    bool highBytes = true;          // single bytes 128-255 in comments and strings
    bool utf8 = true;               // UTF-8 sequences in comments and strings
    int longLinesPerThousand = 5;   // lines of 200-400 bytes
    bool conditionals = false;      // #if/#ifdef/#ifndef blocks of functions, some nested
};

std::string generateC(const Options &options);

} // namespace qvx::textgen
