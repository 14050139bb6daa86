// The fuzz targets' bodies: one input each, a fresh watch library per input. Each returns 0 and
// aborts (with a line on stderr) when an oracle fails; a crash or a sanitizer report is the
// other kind of finding. The libFuzzer entry points and the g++ replay test both call these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx::fuzz {

// The bytes as a COFF file: TCoff's Open and Dump, then the library's COFF load and queries.
int fuzzCoff(const std::uint8_t *data, std::size_t size);
// The bytes as a COD file: the library's COD load and queries.
int fuzzCod(const std::uint8_t *data, std::size_t size);
// An optional #define line before the first zero, then a watch text, over the demo COD file.
int fuzzExpr(const std::uint8_t *data, std::size_t size);
// The bytes as an animated icon file, then its player (ani_fuzzer.cpp).
int fuzzAni(const std::uint8_t *data, std::size_t size);

} // namespace qvx::fuzz
