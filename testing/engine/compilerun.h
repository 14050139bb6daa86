// One COMPILE call of the test compiler engine: reads the directives, writes the error file and
// the output files, reports progress through the callback and fills the out arguments.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/engine/engine_abi.h"

namespace qvx::testengine {

// The 21 arguments of COMPILE as passed.
struct CompileCall {
    const char *sourceFile;
    const char *installDir;
    const char *includePath;
    const char *emptyText;
    const char *defines;
    std::uint16_t debugFormat;
    std::uint16_t objectFormat;
    std::uint16_t listFormat;
    std::uint16_t errorFileWord;
    std::uint16_t level;
    std::uint16_t optionBits;
    const char *outputKind;
    const char *errorFile;
    char *secondLine;
    char *errorText;
    std::uint16_t *errorLine;
    std::uint16_t *furtherWord;
    std::uint16_t *interfaceWord;
    std::uint16_t *resultWord;
    ENGINE_PROGRESS_PROC progress;
    std::uint16_t *lastMessage;
};

// Who is compiling: the engine's id (its file stem) and its version text.
struct EngineIdentity {
    std::string id;
    std::string version;
};

// The log line of a call: "COMPILE" and every argument by name.
std::string compileLogLine(const CompileCall &call);

// Runs the compile; cancel is the request GET_DLL_VERSION (0, 0) sets.
void runCompile(const CompileCall &call, const EngineIdentity &engine,
                const std::atomic<bool> &cancel);

// Copies text into a caller's ENGINE_TEXT_SIZE buffer, cut to fit, always terminated.
void setOutText(char *buffer, const std::string &text);

} // namespace qvx::testengine
