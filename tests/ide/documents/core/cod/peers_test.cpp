// The dump of COD files that gputils wrote, read back and compared with what gputils' gpvc
// decodes of the same files: code words, symbols and line entries, in every directory.
#include "ide/documents/core/cod/coddump.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "testing/coff/codwriter.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::GpvcListing;

// The COD files are taken from the build tree, so they must have been built before these tests
// run.
const fs::path kFixtures = fs::path(QVX_BUILD_DIR) / "testing/coff/gputils/cod";

// What the dump shows, read back from its text.
struct DumpRead {
    // High 16 bits of each directory's base address, in dump order: "Address base: 00300000" is
    // kept as 0x30.
    std::vector<std::uint32_t> directoryBases;
    std::map<std::uint32_t, std::uint16_t> words; // byte address (high word included) -> word
    // Name and value in dump order. The dump prints four hex digits of a value, so a larger one
    // arrives here cut to its low 16 bits.
    std::vector<std::pair<std::string, unsigned>> shortSymbols, longSymbols;
    std::vector<GpvcListing::Line> lines;
    // Filled together with lines, so the same index in both vectors belongs to the same entry.
    std::vector<std::string> sourceTexts; // the "Source file:" text of each line entry
};

// A name's position in the table is its bit number, so the order must not change: "NO_CODE
// SOURCE_LINE" gives 0x02 | 0x80 = 0x82. Unknown names add nothing and an empty string gives 0.
unsigned flagBits(const std::string &names)
{
    static const char *const kNames[] = {"ASSERT",     "NO_CODE",         "NO_LIST_LINE",
                                         "CONSTANTS_IN_CODE", "DEFINITION",
                                         "INTERRUPT_START",   "FUNCTION_START", "SOURCE_LINE"};
    unsigned bits = 0;
    std::istringstream in(names);
    for (std::string name; in >> name;) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (name == kNames[bit])
                bits |= 1u << bit;
        }
    }
    return bits;
}

// Goes through the text once and carries state from line to line: the last base address, the
// symbol table it is in and the line entry being put together. Lines that match no pattern are
// passed over.
DumpRead readDump(const std::string &text)
{
    static const std::regex base(R"(^Address base: ([0-9A-F]{4})0000$)");
    // Each of the eight words is followed by a blank, the last one too, so a row without its
    // trailing blank would not match.
    static const std::regex codeRow(R"(^([0-9A-F]{2})([0-9A-F]{4}): ((?:[0-9A-F-]{4} ){8})$)");
    static const std::regex symbol(R"(^ *\d+: .*?([0-9A-F]{4})      (.+)$)");
    static const std::regex entry(R"(^Code Address: ([0-9A-F]{4}) Flags: (.*)$)");
    static const std::regex source(R"(^Source file: (\d+):(\d+) +> (.*)$)");
    DumpRead read;
    // Rows of both symbol tables have the same form, so the heading seen last decides where a row
    // goes. After the local table's heading, symbol rows are dropped.
    enum { Other, Short, Long } table = Other;
    std::uint32_t high = 0;
    GpvcListing::Line pending;
    std::istringstream in(text);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, m, base)) {
            high = std::stoul(m[1], nullptr, 16);
            read.directoryBases.push_back(high);
        } else if (std::regex_match(line, m, codeRow)) {
            const std::uint32_t row = std::stoul(m[1].str() + m[2].str(), nullptr, 16);
            std::istringstream words(m[3].str());
            std::string word;
            // The index also counts the "----" places, which keeps later words at their own
            // address: in row 300010 the fourth word is at 0x300010 + 2 * 3 = 0x300016.
            for (std::uint32_t i = 0; words >> word; ++i) {
                if (word != "----")
                    read.words[row + 2 * i] = std::uint16_t(std::stoul(word, nullptr, 16));
            }
        } else if (line == "Symbol Table Information") {
            table = Short;
        } else if (line == "Long Symbol Table") {
            table = Long;
        } else if (line == "Local Symbol Table") {
            table = Other;
        } else if (table != Other && std::regex_match(line, m, symbol)) {
            (table == Short ? read.shortSymbols : read.longSymbols)
                .emplace_back(m[2], std::stoul(m[1], nullptr, 16));
        } else if (std::regex_match(line, m, entry)) {
            // An entry prints only the low half of its address; the high half is that of the last
            // base line. Under base 0x30, code address 0010 becomes 0x300010.
            pending.address = high << 16 | std::stoul(m[1], nullptr, 16);
            pending.flags = flagBits(m[2]);
        } else if (std::regex_match(line, m, source)) {
            pending.sourceLine = std::stoul(m[2]);
            // An entry counts only once its source line is read, since the address line before it
            // just fills in pending.
            read.lines.push_back(pending);
            read.sourceTexts.push_back(m[3]);
        }
    }
    return read;
}

// A file that cannot be read throws, so the test fails with the read error instead of comparing an
// empty dump.
std::string dumpOf(const fs::path &cod, bool extended = false)
{
    const auto bytes = readFileBytes(cod.string());
    if (!bytes)
        throw std::runtime_error(bytes.error().text());
    fs::path listing = cod;
    listing.replace_extension(".lst");
    return CodDumpText(*bytes, listing.string(), extended);
}

// gpvc's words by byte address: PIC18 rows count bytes, the others words.
std::map<std::uint32_t, std::uint16_t> gpvcWords(const GpvcListing &listing)
{
    const bool byteAddressed = listing.processor.starts_with("18");
    std::map<std::uint32_t, std::uint16_t> words;
    for (const GpvcListing::CodeRow &row : listing.code) {
        for (std::uint32_t i = 0; i < row.words.size(); ++i) {
            // For a row at 0x10, the word with index 3 is at byte 0x10 + 6 = 0x16 on a PIC18 and
            // at 2 * 0x13 = 0x26 on the others.
            const std::uint32_t address =
                byteAddressed ? row.address + 2 * i : 2 * (row.address + i);
            words[address] = row.words[i];
        }
    }
    return words;
}

class CodDumpAgreesWithGpvc : public ::testing::TestWithParam<const char *> {};

TEST_P(CodDumpAgreesWithGpvc, OnWordsSymbolsAndLines)
{
    const fs::path cod = kFixtures / (std::string(GetParam()) + ".cod");
    const DumpRead dump = readDump(dumpOf(cod));
    const GpvcListing gpvc = test::gpvcListing(cod.string());

    // The loop below indexes both lists by the same number, so a difference in size has to end the
    // test here.
    ASSERT_EQ(dump.directoryBases.size(), gpvc.directories.size());
    for (std::size_t i = 0; i < gpvc.directories.size(); ++i)
        EXPECT_EQ(dump.directoryBases[i], gpvc.directories[i].highWord) << "directory " << i;

    // Every word the memory map covers is gpvc's word there, and gpvc shows no other word
    // that is not 0.
    const auto peerWords = gpvcWords(gpvc);
    // Without this check a dump whose code rows were not recognised would pass the next loop
    // unchecked.
    ASSERT_FALSE(dump.words.empty());
    for (const auto &[address, word] : dump.words) {
        const auto peer = peerWords.find(address);
        ASSERT_NE(peer, peerWords.end()) << std::hex << address;
        EXPECT_EQ(word, peer->second) << std::hex << address;
    }
    for (const auto &[address, word] : peerWords) {
        // gpvc may list zero words that the memory map leaves out, so only other values must be in
        // the dump.
        if (word != 0) {
            EXPECT_TRUE(dump.words.count(address)) << std::hex << address << " " << word;
        }
    }

    ASSERT_EQ(dump.longSymbols.size(), gpvc.longSymbols.size());
    for (std::size_t i = 0; i < gpvc.longSymbols.size(); ++i) {
        EXPECT_EQ(dump.longSymbols[i].first, gpvc.longSymbols[i].first) << i;
        // gpvc's value is cut to the 16 bits that the dump shows: 0x12345 is compared as 0x2345.
        EXPECT_EQ(dump.longSymbols[i].second, gpvc.longSymbols[i].second & 0xFFFF) << i;
    }
    EXPECT_EQ(dump.lines, gpvc.lines);
}

INSTANTIATE_TEST_SUITE_P(Gputils, CodDumpAgreesWithGpvc,
                         ::testing::Values("abs14", "abs18", "rel18"));

TEST(CodDumpOfGputilsFiles, LinkedPic18FileDumpsBothDirectoriesWithTheirLines)
{
    const std::string text = dumpOf(kFixtures / "rel18.cod", true);
    const DumpRead dump = readDump(text);
    EXPECT_EQ(dump.directoryBases, (std::vector<std::uint32_t>{0x0000, 0x0030}));
    std::size_t high = 0;
    // Counts the entries whose address lies at 0x300000 or above within that 64K block, which they
    // get only if they were read after the second base line.
    for (const GpvcListing::Line &line : dump.lines)
        high += line.address >> 16 == 0x30;
    EXPECT_GT(high, 0u) << "the second directory's line records are its own";
    EXPECT_NE(text.find("Next directory block: 1\n"), std::string::npos);
}

TEST(CodDumpOfGputilsFiles, LineEntriesShowTheirSourceLines)
{
    const fs::path cod = kFixtures / "abs14.cod";
    const std::string text = dumpOf(cod);
    const DumpRead dump = readDump(text);
    ASSERT_EQ(dump.lines.size(), dump.sourceTexts.size());
    bool found = false;
    for (std::size_t i = 0; i < dump.lines.size(); ++i) {
        // 0x80 is the SOURCE_LINE bit of flagBits. If several entries match, the last one decides.
        if (dump.lines[i].address == 0x10 && (dump.lines[i].flags & 0x80))
            found = dump.sourceTexts[i] == "start   clrf    counter";
    }
    EXPECT_TRUE(found) << text;
    EXPECT_NE(text.find("     Found  "), std::string::npos) << "the source is found";
}

TEST(CodDumpOfWrittenFiles, ShortSymbolsAgreeWithGpvc)
{
    test::ScratchDir scratch;
    test::CodDirectorySpec d;
    d.processor = "16f877a";
    // The values have different high and low bytes where they use both, so swapped bytes would
    // show. All fit in 16 bits, so no mask is needed in the comparison.
    d.symbols = {{"flags", 147, 0x21}, {"count", 4, 0x20}, {"x", 7, 0x1234}, {"w", 5, 0xBEEF}};
    const test::CodImage image = test::CodWriter().directory(d).build();
    const fs::path cod = scratch / "short.cod";
    test::writeFile(cod, std::string(image.bytes.begin(), image.bytes.end()));
    const DumpRead dump = readDump(dumpOf(cod));
    const GpvcListing gpvc = test::gpvcListing(cod.string());
    // Makes sure that gpvc listed all four symbols, as two empty lists would also be equal.
    ASSERT_EQ(gpvc.shortSymbols.size(), 4u);
    EXPECT_EQ(dump.shortSymbols, gpvc.shortSymbols);
}

} // namespace
} // namespace qvx
