// The standard demo files: written into a folder, consistent with the tables that describe
// them, readable by the COFF reader, and listed by gputils' gpvo and gpvc as the writers were
// told.
#include <filesystem>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/coff/bytesource.h"
#include "common/coff/coff_dump.h"
#include "testing/coff/codwriter.h"
#include "testing/coff/demo.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

using namespace demo;

// Writes the demo files anew for each test into that test's own scratch folder, so the tests find
// them by their table names and cannot disturb one another.
class DemoFiles : public ScratchTest {
protected:
    void SetUp() override { writeDemoFiles(scratch.path()); }
    std::string path(const char *name) const { return (scratch / name).string(); }
};

TEST_F(DemoFiles, AreWrittenIntoTheFolder)
{
    EXPECT_EQ(readFile(scratch / kSourceNames[0]), sourceText(0));
    EXPECT_EQ(readFile(scratch / kSourceNames[1]), sourceText(1));
    // Only the two ends are checked here: the processor comment before the first record, and the
    // Intel HEX end record. The code between them is compared with the COFF file in a later test.
    EXPECT_TRUE(readFile(scratch / kHexName).starts_with(";PIC16F877A\n:"));
    EXPECT_TRUE(readFile(scratch / kHexName).ends_with(":00000001FF\n"));
    EXPECT_EQ(readFile(scratch / kLstName), demoLst());
    const std::string cof = readFile(scratch / kCofName);
    EXPECT_EQ(std::vector<std::uint8_t>(cof.begin(), cof.end()), demoCof());
    const std::string cod = readFile(scratch / kCodName);
    // A COD file is made of whole blocks, so its length must be a multiple of the block size.
    EXPECT_EQ(cod.size() % kCodBlockSize, 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(cod.begin(), cod.end()), demoCod());
}

TEST_F(DemoFiles, CoffLinesAreTheLineMapAndPointAtTheirFunctions)
{
    TCoff coff;
    coff.Open(path(kCofName));
    const tSectionInfo &code = coff.Section(0);
    // Stops the test on a size mismatch, because the loop indexes both tables with the same i.
    ASSERT_EQ(code.lineNumbers.size(), kLineMap.size());
    for (std::size_t i = 0; i < kLineMap.size(); ++i) {
        const CoffLineNumber &line = code.lineNumbers[i];
        EXPECT_EQ(line.l_srcndx, kLineMap[i].file == 0 ? kCoffFileMain : kCoffFileUtil) << i;
        EXPECT_EQ(line.l_lnno, kLineMap[i].line) << i;
        EXPECT_EQ(line.l_paddr, kLineMap[i].address) << i;
        // This flag must be set before l_fcnndx is used below as a symbol index, so a missing one
        // ends the test.
        ASSERT_EQ(line.l_flags & 1, 1) << i;
        const CoffSymbolEntry &function = coff.Symbol(line.l_fcnndx);
        // The entry right after a function's symbol is its auxiliary entry. Finding one there
        // shows that the index points at a function and not at some other symbol.
        EXPECT_EQ(coff.Symbol(line.l_fcnndx + 1).kind, CoffEntryKind::Fcn) << i;
        EXPECT_LE(function.n_value(), line.l_paddr) << i;
    }
    // Each .file names its source through the string table.
    EXPECT_EQ(coff.StringAt(coff.Symbol(kCoffFileMain + 1).u32(0)), "main.c");
    EXPECT_EQ(coff.StringAt(coff.Symbol(kCoffFileUtil + 1).u32(0)), "util.c");
}

TEST_F(DemoFiles, FunctionsAreWhereTheTablesSay)
{
    TCoff coff;
    coff.Open(path(kCofName));
    const TCoffExt &ext = *coff.Extension();
    ASSERT_EQ(ext.FunctionCount(), kFunctions.size());
    for (std::size_t i = 0; i < kFunctions.size(); ++i) {
        const Function &f = kFunctions[i];
        const CoffFunctionEntry &entry = ext.FunctionEntry(static_cast<std::ptrdiff_t>(i));
        EXPECT_EQ(entry.f_symndx, f.coffSymbol) << f.name;
        EXPECT_EQ(entry.f_type, f.coffType) << f.name;
        // The function's auxiliary entry holds, at byte 12, the index just past the function's
        // entries. The last two of those are .ef and its own auxiliary entry, so .ef is at that
        // index less 2.
        const CoffSymbolEntry &symbol = coff.Symbol(f.coffSymbol);
        EXPECT_EQ(coff.SymbolName(symbol), f.name);
        EXPECT_EQ(symbol.n_value(), f.first) << f.name;
        // The .ef after the function's .bf holds its last address.
        const CoffSymbolEntry &ef = coff.Symbol(coff.Symbol(f.coffSymbol + 1).u32(12) - 2);
        EXPECT_EQ(coff.SymbolName(ef), ".ef") << f.name;
        EXPECT_EQ(ef.n_value(), f.last) << f.name;
        // The low 12 bits of relation are the parent's id, or 0 without a parent. A parent name
        // missing from the table gives -1, which no masked value can equal, so the check fails.
        EXPECT_EQ(f.relation & 0x0FFF, std::string_view(f.parent).empty() ? 0 : [&] {
            for (const Function &p : kFunctions)
                if (std::string_view(p.name) == f.parent)
                    return int(p.id);
            return -1;
        }()) << f.name;
    }
}

TEST_F(DemoFiles, EmbeddedSymbolTableStartsWhereTheReaderStops)
{
    TCoff coff;
    // Open returns the offset at which it stopped reading, and the embedded table is expected to
    // start exactly there.
    const FileOffset position = coff.Open(path(kCofName));
    const std::string bytes = readFile(scratch / kCofName);
    // The cast keeps bytes of 0x80 and above from turning negative where char is signed; at()
    // throws if the file is too short.
    auto u8 = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes.at(at)); };
    // The count is stored low byte first: 05 01 00 00 means 0x0105, or 261 symbols.
    const std::uint32_t count = u8(position) | u8(position + 1) << 8 | u8(position + 2) << 16 |
                                static_cast<std::uint32_t>(u8(position + 3)) << 24;
    ASSERT_EQ(count, kSymbols.size());
    // A 4-byte count and records of 61 bytes must fill the file to its end. This also keeps the
    // loop's reads inside the file.
    ASSERT_EQ(bytes.size(), position + 4 + 61 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t record = position + 4 + 61 * k;
        // Byte 0 of a record is the name's length and the name starts at byte 1. The symbol's 19
        // data bytes start at byte 42 and end the record, since 42 + 19 = 61.
        EXPECT_EQ(bytes.substr(record + 1, u8(record)), kSymbols[k].name) << k;
        const WatchSymbolBytes entry = kSymbols[k].bytes();
        EXPECT_EQ(bytes.substr(record + 42, 19), std::string(entry.begin(), entry.end())) << k;
    }
}

TEST_F(DemoFiles, CodeIsTheSameInTheCoffFileAndTheHexFile)
{
    TCoff coff;
    coff.Open(path(kCofName));
    const std::vector<std::uint8_t> &raw = *coff.Section(0).rawData;
    const auto image = intelHexImage(readFile(scratch / kHexName));
    // With equal sizes and each address from 0 looked up by at(), the hex image can have neither a
    // gap nor an extra byte.
    ASSERT_EQ(image.size(), raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(image.at(static_cast<std::uint32_t>(i)), raw[i]) << i;
    // A program word takes two bytes, low byte first: word address 3 is in bytes 6 and 7.
    for (std::size_t a = 0; a < kCode.size(); ++a)
        EXPECT_EQ(raw[2 * a] | raw[2 * a + 1] << 8, kCode[a].word) << a;
}

TEST_F(DemoFiles, ListLinesNameTheListFileRowsOfTheirAddresses)
{
    TCoff coff;
    coff.Open(path(kCofName));
    std::vector<std::string> listing;
    std::istringstream in(readFile(scratch / kLstName));
    for (std::string line; std::getline(in, line);)
        listing.push_back(line);
    const TCoffExt &ext = *coff.Extension();
    EXPECT_EQ(ext.ListFileName(), kLstName);
    ASSERT_EQ(ext.ListLineCount(), kCode.size()); // every word has its list line
    for (const CoffListLine &l : ext.ListLines()) {
        char prefix[8];
        // List rows start with the address in four hex digits and a colon, so address 0x12 looks
        // for "0012:".
        std::snprintf(prefix, sizeof prefix, "%04X:", l.l_paddr);
        // Rows are numbered from 1 while listing starts at 0, so row 1 is listing[0]. A row past
        // the end stops the test before it is indexed.
        ASSERT_LE(l.l_lstlnno, listing.size());
        EXPECT_TRUE(listing[l.l_lstlnno - 1].starts_with(prefix)) << l.l_lstlnno;
        EXPECT_EQ(listLineOfAddress().at(l.l_paddr), l.l_lstlnno);
    }
}

TEST_F(DemoFiles, GpvoListsTheDemoCoffAsTheTablesDescribeIt)
{
    const GpvoListing listing = gpvoListing(path(kCofName));
    ASSERT_EQ(listing.sections.size(), 2u);
    EXPECT_EQ(listing.sections[0].name, ".code");
    EXPECT_EQ(listing.sections[1].name, ".udata");
    ASSERT_EQ(listing.sections[0].lines.size(), kLineMap.size());
    for (std::size_t i = 0; i < kLineMap.size(); ++i)
        EXPECT_EQ(listing.sections[0].lines[i],
                  std::make_pair(unsigned(kLineMap[i].line), unsigned(kLineMap[i].address)));
    // gpvo numbers entries from 1 and lists the primary ones.
    TCoff coff;
    coff.Open(path(kCofName));
    std::size_t primary = 0;
    for (std::size_t i = 0; i < coff.SymbolCount(); ++i)
        if (coff.Symbol(static_cast<std::ptrdiff_t>(i)).kind == CoffEntryKind::Symbol) {
            // Counting the primary entries lets the size check below catch entries that gpvo lists
            // beyond these.
            ++primary;
            EXPECT_EQ(listing.symbols.at(static_cast<unsigned>(i + 1)),
                      coff.SymbolName(coff.Symbol(static_cast<std::ptrdiff_t>(i))));
        }
    EXPECT_EQ(listing.symbols.size(), primary);
    EXPECT_EQ(coff.SymbolCount(), kCoffSymbolCount);
    EXPECT_EQ(listing.symbols.at(kCoffF + 1), "f");
    EXPECT_EQ(listing.symbols.at(kCoffMul88 + 1), "@MUL88");
    // The 1 turns an index into gpvo's numbering and the 5 steps on from the first marker entry.
    EXPECT_EQ(listing.symbols.at(kCoffMarkers + 1 + 5), ".qvxext");
    // Numbering from 1 makes the symbol count the number of the last entry, so the table must end
    // with a primary symbol.
    EXPECT_EQ(listing.symbols.at(kCoffSymbolCount), "SQR");
}

// What gpvc lists of a directory's line records: it reads 84 of the 85 records of a line
// block (the last one, which the watch library reads, it leaves out), and lists the list-file
// lines only: no record flagged 0x04, and none whose bytes are all zero.
std::vector<GpvcListing::Line> asGpvcLists(const std::vector<GpvcListing::Line> &records,
                                           std::uint32_t high = 0)
{
    std::vector<GpvcListing::Line> shown;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GpvcListing::Line &r = records[i];
        const bool zero = r.sourceLine == 0 && r.address == 0 && r.flags == 0;
        // The position counts in the full list, dropped records included: indexes 84, 169 and so
        // on are the last of their blocks. The high word goes above the address, so high 1 and
        // 0x0200 give 0x10200.
        if (i % 85 != 84 && !zero && !(r.flags & kCodNoListLine))
            shown.push_back({r.sourceLine, high << 16 | r.address, r.flags});
    }
    return shown;
}

// The COD line records the demo's listing gives, with the leading record first.
std::vector<GpvcListing::Line> expectedCodLines()
{
    std::vector<GpvcListing::Line> lines;
    std::uint8_t leading = 0;
    // The number of text rows goes into the address field of the leading record, whose line and
    // flags are 0.
    for (const ListingRow &row : kListing)
        leading += row.kind == Row::Text;
    lines.push_back({0, leading, 0});
    std::uint16_t current = 1;
    for (std::size_t r = 0; r < kListing.size(); ++r) {
        const ListingRow &row = kListing[r];
        // Only a code row directly after this one gives its address to the source line; otherwise
        // the address is 0.
        const bool codeFollows = r + 1 < kListing.size() && kListing[r + 1].kind == Row::Code;
        const std::uint16_t next = codeFollows ? kListing[r + 1].first : 0;
        switch (row.kind) {
        case Row::Text:
            break;
        case Row::Source:
            for (unsigned l = row.first; l <= row.last; ++l) {
                const bool code = l == row.last && codeFollows;
                lines.push_back({l, code ? next : 0u, code ? 0x80u : 0x82u});
            }
            current = row.last;
            break;
        // Becomes the current line for the code after it, although its 0x04 bit keeps the record
        // itself out of what gpvc lists.
        case Row::SourceNoList:
            lines.push_back({row.first, next, 0x84});
            current = row.first;
            break;
        // Leaves current alone, so later code still belongs to the source line before the skipped
        // one.
        case Row::Skipped:
            lines.push_back({row.first, 0, 0x86});
            break;
        case Row::Code:
            // Both ends are included, with one record per address: 0x10 to 0x12 gives three
            // records.
            for (unsigned a = row.first; a <= row.last; ++a)
                lines.push_back({current, a, 0});
            break;
        }
    }
    return lines;
}

TEST_F(DemoFiles, GpvcListsTheDemoCodAsTheWriterWasGivenIt)
{
    const GpvcListing listing = gpvcListing(path(kCodName));
    ASSERT_EQ(listing.directories.size(), 1u);
    EXPECT_EQ(listing.directories[0].block, 0u);
    EXPECT_EQ(listing.directories[0].next, 0u);
    EXPECT_EQ(listing.fileNames, (std::vector<std::string>{"main.c", "util.c"}));
    EXPECT_THAT(listing.lines, ::testing::ElementsAreArray(asGpvcLists(expectedCodLines())));
    // Guards the test data: with 85 records or fewer there would be no second block to read
    // across.
    EXPECT_GT(expectedCodLines().size(), 85u); // two line blocks
    ASSERT_EQ(listing.longSymbols.size(), kSymbols.size());
    for (std::size_t i = 0; i < kSymbols.size(); ++i) {
        EXPECT_EQ(listing.longSymbols[i].first, kSymbols[i].name);
        EXPECT_EQ(listing.longSymbols[i].second, kSymbols[i].location);
    }

    // Each record of the maker's has a block of its own, so gpvc finds every one (and,
    // inside binary data, some of its own making): its address is the record type.
    const std::vector<std::pair<unsigned, std::string>> records = {
        {0x0001, "QVX Inc. 2"}, {0x0100, "main.c"},
        {0x0101, "util.c"},     {0x0200, ""},
        {0x0201, ""},           {0x0300, ""},
        {0x0301, ""},           {0x0302, ""},
        {0x0400, "LIMIT 10"},   {0x0401, "SQR(x) ((x)*(x))"},
        {0x0500, ""},           {0x0501, ""}};
    std::size_t found = 0;
    // Looks for the records in order, moving on only when the next expected type turns up, so
    // other messages are passed over. An expected text of "" is found in any text, so those
    // records are checked by type alone.
    for (const GpvcListing::Message &m : listing.messages)
        if (found < records.size() && m.command == 'C' &&
            (m.address & 0xFFFF) == records[found].first) {
            EXPECT_NE(m.text.find(records[found].second), std::string::npos) << m.text;
            ++found;
        }
    EXPECT_EQ(found, records.size());
}

TEST(CodWriterChain, GpvcFollowsTheDirectoryChain)
{
    CodDirectorySpec first;
    // Comes back as the leading line record {0, 2, 0} expected below.
    first.leadingNoCode = 2;
    first.lines = {{0, 0x80, 5, 0x10}, {0, 0x00, 5, 0x11}, {1, 0x82, 7, 0}};
    first.fileNames = {"a.c", "b.c"};
    first.longSymbols = {{"alpha", 1, 0x20}, {"beta", 2, 0x21}};
    CodDirectorySpec second;
    second.highAddress = 1;
    second.lines = {{0, 0x80, 9, 0x0200}};
    // Enough records for three line blocks.
    for (unsigned i = 0; i < 200; ++i)
        second.lines.push_back({0, 0x00, 10, static_cast<std::uint16_t>(0x0300 + i)});
    const CodImage image = CodWriter().directory(first).directory(second).build();

    ScratchDir folder;
    writeFile(folder / "chain.cod",
              std::string(reinterpret_cast<const char *>(image.bytes.data()), image.bytes.size()));
    const GpvcListing listing = gpvcListing((folder / "chain.cod").string());

    ASSERT_EQ(listing.directories.size(), 2u);
    EXPECT_EQ(listing.directories[0].block, 0u);
    // Each directory names the block of the next one, and 0 ends the chain.
    EXPECT_EQ(listing.directories[0].next, image.directories[1].block);
    EXPECT_EQ(listing.directories[1].block, image.directories[1].block);
    EXPECT_EQ(listing.directories[1].highWord, 1u);
    EXPECT_EQ(listing.directories[1].next, 0u);
    // The block range includes both ends, so a difference of 2 means three blocks. The leading
    // record and 201 lines make 202 records: 85 + 85 + 32.
    EXPECT_EQ(image.directories[1].lastLine - image.directories[1].firstLine, 2);

    // Filtered apart from the second directory's lines because the positions within line blocks
    // start again in each directory.
    std::vector<GpvcListing::Line> lines =
        asGpvcLists({{0, 2, 0}, {5, 0x10, 0x80}, {5, 0x11, 0}, {7, 0, 0x82}});
    // The all-zero leading record is not listed but still takes position 0. Record i of the loop
    // is therefore at index i + 2, and gpvc leaves out i = 82 and i = 167, at 0x0352 and 0x03A7.
    std::vector<GpvcListing::Line> secondLines = {{0, 0, 0}, {9, 0x0200, 0x80}};
    for (unsigned i = 0; i < 200; ++i)
        secondLines.push_back({10, 0x0300 + i, 0});
    for (const GpvcListing::Line &line : asGpvcLists(secondLines, 1))
        lines.push_back(line);
    EXPECT_EQ(listing.lines, lines);
    EXPECT_EQ(listing.longSymbols,
              (std::vector<std::pair<std::string, unsigned>>{{"alpha", 0x20}, {"beta", 0x21}}));
}

TEST(CodWriterMessages, PacksRecordsIntoBlocksAndEndsEachWithAZeroByte)
{
    CodDirectorySpec d;
    for (int i = 0; i < 30; ++i) // 30 records of 6 + 20 bytes: 19 fit in the first block
        d.messages.push_back(codDefine(static_cast<std::uint8_t>(i), "NAME_OF_A_MACRO 1234"));
    const CodImage image = CodWriter().directory(d).build();
    const CodDirectoryLayout &placed = image.directories[0];
    // The last block is included, so a difference of 1 means two blocks.
    ASSERT_EQ(placed.lastMessage - placed.firstMessage, 1);
    const std::size_t first = placed.firstMessage * kCodBlockSize;
    const std::size_t second = placed.lastMessage * kCodBlockSize;
    // Nineteen records fill 19 * 26 = 494 bytes, and a twentieth would need 520. The zero stands
    // where its first byte would have been.
    EXPECT_EQ(image.bytes[first + 19 * 26], 0); // the first block ends here
    EXPECT_EQ(image.bytes[second], 0x01);       // record 20 opens the next one
    EXPECT_EQ(image.bytes[second + 2], 0x04);   // type, big-endian
    // The low byte of the type is the number given to codeDefine, and counting from 0 makes the
    // twentieth record 19. The kind letter and the text's length follow, then the text at byte 6.
    EXPECT_EQ(image.bytes[second + 3], 19);
    EXPECT_EQ(image.bytes[second + 4], 'C');
    EXPECT_EQ(image.bytes[second + 5], 20);
    // The length has to fit in one byte, which ends at 255, so a text of 256 characters is
    // refused.
    EXPECT_THROW(codDefine(0, std::string(256, 'x')), std::logic_error);
}

} // namespace
} // namespace qvx::test
