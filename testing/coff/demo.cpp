/*
 * Builds the content of a small PIC program's COFF, COD, listing, HEX and source files from
 * constant tables and writes them to a folder. walkListing turns the listing rows into list text,
 * COD line records, line starts and list-line numbers in one pass, so that the formats agree with
 * one another. demoCof must add its symbols in a fixed order, because they refer to each other by
 * constant indexes, and expectIndex stops the build when that order drifts. romBytes feeds the
 * same code bytes to COFF, COD and HEX. No state lives between calls; a builder that needs the
 * walk runs it again. demoRam's addresses are typed by hand, as are those in demoCof, so moving a
 * variable means changing both as well as kSymbols.
 */
#include "testing/coff/demo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "testing/coff/codwriter.h"
#include "testing/coff/coffwriter.h"

namespace qvx::test::demo {

namespace {

// COFF basic types and storage classes the demo uses.
constexpr unsigned T_VOID = 1, T_CHAR = 2, T_SHORT = 3, T_LONG = 5, T_FLOAT = 6, T_STRUCT = 8,
                   T_UNION = 9, T_ENUM = 10, T_MOE = 11, T_UCHAR = 12, T_USHORT = 13, T_ULONG = 15;
constexpr std::uint8_t C_AUTO = 1, C_EXT = 2, C_STAT = 3, C_MOS = 8, C_ARG = 9, C_STRTAG = 10,
                       C_MOU = 11, C_UNTAG = 12, C_ENTAG = 15, C_MOE = 16, C_FIELD = 18,
                       C_BLOCK = 100, C_FCN = 101, C_EOS = 102, C_FILE = 103, C_SECTION = 109;
constexpr unsigned DT_PTR = 1, DT_FCN = 2, DT_ARY = 3;
// Section numbers as symbols carry them: code is 1 and data is 2, so demoCof must add .code before
// .udata. Tags, members and .file symbols belong to no section and use kDebug.
constexpr std::int16_t kDebug = -2, kCodeSection = 1, kDataSection = 2;
// 70 words of two bytes each give 140.
constexpr std::uint32_t kCodeBytes = 2 * kCode.size();
constexpr std::uint32_t kRamBytes = 0x30; // 0x20-0x4F

std::string_view lineText(std::uint8_t file, std::uint16_t line)
{
    if (file == 0)
        return kMainLines.at(line - 1u);
    return kUtilLines.at(line - 1u);
}

// The function whose range holds address; the innermost one when they nest.
const Function *functionAt(std::uint16_t address)
{
    // Ranges nest: 0x03D lies in main (0x025-0x045) and in scale (0x03D-0x042), and the narrower
    // scale wins. The result is null outside the functions, as for the reset vector at
    // 0x000-0x003. demoCof dereferences the result, so a source line with code must start inside a
    // function.
    const Function *best = nullptr;
    for (const Function &f : kFunctions)
        if (f.first <= address && address <= f.last &&
            (!best || f.last - f.first < best->last - best->first))
            best = &f;
    return best;
}

// COFF line entries name their source by the index of its .file symbol, where the COD records use
// the plain file number.
std::uint32_t fileSymbol(std::uint8_t file)
{
    return file == 0 ? kCoffFileMain : kCoffFileUtil;
}

// Everything that follows from the listing rows.
struct Walk {
    // One entry per list-file line; walkListing's listNo equals its size after each row.
    std::vector<std::string> listText;
    // Number of Text rows at the top, 4 with the present rows. They get no COD line record, so
    // demoCod passes this count on separately.
    std::uint8_t leading = 0;
    std::vector<CodLineRecord> codLines;
    std::vector<LineAddress> lines;                                 // with code, list order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listLines; // (list line, address)
};

// One pass over kListing. A source row takes its address from the code row right after it, and a
// code row takes its file and line from the last source row before it, so the order of the rows
// carries meaning.
Walk walkListing()
{
    Walk walk;
    std::uint8_t file = 0;
    std::uint16_t line = 1; // code rows before any source row
    std::uint32_t listNo = 0;
    for (std::size_t r = 0; r < kListing.size(); ++r) {
        const ListingRow &row = kListing[r];
        const ListingRow *next = r + 1 < kListing.size() ? &kListing[r + 1] : nullptr;
        const bool codeFollows = next && next->kind == Row::Code;
        switch (row.kind) {
        case Row::Text:
            // Only the count of leading lines tells the COD side about text rows. One further down
            // would shift the list lines against the records, so it is refused.
            if (!walk.codLines.empty())
                throw std::logic_error("demo: text rows only open the listing");
            walk.listText.emplace_back(row.text);
            ++walk.leading;
            ++listNo;
            break;
        case Row::Source:
            for (std::uint16_t l = row.first; l <= row.last; ++l) {
                // Only the last line of a range can own the code that follows. Row 2-31 is
                // followed by another source row, so its lines are all marked as without code and
                // get address 0. Row 43 is followed by code at 0x004, so it gets that address and
                // an entry in lines.
                const bool code = l == row.last && codeFollows;
                walk.listText.push_back(".................... " +
                                        std::string(lineText(row.file, l)));
                ++listNo;
                walk.codLines.push_back(
                    {row.file, static_cast<std::uint8_t>(kCodSourceLine | (code ? 0 : kCodNoCode)),
                     l, code ? next->first : std::uint16_t(0)});
                if (code)
                    walk.lines.push_back({row.file, l, next->first});
            }
            file = row.file;
            line = row.last;
            break;
        case Row::SourceNoList:
            // Without code this row would have no address to record, and next could be null in the
            // lines below.
            if (!codeFollows)
                throw std::logic_error("demo: a source line without a list line needs code");
            walk.codLines.push_back(
                {row.file, kCodSourceLine | kCodNoListLine, row.first, next->first});
            walk.lines.push_back({row.file, row.first, next->first});
            file = row.file;
            line = row.first;
            break;
        case Row::Skipped:
            // Leaves file and line alone, so code after such a row would still belong to the
            // earlier source line.
            walk.codLines.push_back(
                {row.file, kCodSourceLine | kCodNoListLine | kCodNoCode, row.first, 0});
            break;
        case Row::Code:
            for (std::uint16_t a = row.first; a <= row.last; ++a) {
                char text[64];
                std::snprintf(text, sizeof text, "%04X:  %s", a, kCode.at(a).text);
                walk.listText.emplace_back(text);
                ++listNo;
                walk.codLines.push_back({file, 0, line, a});
                walk.listLines.emplace_back(listNo, a);
            }
            break;
        }
    }
    return walk;
}

std::vector<std::uint8_t> romBytes()
{
    std::vector<std::uint8_t> rom;
    for (const CodeWord &w : kCode) {
        // Low byte first: the word 0x3000 becomes 00 30. Word address n therefore starts at byte 2
        // * n.
        rom.push_back(static_cast<std::uint8_t>(w.word));
        rom.push_back(static_cast<std::uint8_t>(w.word >> 8));
    }
    return rom;
}

// Guards the index constants in the header. Callers pass the adding call itself as got, so the
// symbol is added first and then checked; dropping such a check would drop the symbol too.
void expectIndex(std::uint32_t got, std::uint32_t expected, const char *what)
{
    if (got != expected)
        throw std::logic_error(std::string("demo: COFF symbol ") + what + " is at " +
                               std::to_string(got) + ", not " + std::to_string(expected));
}

// A function with its .bf/.ef (and the symbols between them from inner()).
template <class Inner>
void addCoffFunction(CoffWriter &w, const Function &f, std::uint16_t type,
                     std::size_t firstLineEntry, std::uint16_t openLine, std::uint16_t closeLine,
                     std::uint32_t next, Inner &&inner)
{
    // Both ends are inclusive: f at 0x01C-0x024 has 9 words, so 18 bytes. main's size includes the
    // words of scale nested inside it.
    const std::uint32_t bytes = 2u * (f.last - f.first + 1u);
    CoffSymbolSpec symbol =
        coffSymbol(f.name, f.first, kCodeSection, type, C_EXT, {auxFcn(0, bytes, 0, next)});
    // SIZE_MAX means that the function has no source lines, as with @MUL88, and the symbol then
    // gets no link to line numbers.
    if (firstLineEntry != SIZE_MAX)
        symbol.lineNumbersOf = std::make_pair(std::size_t(0), firstLineEntry);
    expectIndex(w.addSymbol(symbol), f.coffSymbol, f.name);
    // next is the index of the symbol that follows this function's whole group, given before that
    // symbol exists. It must match what is added later.
    w.addSymbol(coffSymbol(".bf", f.first, kCodeSection, 0, C_FCN, {auxBobf(openLine, next)}));
    // Parameters, locals and blocks have to be added here, between .bf and .ef, since position in
    // the table is what ties them to the function.
    inner();
    // The address is that of the function's last word, not one past it.
    w.addSymbol(coffSymbol(".ef", f.last, kCodeSection, 0, C_FCN, {auxEobf(closeLine)}));
}

// Expects lines sorted by address, so that the first match is the function's lowest one. With the
// present rows isr gets 0, f 3, main 6 and scale 12. main's entries are not contiguous: 12 and 13
// belong to scale, and 14 is main again.
std::size_t firstLineEntryOf(const std::vector<CoffLineSpec> &lines, std::uint32_t fcnndx)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].fcnndx == fcnndx)
            return i;
    return SIZE_MAX;
}

} // namespace

std::string sourceText(std::size_t file)
{
    std::string text;
    // Any number other than 0 gives util.c.
    if (file == 0)
        for (std::string_view line : kMainLines)
            text.append(line).append("\n");
    else
        for (std::string_view line : kUtilLines)
            text.append(line).append("\n");
    return text;
}

std::array<std::uint32_t, kCode.size()> listLineOfAddress()
{
    // Starts at zero, which stays as the mark for a word without a list line. at() throws if a
    // code row names an address beyond kCode.
    std::array<std::uint32_t, kCode.size()> lines{};
    for (const auto &[listNo, address] : walkListing().listLines)
        lines.at(address) = listNo;
    return lines;
}

std::string demoLst()
{
    std::string text;
    for (const std::string &line : walkListing().listText)
        text.append(line).append("\n");
    return text;
}

std::string demoHex()
{
    const std::vector<std::uint8_t> rom = romBytes();
    std::string text = std::string(kHexComment) + "\n";
    // The 140 bytes make eight records of 16 and a last one of 12. The address field holds byte
    // addresses in four digits, which is enough without extended address records.
    for (std::size_t at = 0; at < rom.size(); at += 16) {
        const std::size_t count = std::min<std::size_t>(16, rom.size() - at);
        // The checksum covers the count, both address bytes and the data; the record type is 00
        // and adds nothing.
        unsigned sum = static_cast<unsigned>(count + (at >> 8) + (at & 0xFF));
        char field[16];
        std::snprintf(field, sizeof field, ":%02X%04X00", unsigned(count), unsigned(at));
        text += field;
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(field, sizeof field, "%02X", rom[at + i]);
            text += field;
            sum += rom[at + i];
        }
        // Two's complement of the low byte of the sum. The first record sums to 0x3D2, so it ends
        // in 0x100 - 0xD2 = 0x2E. The outer mask turns 0x100 into 00 when the low byte is zero.
        std::snprintf(field, sizeof field, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF\n";
}

std::array<std::uint8_t, 0x80> demoRam()
{
    std::array<std::uint8_t, 0x80> ram{};
    // Stores bytes at rising addresses, so multi-byte integers are given low byte first. at()
    // throws beyond 0x7F.
    auto put = [&](std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes)
            ram.at(address++) = b;
    };
    put(0x20, {0x01});                   // g_bit
    put(0x21, {200});                    // g_u8
    put(0x22, {0xFB});                   // g_s8 -5
    put(0x23, {0x34, 0x12});             // g_u16
    // -300 is 0xFED4 in 16 bits, stored as D4 FE.
    put(0x25, {0xD4, 0xFE});             // g_s16 -300
    put(0x27, {0x78, 0x56, 0x34, 0x12}); // g_u32
    put(0x2B, {0x60, 0x79, 0xFE, 0xFF}); // g_s32 -100000
    // The exponent byte comes first here, unlike the integers, whose lowest byte does.
    put(0x2F, {0x7F, 0x40, 0x00, 0x00}); // g_float 1.5 in the PIC layout
    // 1 + (5 << 1) is 0x0B, and count fills the second byte.
    put(0x33, {0x0B, 0x07});             // g_flags: ready 1, mode 5 (bits 1-3), count 7
    put(0x35, {0xCD, 0xAB});             // g_word.w
    put(0x37, {5});                      // g_colour GREEN
    put(0x38, {'h', 'i', 0});            // g_text
    put(0x3B, {1, 2, 3, 4});             // g_table
    put(0x3F, {10, 11, 12, 20, 21, 22}); // g_grid
    put(0x45, {0x21, 0x00});             // g_ptr = &g_u8
    put(0x47, {3, 4, 2, 7});             // a, b, calls, sum
    put(0x4B, {1});                      // i
    put(0x4C, {0x21, 0x00});             // value = &g_u8
    // What twice = value * 2 leaves in 8 bits: 200 * 2 is 0x190, cut to 0x90.
    put(0x4E, {0x90});                   // twice
    return ram;
}

std::vector<std::uint8_t> demoCof()
{
    const Walk walk = walkListing();
    CoffWriter w;
    w.timeStamp(0x5F5E1000).flags(0x0002).optionalHeader(kProcType, 14, 8);

    std::vector<CoffLineSpec> lines;
    for (const LineAddress &l : walk.lines)
        lines.push_back(
            {fileSymbol(l.file), l.line, l.address, 1, functionAt(l.address)->coffSymbol});
    // firstLineEntryOf and the .code section both rely on this order. The present listing already
    // rises by address, so the sort matters once rows are listed out of order.
    std::sort(lines.begin(), lines.end(),
              [](const CoffLineSpec &a, const CoffLineSpec &b) { return a.paddr < b.paddr; });

    auto add = [&](CoffSymbolSpec spec) { return w.addSymbol(std::move(spec)); };
    expectIndex(
        add(coffSymbol(".file", 0, kDebug, 0, C_FILE, {auxFile(w.addString(kSourceNames[0]), 0)})),
        kCoffFileMain, ".file");
    // The 2 must equal the number of entries put into code.relocs further down, and the line count
    // must match code.lines.
    expectIndex(add(coffSymbol(".code", 0, kCodeSection, 0, C_SECTION,
                               {auxScn(kCodeBytes, 2, static_cast<std::uint16_t>(lines.size()))})),
                kCoffCode, ".code");
    add(coffSymbol(".udata", 0x20, kDataSection, 0, C_SECTION, {auxScn(kRamBytes, 0, 0)}));

    // A tag's auxiliary entry holds the size in bytes and the index of the symbol after its .eos:
    // 15 here, where word_t starts.
    expectIndex(add(coffSymbol("flags_t", 0, kDebug, T_STRUCT, C_STRTAG, {auxTag(2, kCoffWordT)})),
                kCoffFlagsT, "flags_t");
    add(coffSymbol("ready", 0, kDebug, T_UCHAR, C_FIELD, {auxField(1)}));
    // For a bit field the value is a bit offset and the auxiliary entry holds the width, so mode
    // is bits 1-3. The value of count below is a byte offset; kSymbols gives the same member as
    // bit 8.
    add(coffSymbol("mode", 1, kDebug, T_UCHAR, C_FIELD, {auxField(3)}));
    add(coffSymbol("count", 1, kDebug, T_UCHAR, C_MOS));
    expectIndex(add(coffSymbol(".eos", 2, kDebug, 0, C_EOS, {auxEos(kCoffFlagsT, 2)})),
                kCoffFlagsEos, ".eos");
    expectIndex(add(coffSymbol("word_t", 0, kDebug, T_UNION, C_UNTAG, {auxTag(2, kCoffColourT)})),
                kCoffWordT, "word_t");
    add(coffSymbol("w", 0, kDebug, T_USHORT, C_MOU));
    // The array entry holds the main.c line of the declaration (12), the size in bytes and then
    // the dimensions. The line numbers of g_text, g_table and g_grid work the same way and must
    // follow kMainLines.
    add(coffSymbol("b", 0, kDebug, coffType(T_UCHAR, {DT_ARY}), C_MOU,
                   {auxArr(0, 12, 2, {2, 0, 0, 0, 0})}));
    add(coffSymbol(".eos", 2, kDebug, 0, C_EOS, {auxEos(kCoffWordT, 2)}));
    expectIndex(add(coffSymbol("colour_t", 0, kDebug, T_ENUM, C_ENTAG, {auxTag(1, kCoffGBit)})),
                kCoffColourT, "colour_t");
    add(coffSymbol("RED", 0, kDebug, T_MOE, C_MOE));
    add(coffSymbol("GREEN", 5, kDebug, T_MOE, C_MOE));
    add(coffSymbol("BLUE", 6, kDebug, T_MOE, C_MOE));
    add(coffSymbol(".eos", 1, kDebug, 0, C_EOS, {auxEos(kCoffColourT, 1)}));

    auto global = [&](const char *name, std::uint32_t address, std::uint16_t type,
                      std::vector<CoffAux> aux = {}) {
        return add(coffSymbol(name, address, kDataSection, type, C_EXT, std::move(aux)));
    };
    expectIndex(global("g_bit", 0x20, T_UCHAR), kCoffGBit, "g_bit");
    global("g_u8", 0x21, T_UCHAR);
    global("g_s8", 0x22, T_CHAR, {auxFixedPt(0)});
    global("g_u16", 0x23, T_USHORT);
    global("g_s16", 0x25, T_SHORT);
    global("g_u32", 0x27, T_ULONG);
    global("g_s32", 0x2B, T_LONG);
    global("g_float", 0x2F, T_FLOAT);
    global("g_flags", 0x33, T_STRUCT, {auxVar(kCoffFlagsT, 2)});
    global("g_word", 0x35, T_UNION, {auxVar(kCoffWordT, 2)});
    global("g_colour", 0x37, T_ENUM, {auxVar(kCoffColourT, 1)});
    global("g_text", 0x38, coffType(T_CHAR, {DT_ARY}), {auxArr(0, 27, 3, {3, 0, 0, 0, 0})});
    global("g_table", 0x3B, coffType(T_UCHAR, {DT_ARY}), {auxArr(0, 28, 4, {4, 0, 0, 0, 0})});
    // The empty second auxiliary entry takes up index 50, which is why g_ptr lands on 51.
    expectIndex(global("g_grid", 0x3F, coffType(T_UCHAR, {DT_ARY, DT_ARY}),
                       {auxArr(0, 29, 6, {2, 3, 0, 0, 0}), CoffAux{}}),
                kCoffGGrid, "g_grid");
    expectIndex(global("g_ptr", 0x45, coffType(T_UCHAR, {DT_PTR})), kCoffGPtr, "g_ptr");

    auto local = [&](const char *name, std::uint32_t address, std::uint8_t sclass) {
        add(coffSymbol(name, address, kDataSection, T_UCHAR, sclass));
    };
    // Bound by position, so the order of kFunctions matters here. The groups must also be added in
    // the order of their coffSymbol values.
    const Function &f = kFunctions[0], &isr = kFunctions[1], &main = kFunctions[2],
                   &mul = kFunctions[3], &scale = kFunctions[4];
    addCoffFunction(w, f, coffType(T_UCHAR, {DT_FCN}), firstLineEntryOf(lines, f.coffSymbol), 33,
                    39, isr.coffSymbol, [&] {
                        local("a", 0x47, C_ARG);
                        local("b", 0x48, C_ARG);
                        local("calls", 0x49, C_STAT);
                        local("sum", 0x4A, C_AUTO);
                    });
    addCoffFunction(w, isr, coffType(T_VOID, {DT_FCN}), firstLineEntryOf(lines, isr.coffSymbol), 43,
                    45, main.coffSymbol, [] {});
    addCoffFunction(w, main, coffType(T_VOID, {DT_FCN}), firstLineEntryOf(lines, main.coffSymbol),
                    48, 56, mul.coffSymbol, [&] {
                        local("i", 0x4B, C_AUTO);
                        // The for loop's block. 77 is the index just past the .eb group, where
                        // main's .ef stands; adding a local to main would move it.
                        add(coffSymbol(".bb", 0x2D, kCodeSection, 0, C_BLOCK, {auxBobf(51, 77)}));
                        add(coffSymbol(".eb", 0x39, kCodeSection, 0, C_BLOCK, {auxEobf(52)}));
                    });
    // A library routine without source: no line entries, and 0 for both the opening and the
    // closing line.
    addCoffFunction(w, mul, coffType(T_UCHAR, {DT_FCN}), SIZE_MAX, 0, 0, kCoffFileUtil, [] {});
    expectIndex(
        add(coffSymbol(".file", 0, kDebug, 0, C_FILE, {auxFile(w.addString(kSourceNames[1]), 0)})),
        kCoffFileUtil, ".file util.c");
    addCoffFunction(w, scale, coffType(T_SHORT, {DT_FCN}),
                    firstLineEntryOf(lines, scale.coffSymbol), 2, 6, kCoffMarkers, [&] {
                        local("value", 0x4C, C_ARG);
                        local("twice", 0x4E, C_AUTO);
                    });

    // The five markers take indexes 95 to 99, and the extension takes 100. The extension must
    // therefore come before the first define, which is expected at 101.
    expectIndex(w.marker(".qvxptr", 16), kCoffMarkers, ".qvxptr");
    w.marker(".qvxcase", 1);
    w.marker(".qvx_short", 1);
    w.marker(".qvx_int", 8);
    w.marker(".qvx_long", 16);

    CoffExtensionSpec extension;
    extension.listFile = kLstName;
    extension.listLines = walk.listLines;
    for (const Function &fn : kFunctions) {
        // Parent is a position in kFunctions, not a symbol index: scale gets 2 for main. @MUL88
        // gets 0 for f, the same value that functions without a parent keep; their coffType is 0
        // or 3.
        std::uint32_t parent = 0;
        for (std::size_t k = 0; k < kFunctions.size(); ++k)
            if (std::string_view(kFunctions[k].name) == fn.parent)
                parent = static_cast<std::uint32_t>(k);
        extension.functions.push_back({fn.coffSymbol, fn.coffType, parent});
    }
    w.extension(extension);
    expectIndex(w.define(kDefines[0].name, kDefines[0].coffBody), kCoffDefines, "LIMIT");
    w.define(kDefines[1].name, kDefines[1].coffBody);
    // Catches symbols added or lost after the last single check, such as a second define that went
    // missing.
    expectIndex(w.nextSymbolIndex(), kCoffSymbolCount, "count");

    CoffSectionSpec code;
    code.name = ".code";
    code.flags = 0x20;
    code.data = romBytes();
    code.lines = lines;
    // Word 0x02 is the GOTO to main and word 0x36 the CALL of f. Both move if code is inserted
    // before them.
    code.relocs = {{2 * 0x02, kCoffMain, 0, 2}, {2 * 0x36, kCoffF, 0, 1}}; // byte addresses
    w.addSection(code);
    CoffSectionSpec udata;
    udata.name = ".udata";
    udata.paddr = udata.vaddr = 0x20;
    udata.flags = 0x80;
    // Only a size is set and no data, since RAM has no content in the file.
    udata.size = kRamBytes;
    w.addSection(udata);

    std::vector<EmbeddedSymbol> embedded;
    for (const WatchSymbol &s : kSymbols)
        embedded.push_back({s.name, s.bytes()});
    w.embeddedSymbols(std::move(embedded));
    return w.build().bytes;
}

std::vector<std::uint8_t> demoCod()
{
    const Walk walk = walkListing();
    CodDirectorySpec d;
    d.leadingNoCode = walk.leading;
    d.lines = walk.codLines;
    for (const WatchSymbol &s : kSymbols)
        d.longSymbols.push_back({s.name, s.cls, s.location});
    // Messages are kept in the order they are pushed, and the header comment of demo.h documents
    // that order, so new records need a place there too.
    d.messages.push_back(codHeader(kCodVersion, kCodTypeSettings, kDebuggerIoA, kDebuggerIoB));
    for (std::uint8_t file = 0; file < kSourceNames.size(); ++file)
        d.messages.push_back(codFileName(file, kSourceNames[file]));
    d.messages.push_back(codScopes(0, kMainScopes));
    d.messages.push_back(codScopes(1, kUtilScopes));
    std::vector<WatchSymbolBytes> chunk;
    for (std::size_t i = 0; i < kSymbols.size(); ++i) {
        chunk.push_back(kSymbols[i].bytes());
        // A record is closed at 13 symbols or at the end of the table, so a shorter last group is
        // still written. The 39 symbols close at i = 12, 25 and 38, and i / 13 numbers them 0, 1
        // and 2.
        if (chunk.size() == 13 || i + 1 == kSymbols.size()) {
            d.messages.push_back(codSymbols(static_cast<std::uint8_t>(i / 13), chunk));
            chunk.clear();
        }
    }
    for (std::uint8_t k = 0; k < kDefines.size(); ++k)
        d.messages.push_back(codDefine(k, kDefines[k].codLine));
    std::vector<CodFunction> short8, long12;
    // Functions with no relation fit the short entry: f and main. isr, @MUL88 and scale need the
    // long one, which has room for the relation word.
    for (const Function &fn : kFunctions)
        (fn.relation ? long12 : short8).push_back({fn.id, fn.relation, fn.first, fn.last});
    d.messages.push_back(codFunctions8(short8));
    d.messages.push_back(codFunctions12(1, long12));
    d.messageBlockEach = true; // so that gpvc lists every record
    d.sourcePath = kSourceNames[0];
    d.processor = "16F877A";
    d.fileNames = {kSourceNames[0], kSourceNames[1]};
    d.rom = romBytes();
    // d is moved from here, so anything else to be set must come before this line.
    return CodWriter().directory(std::move(d)).build().bytes;
}

void writeDemoFiles(const std::filesystem::path &folder)
{
    // Takes vectors and strings alike, as it needs only data() and size(). Binary mode keeps line
    // ends as LF on Windows and leaves the debug files' bytes unchanged.
    auto write = [&](const char *name, const auto &bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open leaves the stream in a failed state as well, so one test covers open and
        // write. The throw ends the run, and files written before it stay in the folder.
        if (!out)
            throw std::runtime_error(std::string("demo: cannot write ") + (folder / name).string());
    };
    write(kCofName, demoCof());
    write(kCodName, demoCod());
    write(kLstName, demoLst());
    write(kHexName, demoHex());
    write(kSourceNames[0], sourceText(0));
    write(kSourceNames[1], sourceText(1));
}

} // namespace qvx::test::demo
