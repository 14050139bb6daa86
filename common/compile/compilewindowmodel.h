// What the compile window shows while an engine works, and how each progress report of the
// engine changes it. The window only draws this state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

struct CompileWindowModel {
    std::array<std::string, 4> statusLines; // lines 1-4 from the top, index 0-3
    std::string outputKindExtension;        // "hex", or the link output's extension
    std::string outputFiles;                // "Output files: ERR  HEX  SYM ..."
    unsigned lineCounter = 0;
    std::string lineLabel; // "Lines: <counter>", empty until lines are reported
    int romPosition = 0;   // percent
    int ramPosition = 0;

    // A fresh compile: status lines and line label cleared, the files text at "ERR".
    void start(std::string_view outputKind);
    std::string &statusLine(int number) { return statusLines.at(number - 1); }
    const std::string &statusLine(int number) const { return statusLines.at(number - 1); }
};

// The output kind's extension: the kind without everything from its first "=", then without
// everything up to and including its last ".", so "hex" stays "hex" and a link kind gives its
// output file's extension.
std::string outputKindExtension(std::string_view outputKind);

// The file kind that codes 90-99 report ("SYM", "TRE", ... "COF"); empty for other codes.
std::string_view reportedFileKind(std::uint8_t code);

enum class ProgressEffect {
    None,             // the report changed nothing
    Changed,          // the model changed
    ChangedAndPump,   // the model changed; window messages are processed now
};

// One progress report of the engine (value, text, code) applied to the model.
ProgressEffect applyProgress(CompileWindowModel &model, std::uint8_t value, std::string_view text,
                             std::uint8_t code);

} // namespace qvx
