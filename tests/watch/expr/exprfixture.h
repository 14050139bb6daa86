// A small debug file for the evaluator's tests: a structure with a bit field, a pointer to it,
// plain variables of each width, arrays (one with a dimension of 0, one with six dimensions),
// a typedef chain that loops and a type id past the table; loaded into a fresh WatchLibrary
// with a 256-byte RAM image.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "testing/coff/codwriter.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watch/library/watchlibrary.h"

namespace qvx::test {

enum ExprSymbol : std::uint16_t {
    kSt = 24, kSa, kSb, kS, kP, kX, kY, kU, kC, kFl, kArr, kZero, kCycT, kCyc2, kCv, kBad,
    kSix, kSix2, kSix3, kSix4, kSix5, kSix6, kI16, kSs, kF, kT8, kPi,
};

inline std::vector<WatchSymbol> exprSymbols()
{
    constexpr std::uint16_t none = 0xFFFF;
    return {
        {"s_t", 0, 0, 0, 0, none, 16, kClassStruct, 0},
        {"a", 0, kSt, 8, 0, 0, 8, kClassMember, 0},
        {"b", 0, kSt, 3, 0, 9, 3, kClassMember, 0}, // bits 1-3 of byte 1
        {"s", 0, 0, kSt, 0, 0x10, 16, kClassVariable, 0},
        {"p", 0, 0, kSt, 0, 0x12, 16, kClassVariable, kFlagPointer},
        {"x", 0, 0, 8, 0, 0x14, 8, kClassVariable, 0},
        {"y", 0, 0, 8, 0, 0x15, 8, kClassVariable, 0},
        {"u", 0, 0, 8, 0, 0x16, 8, kClassVariable, 0},
        {"c", 0, 0, 9, 0, 0x17, 8, kClassVariable, 0},
        {"fl", 0, 0, 14, 0, 0x18, 32, kClassVariable, 0},
        {"arr", 0, 0, 8, 3, 0x1C, 24, kClassVariable, kFlagArray},
        {"zero", 0, 0, 8, 0, 0x20, 16, kClassVariable, kFlagArray},
        {"cyc_t", 0, 0, kCyc2, 0, none, 8, kClassTypedef, 0},
        {"cyc2", 0, 0, kCycT, 0, none, 8, kClassTypedef, 0},
        {"cv", 0, 0, kCycT, 0, 0x22, 8, kClassVariable, 0},
        {"bad", 0, 0, 9999, 0, 0x22, 8, kClassVariable, 0},
        {"six", 0, 0, 8, 2, 0x30, 512, kClassVariable, kFlagArray},
        {"six", 0, 0, 8, 2, none, 0, kClassDimension, 0},
        {"six", 0, 0, 8, 2, none, 0, kClassDimension, 0},
        {"six", 0, 0, 8, 2, none, 0, kClassDimension, 0},
        {"six", 0, 0, 8, 2, none, 0, kClassDimension, 0},
        {"six", 0, 0, 8, 2, none, 0, kClassDimension, 0},
        {"i16", 0, 0, 11, 0, 0x70, 16, kClassVariable, 0},
        {"ss", 0, 0, kSt, 0, 0x72, 16, kClassVariable, 0},
        {"f", 0, 0, 8, 0, none, 0, kClassFunction, 0},
        {"t8", 0, 0, 9, 0, none, 8, kClassTypedef, 0},
        {"pi", 0, 0, 10, 0, 0x74, 16, kClassVariable, kFlagPointer},
    };
}

// The RAM: s {a 0x11, byte 1 0xFF}, p -> ss, x 12, y 0, u 0, c 0xFF, fl 2.5, arr "hi",
// zero {7, 8}, ss {a 0x77, b 0}, pi 0x70, i16 -300.
inline std::vector<std::uint8_t> exprRam()
{
    std::vector<std::uint8_t> ram(256, 0);
    auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes)
            ram.at(at++) = b;
    };
    put(0x10, {0x11, 0xFF});
    put(0x12, {0x72, 0x00});
    put(0x14, {12, 0, 0, 0xFF});
    put(0x18, {0x80, 0x20, 0x00, 0x00});
    put(0x1C, {'h', 'i', 0});
    put(0x20, {7, 8});
    put(0x70, {0xD4, 0xFE, 0x77, 0x00, 0x70, 0x00});
    return ram;
}

// A COD file holding these symbols, with the settings (case flag, pointer bits, short, int,
// long) given.
inline std::vector<std::uint8_t> exprCod(const std::vector<WatchSymbol> &symbols,
                                         const std::uint8_t (&settings)[5])
{
    CodDirectorySpec d;
    d.messages.push_back(codHeader('2', settings, 0, 0));
    std::vector<WatchSymbolBytes> entries;
    for (const WatchSymbol &s : symbols) {
        d.longSymbols.push_back({s.name});
        entries.push_back(s.bytes());
    }
    for (std::size_t from = 0, record = 0; from < entries.size(); from += 13, ++record)
        d.messages.push_back(codSymbols(
            static_cast<std::uint8_t>(record),
            std::vector<WatchSymbolBytes>(entries.begin() + from,
                                          entries.begin() + std::min(entries.size(), from + 13))));
    d.fileNames = {"expr.c"};
    return CodWriter().directory(d).build().bytes;
}

class ExprTest : public ScratchTest {
protected:
    void load(const std::uint8_t (&settings)[5])
    {
        const std::vector<std::uint8_t> bytes = exprCod(exprSymbols(), settings);
        const std::string file = (scratch / "expr.cod").string();
        writeFile(file, std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(library.loadCod(2, file.c_str()), 1);
    }
    void SetUp() override
    {
        static constexpr std::uint8_t kSettings[5] = {1, 16, 11, 9, 10};
        load(kSettings);
    }
    // The text of text evaluated over the RAM image.
    std::string eval(const std::string &text)
    {
        char buffer[512];
        std::memset(buffer, 0x55, sizeof buffer);
        EXPECT_EQ(library.evaluate(0, 0, text.c_str(), buffer, sizeof buffer, 0, ram.data(),
                                   static_cast<std::uint16_t>(ram.size())),
                  1);
        return buffer;
    }
    std::uint8_t define(const std::string &name, const std::string &body)
    {
        std::uint8_t result = 0xFF;
        EXPECT_EQ(library.addDefine(name.c_str(), body.c_str(), &result), 1);
        return result;
    }

    watch::WatchLibrary library;
    std::vector<std::uint8_t> ram = exprRam();
};

// One watch text and what it prints.
struct EvalRow {
    const char *name;
    const char *text;
    const char *expected;
};

} // namespace qvx::test
