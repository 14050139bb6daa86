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

// A finding when the scope takes more than the given seconds of processor time: a body that
// loops on a count the input states fails also in the replay test, which has no time-out.
class SlowInputGuard {
public:
    explicit SlowInputGuard(int seconds);
    ~SlowInputGuard();
    SlowInputGuard(const SlowInputGuard &) = delete;
    SlowInputGuard &operator=(const SlowInputGuard &) = delete;
};

} // namespace qvx::fuzz
