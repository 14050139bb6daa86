// zdwcomp, the compile routine: one compile through the engine library of a compiler, shown in
// the compile window. It loads the engine through the process's binding, fills the engine's
// fixed buffers, calls COMPILE on this thread with CompileProgress as its progress callback,
// shows the outcome and keeps the window up as the caller's stay-up word asks.
//
// The IDE and qvxc reach it through CompileWithEngine (common/compilewin/), which supplies the
// window; everything else is here, without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/compile/compileview.h"
#include "common/compile/stayup.h"
#include "common/engine/engine_abi.h"

namespace qvx {

struct CompileRequest {
    std::string compilerId;
    std::string fileBase;   // folder and name of the file to compile, without extension
    std::string extension;  // with or without its leading "."
    std::string includePath;
    std::string installDir;
    std::string outputKind; // "hex", "E", or "L" + output "=" + objects
    std::string errorFileSpec; // a file name, ">>" in front to append
    std::string defines;
    std::uint16_t debugFormat = 0;
    std::uint16_t objectFormat = 0;
    std::uint16_t listFormat = 0;
    std::uint16_t errorFileWord = 0;
    std::uint16_t level = ENGINE_LEVEL;
    std::uint16_t optionBits = 0;
    StayUpWord stayUp = 0;
    std::uint16_t *lastMessage = nullptr; // the caller's last-message word, handed to the engine
};

// What the engine handed back.
struct CompileOutcome {
    std::string secondLine;
    std::string errorText; // empty: the compile succeeded
    std::uint16_t errorLine = 0;
    std::uint16_t furtherWord = 0;
    std::uint16_t interfaceWord = 0;
};

struct CompileResult {
    std::uint16_t resultWord = 0; // 0 when the engine was not usable
    // None when the engine was not called (not installed, or a text too long for it).
    std::optional<CompileOutcome> outcome;
};

// One compile. Only the routine's own failures throw (an error file that cannot be written);
// the window is hidden before the exception goes on. A call while a compile runs throws
// std::logic_error and leaves the running one alone.
CompileResult runCompile(CompileView &view, const CompileRequest &request);

// The progress callback handed to the engine; reports outside a compile are ignored.
void CompileProgress(std::uint8_t value, const char *text, std::uint8_t code) noexcept;

// The cancel request GET_DLL_VERSION (0, 0) to the loaded engine, if any.
void SendCompileCancel() noexcept;

} // namespace qvx
