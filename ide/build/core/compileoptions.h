// The words of one compile: the mode, the file compiled, the output kind, the option bits and
// the compile window's stay-up word, from the project options, the debugger and the build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/compile/stayup.h"
#include "common/zdwinc.h"

namespace qvx {

// Compile modes.
inline constexpr char kModeDecide = '?';  // from the project: 'E' when it links its units
inline constexpr char kModeProgram = 'C'; // a program (HEX)
inline constexpr char kModeUnit = 'E';    // a unit to an object
inline constexpr char kModeLink = 'L';    // the link; the file is "LINK=" + HEX "=" + objects

inline constexpr std::string_view kLinkPrefix = "LINK=";

// The compiler-table index of the SX compiler, which always takes Standard .COD.
inline constexpr int kSxCompilerIndex = 4;

struct CompileOptionInputs {
    char mode = kModeDecide;
    std::string fileBase;            // folder and name without extension; the link text in 'L'
    std::string projectBase;         // ProjectDir + ProjectName
    std::optional<bool> projectLink; // [Units] "Link" of the project file; none without one
    FileFormatOptions formats;
    bool debugger = false; // the debugger is active or asked for its provisions
    bool building = false; // "&Build" or "Build All" runs
};

struct CompileOptions {
    char mode = kModeDecide;   // '?' stays only without a project file, and compiles as 'C'
    std::string fileCompiled;  // folder and name without extension
    std::string extension;     // ".c", or ".hex" for the link
    std::string outputKind;    // "hex", "E", or "L" + HEX "=" + objects
    std::uint16_t optionBits = 0;
    StayUpWord stayUp = 0;
};

CompileOptions MakeCompileOptions(const CompileOptionInputs &inputs);

} // namespace qvx
