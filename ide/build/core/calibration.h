// Calibration data extraction: the factory calibration words of a chip read from a HEX image
// of its program memory and written back as "#rom" directives of a C include file, so that
// programming the chip with the new program keeps them. Two layouts exist: the PIC14000's
// block of analog constants at 0xFC0 and the one oscillator-calibration word at the last
// program address of the other parts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/devicerecord.h"

namespace qvx {

using WordAddress = std::uint32_t;
using ProgramMemoryWord = std::uint16_t;

inline constexpr WordAddress kPic14000CalFirst = 0xFC0;
inline constexpr WordAddress kPic14000CalLast = 0xFFF;

// The words Start..End (entry 0 for Start) of a HEX text, 0 where it holds none. Every line
// that begins with ":" holds half its byte count of words from word address address / 2, each
// read as written (first byte high) until the word at Start turns out to be a RETLW (its
// second byte 0x34): from then on words are read in the file's low-byte-first order. A word
// met twice keeps its first non-zero value.
std::vector<ProgramMemoryWord> ReadProgramWords(std::string_view hexText, WordAddress Start,
                                          WordAddress End);

// A PIC 32-bit float in scientific notation with 8 significant digits, cut and not rounded:
// " 1.2345678E+00" or "-1.2345678E-03"; "NAN", "INF" and "-INF" for those values.
std::string PicFloatScientific(std::uint32_t Value);

// The PIC14000's five lines for the words 0xFC0-0xFFF (at least 20 of them, from 0xFC0).
std::string Pic14000CalibrationText(std::span<const ProgramMemoryWord> Words);
// The one line for the oscillator-calibration word at Address.
std::string OscCalibrationText(WordAddress Address, ProgramMemoryWord Word);

// A device whose name holds "14000" carries the analog block.
bool IsPic14000(std::string_view DeviceName);
// The devices the extraction serves: an oscillator-calibration register or the analog block.
bool HasCalibrationData(const DeviceRecord &Record);
// Those devices of the compiler-id set, in database order, as the device lists show names.
std::vector<std::string> CalibrationDeviceNames(CompilerSet Compilers);

// The include file's text for the device from the chip's HEX image; ProgramWords is the
// device's program memory size (its low 16 bits count).
std::string CalibrationIncludeText(std::string_view hexText, std::string_view DeviceName,
                                   std::uint32_t ProgramWords);

} // namespace qvx
