// Maker's debug files at the size of a large program, built with the testing/coff writers: one
// program model in COFF and in COD form. 1,000 functions of three parameters each over 16 source
// files; 30,000 symbols with 16,000 distinct names; a structure s with an array of structures
// and a byte x, so that "s.arr[3].b + x*2" evaluates; and the RAM those symbols live in.
//
// COFF: 100,000 line-number entries in four code sections (one code word, two bytes, per source
// line), 100,000 list lines, the 1,000 functions with .bf/.ef and the extension's function
// entries, and the 30,000 symbols as the embedded table.
// COD: one directory of 100,000 line records (100,000 list lines; 60 of each function's 100
// source lines have a code word, so the code fits the directory's 64K window), the 30,000
// symbols and their long names, 1,000 function entries and a scope table per file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qvx::bench {

inline constexpr std::uint32_t kFunctions = 1000;
inline constexpr std::uint32_t kLinesPerFunction = 100;
inline constexpr std::uint32_t kFunctionsPerFile = 63;
inline constexpr std::uint32_t kFiles = (kFunctions + kFunctionsPerFile - 1) / kFunctionsPerFile;
inline constexpr std::uint32_t kSymbols = 30000;
inline constexpr std::uint32_t kDistinctNames = 16000;

// COFF: byte addresses, one word per source line, list lines 2, 4, 6 ... carry the code.
inline constexpr std::uint32_t kCoffCodeBytes = 2 * kFunctions * kLinesPerFunction;
inline constexpr std::uint32_t kCoffListLines = 2 * kFunctions * kLinesPerFunction;
// COD: word addresses; 60 code words a function.
inline constexpr std::uint32_t kCodCodeWordsPerFunction = 60;
inline constexpr std::uint32_t kCodCodeWords = kCodCodeWordsPerFunction * kFunctions;
inline constexpr std::uint32_t kCodListLines = kFunctions * kLinesPerFunction;

// The first source line of a function in its file, and its file.
inline std::uint32_t fileOfFunction(std::uint32_t function)
{
    return function / kFunctionsPerFile;
}
inline std::uint32_t firstLineOfFunction(std::uint32_t function)
{
    return (function % kFunctionsPerFile) * kLinesPerFunction + 1;
}
// The start address of a function (COFF bytes, COD words).
inline std::uint32_t coffFunctionStart(std::uint32_t function)
{
    return 2 * kLinesPerFunction * function;
}
inline std::uint32_t codFunctionStart(std::uint32_t function)
{
    return kCodCodeWordsPerFunction * function;
}

// "s.arr[3].b + x*2" over bigRam() gives this.
inline constexpr const char *kWatchText = "s.arr[3].b + x*2";
inline constexpr const char *kWatchValue = "19";

std::vector<std::uint8_t> bigCoff();
std::vector<std::uint8_t> bigCod();
// 4 KB of target RAM: s.arr[3].b 5, x 7, parameters 1, 2, 3.
std::vector<std::uint8_t> bigRam();

} // namespace qvx::bench
