// The engine's call log: one line per call appended to the file named by QVX_ENGINE_LOG, so
// that tests see every argument and the order of the calls. Nothing when the variable is unset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::testengine {

// A text argument: quoted, with '"' '\' and control bytes escaped (\" \\ \t \r \n \xHH); at most
// limit bytes are read, so an unterminated buffer is never read past its end. null: null.
std::string quotedText(const char *text, std::size_t limit);
// A word: "0x" and four upper-case hexadecimal digits.
std::string hexWord(std::uint16_t word);
// An out word: its value on entry as a hexWord, or null.
std::string pointedWord(const std::uint16_t *word);

// Appends "<engine id> <line>" and a line end to the log file.
void appendLogLine(std::string_view engineId, std::string_view line);

} // namespace qvx::testengine
