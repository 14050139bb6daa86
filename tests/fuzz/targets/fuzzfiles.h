// Scratch files for the fuzz targets whose readers take a file name: one private folder per
// process, made on first use and removed at exit; each input overwrites the file of its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::fuzz {

// The full name of <scratch folder>/<name> after writing the bytes into it.
std::string scratchFile(std::string_view name, const std::uint8_t *data, std::size_t size);
std::string scratchFile(std::string_view name, std::string_view text);
// The full name of <scratch folder>/<name> without touching the file.
std::string scratchPath(std::string_view name);

// Stops the program with the oracle's complaint: a finding.
[[noreturn]] void oracleFailed(const char *what);

} // namespace qvx::fuzz
