// CompileWithEngine: one compile through the engine of a compiler, shown in the compile
// window. The IDE's compile driver and qvxc call it; the window is the one the program created
// at start-up (Tfzdwcomp::instance()), or one made for the call when there is none.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// The parameters in the routine's order. Out parameters 4-8 are written only when the engine
// was called; 9 is never written. The result is the engine's result word, 0 when the engine
// was not usable (the error file then says why). Throws only when the routine's own error file
// cannot be written, with the window hidden.
std::uint16_t CompileWithEngine(const std::string &compilerId,    // 1
                                const std::string &fileBase,      // 2 folder and name
                                const std::string &extension,     // 3 ".c" or "c"
                                std::string &secondLine,          // 4 out
                                std::string &errorText,           // 5 out, empty: success
                                std::uint16_t &errorLine,         // 6 out
                                std::uint16_t &furtherWord,       // 7 out
                                std::uint16_t &interfaceWord,     // 8 out
                                std::string &reserved,            // 9 not written
                                const std::string &includePath,   // 10
                                const std::string &installDir,    // 11
                                const std::string &outputKind,    // 12
                                const std::string &errorFileSpec, // 13 ">>" in front: append
                                const std::string &defines,       // 14
                                std::uint16_t debugFormat,        // 15
                                std::uint16_t objectFormat,       // 16
                                std::uint16_t listFormat,         // 17
                                std::uint16_t errorFileWord,      // 18
                                std::uint16_t level,              // 19 9
                                std::uint16_t optionBits,         // 20
                                std::uint16_t stayUp,             // 21
                                std::uint16_t *lastMessage);      // 22 handed to the engine

// The compile window's SaveCompileWindowPos, when the program has the window.
void SaveCompileWindowPos();

} // namespace qvx
