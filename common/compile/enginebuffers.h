// The compile routine's fixed text buffers, handed to the engine's COMPILE: eight texts of
// ENGINE_TEXT_SIZE bytes and the defines of ENGINE_DEFINES_SIZE bytes, all zero-terminated.
// A text that does not fit is never cut (a cut source name would compile another file).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/engine/engine_abi.h"

namespace qvx {

struct EngineBuffers {
    char source[ENGINE_TEXT_SIZE] = {};
    char install[ENGINE_TEXT_SIZE] = {};
    char include[ENGINE_TEXT_SIZE] = {};
    char empty[ENGINE_TEXT_SIZE] = {};
    char outputKind[ENGINE_TEXT_SIZE] = {};
    char errorFile[ENGINE_TEXT_SIZE] = {};
    char secondLine[ENGINE_TEXT_SIZE] = {};
    char errorText[ENGINE_TEXT_SIZE] = {};
    char defines[ENGINE_DEFINES_SIZE] = {};
};

// The texts of one compile as they go into the buffers.
struct EngineTexts {
    std::string source;     // file base + extension
    std::string install;
    std::string include;
    std::string outputKind;
    std::string errorFile;  // the error-file specification, "^" and the engine suffix
    std::string defines;
};

// The extension with a leading "." (".c" for "c" and ".c"); empty stays empty.
std::string dottedExtension(std::string_view extension);
// File base + dotted extension: "c" and ".c" give the same name, and an empty extension the
// base alone (Linux keeps a trailing "." in a name, so "main." would be another file).
std::string sourceFileName(std::string_view fileBase, std::string_view extension);

// Copies every text into its buffer and clears the out buffers. When a text does not fit,
// returns it and leaves the buffers unusable for a call.
std::optional<std::string> fillEngineBuffers(EngineBuffers &buffers, const EngineTexts &texts);

// A text the engine left in one of the buffers: up to its first zero, and at most
// ENGINE_TEXT_SIZE - 1 characters, so an engine that leaves no zero is still read safely.
std::string engineText(const char (&buffer)[ENGINE_TEXT_SIZE]);

} // namespace qvx
