// One notation for comparing disassembler texts: "MNEMONIC v1,v2,..." with upper-case
// mnemonics and numbers in plain upper-case hex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::gputils {

std::string upper(std::string_view text);
// The operands split at any of separators, blanks dropped.
std::vector<std::string> splitOperands(std::string_view operands, std::string_view separators);
// Hex digits with or without "0x"; nothing for anything else.
std::optional<std::uint32_t> parseHex(std::string_view text);
std::string hexText(std::uint32_t value);
std::string joinCanonical(const std::string &mnemonic, const std::vector<std::string> &operands);
// The target disassembler's text ('M' 14-bit, 'H' PIC18): "MOVWF  x25", "ADDWF  02,F",
// "BSF    03.5", "LFSR  FSR2,345", "CALL   0420".
std::string canonicalOurs(char family, const std::string &text);
// gpdasm's text: "movwf   0x80, 0x0", "call    0x000420, 0x1", "dw      0xf123".
std::string canonicalGpdasm(const std::string &text);

} // namespace qvx::gputils
