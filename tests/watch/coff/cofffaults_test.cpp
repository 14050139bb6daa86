// The COFF load on files of other tools and on damaged or unusual files that CoffWriter builds.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/coff/coff_format.h"
#include "testing/coff/coffwriter.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watch/library/watchlibrary.h"

namespace qvx::test {
namespace {

using namespace watch;

constexpr std::uint32_t kCode = STYP_TEXT;

// Builds one record of the embedded symbol table. Functions get size 0 and other classes size 8,
// so a test varies just the name, scope, location and class.
EmbeddedSymbol embedded(const char *name, std::uint16_t scope, std::uint16_t location,
                        std::uint8_t cls)
{
    WatchSymbol symbol;
    symbol.name = name;
    symbol.scope = scope;
    symbol.type = 8;
    symbol.location = location;
    symbol.size = cls == kClassFunction ? 0 : 8;
    symbol.cls = cls;
    return {name, symbol.bytes()};
}

// A function symbol with its .bf and (unless left out) .ef; returns its index.
std::uint32_t addFunction(CoffWriter &w, const char *name, std::uint32_t first,
                          std::uint32_t last, bool withEf = true)
{
    // The returned index belongs to the function symbol and not to the .bf or .ef that follow.
    // Line records and extension entries refer to a function by this index.
    const std::uint32_t index =
        w.addSymbol(coffSymbol(name, first, 1, coffType(4, {DT_FCN}), 2, {auxFcn(0, 0, 0, 0)}));
    w.addSymbol(coffSymbol(".bf", first, 1, 0, 101, {auxBobf(1, 0)}));
    if (withEf)
        w.addSymbol(coffSymbol(".ef", last, 1, 0, 101, {auxEobf(2)}));
    return index;
}

// Loads an image through a scratch file into a library that lasts for the whole test, so a second
// load in one test also shows what is left of the first.
class CoffFaults : public ScratchTest {
protected:
    std::uint16_t load(const std::vector<std::uint8_t> &bytes)
    {
        const std::filesystem::path file = scratch / "test.cof";
        writeFile(file, std::string(bytes.begin(), bytes.end()));
        return library.loadCoff(file.c_str());
    }
    std::string evaluate(std::uint16_t file, std::uint16_t line, const char *expression)
    {
        // The two bytes set here serve as the known values: a variable at 0x40 reads as "42" and
        // one at 0x41 as "17".
        std::uint8_t ram[0x80] = {};
        ram[0x40] = 42;
        ram[0x41] = 17;
        char out[256] = {};
        library.evaluate(file, line, expression, out, sizeof out, 0, ram, sizeof ram);
        return out;
    }
    std::string symbolList(std::uint8_t flags)
    {
        char out[4096] = {};
        library.getSymbolList(0, 0, flags, out, sizeof out);
        return out;
    }
    WatchLibrary library;
};

TEST_F(CoffFaults, AScopeNeverComesFromAnotherFilesLine)
{
    // one.c line 10 lies in f; two.c has no line 10 but the entry below it in the line list
    // is one.c's.
    CoffWriter w;
    w.optionalHeader(0x877A);
    const std::uint32_t one = w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
    const std::uint32_t f = addFunction(w, "f", 0x10, 0x20);
    const std::uint32_t two = w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("two.c"), 0)}));
    CoffSectionSpec code{".code", 0, 0, kCode, std::vector<std::uint8_t>(0x60, 0), {}, {}, {}};
    code.lines = {{one, 10, 0x10, 1, f}, {two, 20, 0x30, 0, 0}};
    w.addSection(code);
    w.marker(".qvxcase", 1);
    // Scope 24 is the id of f: ids start at 24 and f is the first record. The order of the two
    // records therefore matters, or a would belong to another symbol.
    w.embeddedSymbols({embedded("f", 0, 0xFFFF, kClassFunction), embedded("a", 24, 0x40, kClassAuto)});
    ASSERT_EQ(load(w.build().bytes), 1);
    EXPECT_EQ(evaluate(0, 10, "a"), "42");
    EXPECT_EQ(evaluate(0, 11, "a"), "42"); // the last line below, in the same file
    EXPECT_NE(evaluate(1, 10, "a"), "42");
}

TEST_F(CoffFaults, AFunctionWithoutEfIsHidden)
{
    CoffWriter w;
    w.optionalHeader(0x877A);
    w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
    addFunction(w, "lost", 0x00, 0x0F, false);
    w.addSymbol(coffSymbol("x", 0, 1, 0, 2));
    ASSERT_EQ(load(w.build().bytes), 1);
    std::uint32_t address = 7;
    // The function symbol is present, yet the lookup by name gives 4 since no end address is known
    // for it.
    EXPECT_EQ(library.getFunctionAddr("lost", &address), 4);
    char name[QVXWATCH_NAME_SIZE];
    char watch[QVXWATCH_RETURN_WATCH_SIZE];
    // The nonzero start value shows that findFunction itself writes the 0.
    std::uint32_t end = 9;
    // Address 0x05 would lie within the function if its end were known. The call still succeeds
    // and reports an empty name and an end of 0.
    EXPECT_EQ(library.findFunction(0x05, &end, name, watch), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(end, 0u);
}

TEST_F(CoffFaults, FileNamesDifferingInCaseCountOnce)
{
    CoffWriter w;
    w.optionalHeader(0x877A);
    w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("Main.c"), 0)}));
    w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("lib\\util.c"), 0)}));
    w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("MAIN.C"), 0)}));
    ASSERT_EQ(load(w.build().bytes), 1);
    char name[QVXWATCH_NAME_SIZE];
    EXPECT_EQ(library.getFileName(0, name), 1);
    EXPECT_STREQ(name, "Main.c");
    EXPECT_EQ(library.getFileName(1, name), 1);
    // Backslashes in a stored path come back as forward slashes.
    EXPECT_STREQ(name, "lib/util.c");
    // MAIN.C is not counted beside Main.c, whose first spelling is kept, so numbers 0 and 1 are
    // the only valid ones.
    EXPECT_EQ(library.getFileName(2, name), 4);
}

TEST_F(CoffFaults, ManySectionsKeepTheirLinesApart)
{
    // Section 1 and section 257 would share a packed 8-bit section number.
    CoffWriter w;
    w.optionalHeader(0x877A);
    const std::uint32_t file =
        w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
    for (std::uint32_t i = 0; i < 260; ++i) {
        CoffSectionSpec section{"s" + std::to_string(i), 2 * i, 2 * i, kCode,
                                std::vector<std::uint8_t>(4, 0), {}, {}, {}};
        // Section i has a single line record, 100 + i at address 2 * i, so the line number found
        // tells which section answered.
        section.lines = {{file, static_cast<std::uint16_t>(100 + i), 2 * i, 0, 0}};
        w.addSection(section);
    }
    ASSERT_EQ(load(w.build().bytes), 1);
    for (std::uint32_t i : {0u, 1u, 255u, 256u, 257u, 259u}) {
        std::uint32_t f = 0, line = 0, list = 0, address = 2 * i;
        std::uint8_t exact = 0;
        ASSERT_EQ(library.findLine(3, &f, &line, &list, &address, &exact), 1);
        EXPECT_EQ(line, 100 + i);
        EXPECT_EQ(exact, 1);
    }
}

TEST_F(CoffFaults, EmbeddedTableCounts)
{
    // Builds the same two-variable file with or without the extension. A given count is announced
    // in place of the number of records really written.
    const auto image = [](bool extension, std::optional<std::uint32_t> count) {
        CoffWriter w;
        w.optionalHeader(0x877A);
        w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
        w.addSection({".code", 0, 0, kCode, std::vector<std::uint8_t>(8, 0), {}, {}, {}});
        if (extension)
            w.extension(CoffExtensionSpec{});
        w.embeddedSymbols({embedded("g_one", 0, 0x40, kClassVariable),
                           embedded("g_two", 0, 0x41, kClassVariable)},
                          count);
        return w.build().bytes;
    };
    // The maker's file with more records announced than present: the complete ones count.
    ASSERT_EQ(load(image(true, 1000)), 1);
    // The announced 1000 is cut to the two records present, so g_two is found at 0x41, where the
    // RAM holds 17.
    EXPECT_EQ(evaluate(0, 0, "g_two"), "17");
    // Another tool's file: bytes that announce more than the file holds are no table.
    ASSERT_EQ(load(image(false, 1000)), 1);
    // An announced count that the file cannot hold rejects the whole table here, so even the two
    // complete records are not listed.
    EXPECT_EQ(symbolList(kListGlobals), "");
    EXPECT_EQ(load(image(false, 0x6C69662E)), 1); // ".fil"
    EXPECT_EQ(symbolList(kListGlobals), "");
    // Without the extension a table that fits is read.
    ASSERT_EQ(load(image(false, std::nullopt)), 1);
    EXPECT_EQ(evaluate(0, 0, "g_one"), "42");
}

// A table of thousands of records, more announced than present and a partial record at the end
// of the file: every complete record keeps its place and id, the partial one is dropped.
TEST_F(CoffFaults, ALargeEmbeddedTableEndingInAPartialRecord)
{
    constexpr std::uint16_t kCount = 3000;
    std::vector<std::string> names;
    for (std::uint16_t k = 0; k < kCount; ++k)
        names.push_back("g" + std::to_string(k));
    CoffWriter w;
    w.optionalHeader(0x877A);
    w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
    w.addSection({".code", 0, 0, kCode, std::vector<std::uint8_t>(8, 0), {}, {}, {}});
    w.extension(CoffExtensionSpec{});
    std::vector<EmbeddedSymbol> table;
    // Record k has location k, which later lets an expression tell which record arrived under a
    // name.
    for (std::uint16_t k = 0; k < kCount; ++k)
        table.push_back(embedded(names[k].c_str(), 0, k, kClassVariable));
    w.embeddedSymbols(std::move(table), 5000);
    std::vector<std::uint8_t> bytes = w.build().bytes;
    bytes.insert(bytes.end(), 30, 'x'); // half a record
    ASSERT_EQ(load(bytes), 1);
    // Neither the announced 5000 nor the 30 trailing bytes count: the 3000 complete records take
    // consecutive ids from kFirstSymbolId.
    EXPECT_EQ(library.tables().symbols.lastStored(), kFirstSymbolId + kCount - 1);
    // The address operator yields the location, so "&g1024" must give "1024". A record shifted or
    // lost anywhere before it would give another number or no address.
    for (std::uint16_t k : {0, 1023, 1024, 2047, 2048, 2999})
        EXPECT_EQ(evaluate(0, 0, ("&" + names[k]).c_str()), std::to_string(k)) << names[k];
}

TEST_F(CoffFaults, WithoutTheExtension)
{
    CoffWriter w;
    w.optionalHeader(0x877A);
    const std::uint32_t file =
        w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
    CoffSectionSpec code{".code", 0, 0, kCode, std::vector<std::uint8_t>(0x20, 0), {}, {}, {}};
    code.lines = {{file, 5, 0x4, 0, 0}, {file, 6, 0x8, 0, 0}};
    w.addSection(code);
    ASSERT_EQ(load(w.build().bytes), 1);
    std::uint32_t f = 0, line = 0, list = 77, address = 0x9;
    std::uint8_t exact = 1;
    EXPECT_EQ(library.findLine(3, &f, &line, &list, &address, &exact), 1);
    EXPECT_EQ(line, 6u);
    EXPECT_EQ(list, 77u);
    EXPECT_EQ(exact, 0);
    // The first argument selects what to search by: 3 takes an address, 2 a list line and 1 a file
    // and line. Without the extension the list line search has nothing to go by and gives 4.
    EXPECT_EQ(library.findLine(2, &f, &line, &list, &address, &exact), 4);
    char out[64];
    EXPECT_EQ(library.interpretStack(0x4, 0, nullptr, out, sizeof out, nullptr, 0), 6);
    // f still holds file 0 from the first lookup, so setting the line is enough for the search by
    // file and line.
    line = 5;
    EXPECT_EQ(library.findLine(1, &f, &line, &list, &address, &exact), 1);
    EXPECT_EQ(address, 0x4u);
}

TEST_F(CoffFaults, ParentLoopsEndAndBadParentsAreFormatErrors)
{
    const auto image = [](std::uint32_t parent) {
        CoffWriter w;
        w.optionalHeader(0x877A);
        w.addSymbol(coffSymbol(".file", 0, -2, 0, C_FILE, {auxFile(w.addString("one.c"), 0)}));
        const std::uint32_t f = addFunction(w, "f", 0x10, 0x20);
        const std::uint32_t g = addFunction(w, "g", 0x30, 0x40);
        w.addSection({".code", 0, 0, kCode, std::vector<std::uint8_t>(0x90, 0), {}, {}, {}});
        CoffExtensionSpec ext;
        // Parents are positions in this list, not symbol indices: f is entry 0 with parent 1, and
        // g is entry 1 with the parent under test.
        ext.functions = {{f, F_INLINEDIN, 1}, {g, F_GOTOFROM, parent}};
        w.extension(ext);
        w.embeddedSymbols({embedded("f", 0, 0xFFFF, kClassFunction),
                           embedded("g", 0, 0xFFFF, kClassFunction)});
        return w.build().bytes;
    };
    // g's parent is f, f's is g: at most as many parents as there are entries.
    ASSERT_EQ(load(image(0)), 1);
    char out[256] = {};
    EXPECT_EQ(library.interpretStack(0x10, 0, nullptr, out, sizeof out, nullptr, 0), 1);
    // The function at the address comes first, followed by at most two parents, as the list has
    // two entries. That ends the loop f, g, f after three lines.
    EXPECT_EQ(std::string(out), "f()\r\ng()\r\nf()\r\n");
    ASSERT_EQ(load(image(1)), 1); // g is its own parent
    EXPECT_EQ(library.interpretStack(0x30, 0, nullptr, out, sizeof out, nullptr, 0), 1);
    EXPECT_EQ(std::string(out), "g()\r\ng()\r\ng()\r\n"); // two parents at most
    ASSERT_EQ(load(image(7)), 1); // no entry 7
    // The load accepts the bad parent number; the format error 0x8000 appears when the stack is
    // interpreted and the parent is looked up.
    EXPECT_EQ(library.interpretStack(0x30, 0, nullptr, out, sizeof out, nullptr, 0), 0x8000);
}

TEST_F(CoffFaults, GputilsFilesLoadAsTheirLineTableSays)
{
    const std::string dir = std::string(QVX_BUILD_DIR) + "/testing/coff/gputils/";
    for (const char *name : {"blink", "tables"}) {
        SCOPED_TRACE(name);
        const std::string file = dir + name + ".cof";
        ASSERT_EQ(library.loadCoff(file.c_str()), 1);
        char text[QVXWATCH_NAME_SIZE];
        EXPECT_EQ(library.getFileName(0, text), 1);
        EXPECT_TRUE(std::string(text).ends_with(std::string(name) + ".asm")) << text;
        // Several lines may share an address. Each assignment overwrites the one before, so the
        // last line in the listing wins, and findLine is expected to choose the same.
        std::map<unsigned, unsigned> lastLine;
        for (const auto &section : gpvoListing(file).sections)
            for (const auto &[line, address] : section.lines)
                lastLine[address] = line;
        ASSERT_FALSE(lastLine.empty());
        for (const auto &[address, line] : lastLine) {
            std::uint32_t f = 0, l = 0, list = 0, a = address;
            std::uint8_t exact = 0;
            ASSERT_EQ(library.findLine(3, &f, &l, &list, &a, &exact), 1);
            EXPECT_EQ(l, line) << "address " << address;
            EXPECT_EQ(exact, 1);
        }
        std::uint32_t f = 0, l = 0, list = 1, a = 0;
        std::uint8_t exact = 0;
        // These files have a line table but no list lines, so the search by list line gives 4.
        EXPECT_EQ(library.findLine(2, &f, &l, &list, &a, &exact), 4);
        EXPECT_EQ(symbolList(kListGlobals | kListLocals), "");

        const std::string newFormat = dir + name + "-new.cof";
        EXPECT_EQ(library.loadCoff(newFormat.c_str()), 0x9000);
        // The refused file also replaces what was loaded before it: file 0, which had a name a
        // moment ago, is gone.
        EXPECT_EQ(library.getFileName(0, text), 0);
    }
}

} // namespace
} // namespace qvx::test
