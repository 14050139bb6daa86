/*
 * Builds a large program's debug data in memory: a COFF file, a COD file and a RAM image to read
 * its variables from. One symbol model feeds both files, so they carry the same names, types and
 * addresses, and the RAM image puts known values at some of those addresses. Ids are positions in
 * that model, so the fixed id constants, the order of the model's entries and the number of
 * entries per function have to change together. The COFF counts code in bytes, two per
 * instruction, while the COD counts it in words.
 */
#include "bench/watch/bigfiles.h"

#include <cstdio>
#include <string>
#include <utility>

#include "testing/coff/codwriter.h"
#include "testing/coff/coffwriter.h"
#include "testing/coff/watchsymbol.h"

namespace qvx::bench {

namespace {

using namespace qvx::test;

// COFF basic types, derived types and storage classes used here.
constexpr unsigned T_UCHAR = 12, DT_FCN = 2;
constexpr std::uint8_t C_EXT = 2, C_ARG = 9, C_FCN = 101, C_FILE = 103;
constexpr std::int16_t kDebug = -2;
constexpr std::uint32_t kSections = 4;
// kFunctions has to divide evenly by kSections. With 1001 functions this would be 250, and
// function 1000 would land in section 5, which is the data section.
constexpr std::uint32_t kFunctionsPerSection = kFunctions / kSections;
// COFF numbers sections from 1 in the order they are added: code is 1 to 4 and .udata, added last,
// is 5.
constexpr std::int16_t kDataSection = kSections + 1;

constexpr std::uint16_t kNoAddress = 0xFFFF;
constexpr std::uint16_t kInt8 = 8; // built-in type id of an unsigned byte

// RAM places.
constexpr std::uint16_t kSAddress = 0x100;
constexpr std::uint16_t kXAddress = 0x180;
constexpr std::uint16_t kParameterAddress = 0x200; // three bytes shared by every function

// Symbol ids (from kFirst, as the loaders number them) of the fixed entries.
constexpr std::uint16_t kFirst = 24;
// These ids follow the order of the first five add calls in modelSymbols: 24 for elem_t up to 28
// for arr. Moving one of those calls would make members point at the wrong type.
constexpr std::uint16_t kElemT = kFirst, kElemA = kFirst + 1, kElemB = kFirst + 2,
                        kST = kFirst + 3, kArr = kFirst + 4;
constexpr std::uint16_t kFirstFunctionEntry = kFirst + 5;
// functionId steps by this number, so it has to equal the add calls made per function in
// modelSymbols.
constexpr std::uint16_t kEntriesPerFunction = 10; // function, 3 parameters, 1 static, 5 autos
constexpr std::uint16_t kArrayLength = 8;

// The name travels beside the symbol, whose own first field is left empty; both files take the
// name separately from the symbol's bytes.
struct NamedSymbol {
    std::string name;
    WatchSymbol symbol;
};

// The format has to take exactly one unsigned value; text beyond 31 characters would be cut.
std::string numbered(const char *format, std::uint32_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(n));
    return text;
}

std::string functionName(std::uint32_t function)
{
    return numbered("fn%04u", function);
}

// Function 0 has id 29, function 1 has 39. The result has to fit 16 bits, which holds up to
// function 6550 (id 65529).
std::uint16_t functionId(std::uint32_t function)
{
    return static_cast<std::uint16_t>(kFirstFunctionEntry + kEntriesPerFunction * function);
}

std::string fileName(std::uint32_t file)
{
    return numbered("part%02u.c", file);
}

// The 30,000 entries, in id order.
std::vector<NamedSymbol> modelSymbols()
{
    std::vector<NamedSymbol> out;
    out.reserve(kSymbols);
    auto add = [&](std::string name, WatchSymbol s) { out.push_back({std::move(name), s}); };
    // struct elem_t { int8 a, b; }; struct s_t { struct elem_t arr[8]; };
    add("elem_t", {"", 0, 0, 0, 0, kNoAddress, 16, kClassStruct, 0});
    add("a", {"", 0, kElemT, kInt8, 0, 0, 8, kClassMember, 0});
    // Offsets and sizes are in bits: b starts at bit 8 of a 16-bit elem_t, so arr with its 8
    // elements takes 128 bits.
    add("b", {"", 0, kElemT, kInt8, 0, 8, 8, kClassMember, 0});
    add("s_t", {"", 0, 0, 0, 0, kNoAddress, 16 * kArrayLength, kClassStruct, 0});
    add("arr", {"", 0, kST, kElemT, kArrayLength, 0, 16 * kArrayLength, kClassMember,
                kFlagArray});
    for (std::uint32_t f = 0; f < kFunctions; ++f) {
        // Parameters and locals carry this id as their owner, while globals carry 0. That tells
        // apart the p0 of one function from the p0 of the next, which share name and address.
        const std::uint16_t id = functionId(f);
        add(functionName(f), {"", 0, 0, kInt8, 0, kNoAddress, 0, kClassFunction, 0});
        for (std::uint16_t p = 0; p < 3; ++p)
            add(numbered("p%u", p), {"", id, 0, kInt8, 0,
                                     static_cast<std::uint16_t>(kParameterAddress + p), 8,
                                     kClassAuto, 0});
        add("calls", {"", id, 0, kInt8, 0, 0x210, 8, kClassVariable, 0}); // static local
        for (std::uint16_t t = 0; t < 5; ++t)
            add(numbered("t%u", t), {"", id, 0, kInt8, 0, static_cast<std::uint16_t>(0x220 + t),
                                     8, kClassAuto, 0});
    }
    // Globals fill the table up to s and x; their names repeat so that the whole table has
    // kDistinctNames distinct names.
    const std::uint32_t named = 5 + kFunctions + 3 + 1 + 5 + 2;
    // The names used elsewhere are 5 types and members, one per function, p0 to p2, calls, t0 to
    // t4, s and x. kDistinctNames has to be larger than their sum, or this unsigned difference
    // wraps or leaves a modulo by zero.
    const std::uint32_t distinctGlobals = kDistinctNames - named;
    // Stops two short of kSymbols to leave room for s and x. Addresses run from 0x300 to 0xAFF and
    // then repeat, so they stay inside the 0x1000 bytes of RAM and clear of the fixed places
    // below.
    for (std::uint32_t g = 0; out.size() < kSymbols - 2; ++g)
        add(numbered("g%05u", g % distinctGlobals),
            {"", 0, 0, kInt8, 0, static_cast<std::uint16_t>(0x300 + g % 0x800), 8,
             kClassVariable, 0});
    add("s", {"", 0, 0, kST, 0, kSAddress, 16 * kArrayLength, kClassVariable, 0});
    add("x", {"", 0, 0, kInt8, 0, kXAddress, 8, kClassVariable, 0});
    return out;
}

} // namespace

std::vector<std::uint8_t> bigRam()
{
    std::vector<std::uint8_t> ram(0x1000, 0);
    // Two bytes per element: 0x100 + 3 * 2 + 1 = 0x107.
    ram[kSAddress + 3 * 2 + 1] = 5; // s.arr[3].b
    ram[kXAddress] = 7;
    ram[kParameterAddress] = 1;
    ram[kParameterAddress + 1] = 2;
    ram[kParameterAddress + 2] = 3;
    return ram;
}

// Symbols are added first, because the extension and the line entries refer to them by the indices
// collected here.
std::vector<std::uint8_t> bigCoff()
{
    CoffWriter w;
    w.timeStamp(0x5F5E1000).flags(0x0002).optionalHeader(0x8722, 16, 8);

    // Symbols: per file its .file, then its functions with their parameters.
    std::vector<std::uint32_t> fileSymbol(kFiles), functionSymbol(kFunctions);
    for (std::uint32_t f = 0; f < kFunctions; ++f) {
        const std::uint32_t file = fileOfFunction(f);
        // A file's entry goes in ahead of its first function, so fileSymbol is set before any line
        // entry needs it.
        if (f % kFunctionsPerFile == 0)
            fileSymbol[file] = w.addSymbol(coffSymbol(
                ".file", 0, kDebug, 0, C_FILE, {auxFile(w.addString(fileName(file)), 0)}));
        const std::uint32_t start = coffFunctionStart(f);
        // Address of the last instruction, not the end: 100 lines give start + 198.
        const std::uint32_t last = start + 2 * (kLinesPerFunction - 1);
        const auto section = static_cast<std::int16_t>(1 + f / kFunctionsPerSection);
        const std::uint32_t firstLine = firstLineOfFunction(f);
        // The function, its .bf, three arguments and its .ef: the next symbol is 8 on.
        const std::uint32_t next = w.nextSymbolIndex() + 9;
        // Auxiliary entries take an index of their own, so a function uses 9: two each for the
        // function, .bf and .ef, and one for each of three arguments.
        CoffSymbolSpec symbol = coffSymbol(functionName(f), start, section,
                                           coffType(T_UCHAR, {DT_FCN}), C_EXT,
                                           {auxFcn(0, 2 * kLinesPerFunction, 0, next)});
        // A zero-based section and the position of the function's first line entry in it, unlike
        // the one-based section number above. It relies on the loop below adding kLinesPerFunction
        // entries per function, in function order.
        symbol.lineNumbersOf = std::make_pair(std::size_t(f / kFunctionsPerSection),
                                              std::size_t(f % kFunctionsPerSection) *
                                                  kLinesPerFunction);
        functionSymbol[f] = w.addSymbol(symbol);
        w.addSymbol(coffSymbol(".bf", start, section, 0, C_FCN,
                               {auxBobf(static_cast<std::uint16_t>(firstLine), next)}));
        for (std::uint32_t p = 0; p < 3; ++p)
            w.addSymbol(coffSymbol(numbered("p%u", p), kParameterAddress + p, kDataSection,
                                   T_UCHAR, C_ARG));
        w.addSymbol(coffSymbol(
            ".ef", last, section, 0, C_FCN,
            {auxEobf(static_cast<std::uint16_t>(firstLine + kLinesPerFunction - 1))}));
    }
    w.marker(".qvxptr", 16);
    w.marker(".qvxcase", 1);
    w.marker(".qvx_short", 1);
    w.marker(".qvx_int", 8);
    w.marker(".qvx_long", 16);

    CoffExtensionSpec extension;
    extension.listFile = "big.lst";
    extension.listLines.reserve(kFunctions * kLinesPerFunction);
    for (std::uint32_t line = 0; line < kFunctions * kLinesPerFunction; ++line)
        extension.listLines.emplace_back(2 * line + 2, 2 * line);
    for (std::uint32_t f = 0; f < kFunctions; ++f)
        extension.functions.push_back({functionSymbol[f], 0, 0});
    w.extension(std::move(extension));

    for (std::uint32_t s = 0; s < kSections; ++s) {
        CoffSectionSpec code;
        code.name = numbered(".code%u", s);
        // One block of data covers all functions of the section, so coffFunctionStart has to place
        // them 2 * kLinesPerFunction bytes apart.
        code.paddr = code.vaddr = coffFunctionStart(s * kFunctionsPerSection);
        code.flags = 0x20;
        const std::uint32_t words = kFunctionsPerSection * kLinesPerFunction;
        for (std::uint32_t i = 0; i < words; ++i) {
            // Low byte first; the literal wraps at 256, so word 300 holds 0x2C.
            code.data.push_back(static_cast<std::uint8_t>(i)); // movlw i
            code.data.push_back(0x0E);
        }
        for (std::uint32_t i = 0; i < kFunctionsPerSection; ++i) {
            const std::uint32_t f = s * kFunctionsPerSection + i;
            for (std::uint32_t k = 0; k < kLinesPerFunction; ++k)
                code.lines.push_back({fileSymbol[fileOfFunction(f)],
                                      static_cast<std::uint16_t>(firstLineOfFunction(f) + k),
                                      coffFunctionStart(f) + 2 * k, 1, functionSymbol[f]});
        }
        w.addSection(std::move(code));
    }
    // Has a size but no contents, and spans the same 0x1000 bytes as bigRam. It has to follow the
    // code sections to get the number kDataSection.
    CoffSectionSpec udata;
    udata.name = ".udata";
    udata.flags = 0x80;
    udata.size = 0x1000;
    w.addSection(udata);

    std::vector<EmbeddedSymbol> embedded;
    embedded.reserve(kSymbols);
    for (const NamedSymbol &s : modelSymbols())
        embedded.push_back({s.name, s.symbol.bytes()});
    w.embeddedSymbols(std::move(embedded));
    return w.build().bytes;
}

std::vector<std::uint8_t> bigCod()
{
    CodDirectorySpec d;
    static constexpr std::uint8_t kSettings[5] = {1, 16, 11, 9, 10};
    d.messages.push_back(codHeader('2', kSettings, 0, 0));
    for (std::uint32_t file = 0; file < kFiles; ++file) {
        d.fileNames.push_back(fileName(file));
        d.messages.push_back(codFileName(static_cast<std::uint8_t>(file), fileName(file)));
        // From each function's first line on, its locals are visible.
        std::vector<std::pair<std::uint16_t, std::uint16_t>> scopes;
        for (std::uint32_t f = file * kFunctionsPerFile;
             f < kFunctions && fileOfFunction(f) == file; ++f)
            scopes.emplace_back(functionId(f),
                                static_cast<std::uint16_t>(firstLineOfFunction(f) - 1));
        d.messages.push_back(codScopes(static_cast<std::uint8_t>(file), scopes));
    }

    // Per function 100 source lines, each a list line; two of every five have no code.
    d.lines.reserve(kFunctions * kLinesPerFunction);
    for (std::uint32_t f = 0; f < kFunctions; ++f) {
        std::uint32_t address = codFunctionStart(f);
        for (std::uint32_t k = 0; k < kLinesPerFunction; ++k) {
            const bool code = k % 5 < 3;
            d.lines.push_back({static_cast<std::uint8_t>(fileOfFunction(f)),
                               static_cast<std::uint8_t>(kCodSourceLine | (code ? 0 : kCodNoCode)),
                               static_cast<std::uint16_t>(firstLineOfFunction(f) + k),
                               static_cast<std::uint16_t>(code ? address : 0)});
            // Word addresses: one per instruction, where the COFF advances by 2.
            address += code ? 1 : 0;
        }
    }

    const std::vector<NamedSymbol> symbols = modelSymbols();
    std::vector<WatchSymbolBytes> chunk;
    std::uint32_t record = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        d.longSymbols.push_back({symbols[i].name, symbols[i].symbol.cls,
                                 symbols[i].symbol.location});
        chunk.push_back(symbols[i].symbol.bytes());
        // A message takes 13 symbols, and the second test flushes the rest: 30,000 symbols make
        // 2,307 full messages and one of 9. The message number is cut to a byte, so it restarts at
        // 0 after 255.
        if (chunk.size() == 13 || i + 1 == symbols.size()) {
            d.messages.push_back(codSymbols(static_cast<std::uint8_t>(record++), chunk));
            chunk.clear();
        }
    }
    std::vector<CodFunction> functions;
    for (std::uint32_t f = 0; f < kFunctions; ++f) {
        // Both addresses are inclusive, hence the - 1.
        functions.push_back({functionId(f), 0, codFunctionStart(f),
                             codFunctionStart(f) + kCodCodeWordsPerFunction - 1});
        // Up to 21 functions per message, numbered 1 to 255 and then from 1 again, never 0: the
        // flush at function 20 gives 1, at 41 gives 2.
        if (functions.size() == 21 || f + 1 == kFunctions) {
            d.messages.push_back(
                codFunctions12(static_cast<std::uint8_t>(1 + f / 21 % 255), functions));
            functions.clear();
        }
    }
    d.sourcePath = fileName(0);
    d.processor = "18F8722";
    // The code of the directory's 64K window.
    d.rom.resize(0x10000);
    // Only the high bytes are set, so each word is a movlw 0, whereas the COFF's literals count
    // up.
    for (std::size_t i = 0; i < d.rom.size(); i += 2)
        d.rom[i + 1] = 0x0E;
    return CodWriter().directory(std::move(d)).build().bytes;
}

} // namespace qvx::bench
