// The compiler ids by which a device record names its chip family.
#pragma once

#include <cstdint>

namespace qvx {

inline constexpr std::uint8_t kFamily12Bit = 0;
inline constexpr std::uint8_t kFamily14Bit = 1;
inline constexpr std::uint8_t kPic18 = 3;
inline constexpr std::uint8_t kFamily24Bit = 6;
inline constexpr std::uint8_t kFamily14BitToo = 7; // 14-bit parts of the second compiler

} // namespace qvx
