// The listing against its peers: gpasm builds the fixture programs, whose listings are
// checked in as reviewed golden files, and gpdasm lists the same images independently.
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/disasm/disasmlisting.h"
#include "platform/fileio.h"
#include "testing/gputils/canonical.h"
#include "testing/gputils/gputils.h"
#include "testing/hexgen/hexgen.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using gputils::canonicalGpdasm;
using gputils::hexText;
using gputils::parseHex;
using hexgen::ProgramWord;

// Splits at newlines; a final newline adds no empty row, while empty rows in between are kept.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A listing instruction ("CALL   0805", "BCF    3,5", "MOVWF  0x20", "INCF   6,F") in the
// canonical notation, branch targets cut to the field gpdasm prints (it resolves no pages).
std::string canonicalListing(const std::string &text, std::uint32_t branchField)
{
    // Left as it is, so that the difference tables can recognise an undefined word by this text.
    if (text == "???")
        return text;
    // Instructions without operands, such as NOP, have no space, and their whole text is the
    // mnemonic.
    const std::size_t space = text.find(' ');
    const std::string mnemonic = text.substr(0, space);
    std::vector<std::string> operands;
    if (space != std::string::npos) {
        for (const std::string &token :
             gputils::splitOperands(std::string_view(text).substr(space), ",")) {
            // Only a later operand can be the destination letter, so "INCF   6,F" ends in 1. A
            // first operand "F" is left to be read as the number fifteen.
            if (!operands.empty() && (token == "W" || token == "F")) {
                operands.push_back(token == "W" ? "0" : "1");
                continue;
            }
            auto value = parseHex(token);
            // The listing prints full addresses with the page included, so 0805 is cut with 7FF to
            // 5 before it is compared. Other numbers keep their value.
            if (value && (mnemonic == "CALL" || mnemonic == "GOTO"))
                *value &= branchField;
            // A token that is no hex number is passed on unchanged and compared as text.
            operands.push_back(value ? hexText(*value) : token);
        }
    }
    return gputils::joinCanonical(mnemonic, operands);
}

// One accepted disagreement with gpdasm. The predicate gets the raw word and both canonical texts,
// and should match as narrowly as possible, because whatever it accepts is no longer reported. The
// name is also the key under which uses are counted.
struct Difference {
    const char *name;
    const char *why;
    std::function<bool(std::uint32_t word, const std::string &ours, const std::string &theirs)>
        applies;
};

bool isDw(const std::string &canonical)
{
    return canonical.starts_with("DW");
}

// Where the listing's tables differ from gpdasm's, reviewed one by one.
const std::vector<Difference> kFourteenBitDifferences = {
    {"UndefinedWord", "undefined words print \"???\", gpdasm a dw line",
     [](std::uint32_t, const std::string &ours, const std::string &theirs) {
         return ours == "???" && isDw(theirs);
     }},
    {"NopDontCareForms", "only 0000 is NOP; 0020, 0040 and 0060 are \"???\"",
     [](std::uint32_t word, const std::string &ours, const std::string &theirs) {
         return (word == 0x20 || word == 0x40 || word == 0x60) && ours == "???" && theirs == "NOP";
     }},
    {"Word0061", "0061 is not in the table; gpdasm names it HALT",
     [](std::uint32_t word, const std::string &ours, const std::string &theirs) {
         return word == 0x61 && ours == "???" && theirs == "HALT";
     }},
    {"ClrwDontCareBits", "00 0001 0xxx xxxx is CLRW whatever bits 6-0 hold",
     [](std::uint32_t word, const std::string &ours, const std::string &theirs) {
         // The mask leaves bits 6 to 0 free, so the entry covers 0100 to 017F. 0103 is taken out,
         // so a disagreement about that word still counts as a failure.
         return (word & 0xFF80) == 0x100 && word != 0x103 && ours == "CLRW" && isDw(theirs);
     }},
    {"TrisOperand", "TRIS prints one digit of bits 2-0; gpdasm the 7-bit field",
     [](std::uint32_t word, const std::string &ours, const std::string &theirs) {
         // For 0065 the listing gives 5 (65 & 7) and gpdasm 65 (65 & 7F). Both texts are checked
         // in full, so another operand on either side is not excused.
         return word >= 0x65 && word <= 0x67 && ours == "TRIS " + hexText(word & 7) &&
                theirs == "TRIS " + hexText(word & 0x7F);
     }},
};

const std::vector<Difference> kTwelveBitDifferences = {
    {"UndefinedWord", "undefined words print \"???\", gpdasm a dw line",
     [](std::uint32_t, const std::string &ours, const std::string &theirs) {
         return ours == "???" && isDw(theirs);
     }},
    {"Word001", "001 is not in the 12-bit table (TRIS is 005-007); gpdasm reads TRIS 1",
     [](std::uint32_t word, const std::string &ours, const std::string &theirs) {
         return word == 0x001 && ours == "???" && theirs == "TRIS 1";
     }},
};

// Helpers shared by the comparisons: assemble a fixture into the scratch folder, check a listing
// against its golden file, and compare it row by row with gpdasm's. Scratch files belong to one
// test.
class ListingPeers : public test::ScratchTest {
protected:
    std::string assemble(const std::string &name, const std::string &processor)
    {
        const std::string source = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/" + name + ".asm";
        const std::string hex = (scratch / (name + ".hex")).string();
        // A failed build is reported here but does not end the test; the caller still gets the
        // path, and the later reads and comparisons fail in turn.
        const auto built = gputils::assemble(source, processor, hex);
        EXPECT_TRUE(built) << (built ? "" : built.error().text());
        return hex;
    }

    static std::string read(const std::string &file)
    {
        const auto bytes = readFileBytes(file);
        EXPECT_TRUE(bytes) << file;
        // An unreadable file gives empty text after the failure is recorded, so the caller never
        // dereferences an error.
        return bytes ? *bytes : std::string();
    }

    // Writes the listing beside the golden file when QVX_GOLDEN_OUT names a folder.
    static void expectGolden(const std::string &listing, const std::string &golden)
    {
        // The comparison still runs against the checked-in file after writing. A new listing
        // therefore keeps failing until it is copied over the golden file. Binary mode keeps the
        // newlines unchanged.
        if (const char *out = std::getenv("QVX_GOLDEN_OUT"))
            std::ofstream(std::string(out) + "/" + golden, std::ios::binary) << listing;
        EXPECT_EQ(listing, read(std::string(QVX_TEST_SOURCE_DIR) + "/golden/" + golden));
    }

    // The Addresses listing of the 12/14-bit image against gpdasm's listing of the same file.
    std::vector<std::string> compareSmall(const std::string &hexFile, const std::string &processor,
                                          bool fourteenBit, const std::vector<Difference> &table,
                                          std::map<std::string, int> &used)
    {
        std::vector<std::string> failures;
        const std::string text = read(hexFile);
        const auto words = readSmallWordHex(text);
        std::map<std::uint32_t, std::string> ours;
        for (const std::string &row :
             lines(listSmallWords(words, fourteenBit, ListingNumbers::C, ListingLabels::Addresses))) {
            // A row looks like "0004: 3005  MOVLW  5": four address digits, the raw word, and the
            // instruction from column 12.
            const auto address = parseHex(row.substr(0, 4));
            // Configuration rows such as "2007: 3F39" have no instruction and lie at 2000 or
            // above, so both conditions keep them out. The mask is the branch field of the width:
            // 11 bits for 14-bit words, 9 bits for 12-bit words.
            if (address && *address < 0x2000 && row.size() > 12)
                ours[*address] = canonicalListing(row.substr(12), fourteenBit ? 0x7FF : 0x1FF);
        }
        const auto listing = gputils::disassemble(hexFile, processor);
        // Without gpdasm's listing there is nothing to compare, so its error becomes the only
        // entry and the caller's empty check fails with that text.
        if (!listing) {
            failures.push_back(listing.error().text());
            return failures;
        }
        std::size_t compared = 0;
        for (const auto &line : *listing) {
            // The same bound as for our rows; otherwise the configuration words would be reported
            // as missing.
            if (line.address >= 0x2000)
                continue;
            const std::string theirs = canonicalGpdasm(line.text);
            const auto found = ours.find(line.address);
            if (found == ours.end()) {
                failures.push_back("no listing row at " + hexText(line.address));
                continue;
            }
            // Counts rows found at the same address, whether or not their texts agree, for the
            // check at the end.
            ++compared;
            if (found->second == theirs)
                continue;
            bool explained = false;
            // The first matching entry takes the credit and ends the search, so the order of a
            // table decides which of two overlapping entries is counted as used.
            for (const Difference &difference : table)
                if (difference.applies(line.word, found->second, theirs)) {
                    ++used[difference.name];
                    explained = true;
                    break;
                }
            if (!explained)
                failures.push_back("word " + hexText(line.word) + " at " + hexText(line.address) +
                                   ": ours \"" + found->second + "\", gpdasm \"" + theirs + "\"");
        }
        // The loop runs over gpdasm's lines only and would not notice an extra row of ours. Equal
        // counts rule that out.
        EXPECT_EQ(compared, ours.size()) << "every row of ours is one gpdasm lists";
        return failures;
    }

    static std::string report(const std::vector<std::string> &failures)
    {
        std::string text = std::to_string(failures.size()) + " unexplained differences";
        // Shows at most 40 entries, since a decoder mistake can affect thousands of words; the
        // first line still gives the full number.
        for (std::size_t i = 0; i < failures.size() && i < 40; ++i)
            text += "\n  " + failures[i];
        return text;
    }
};

TEST_F(ListingPeers, FourteenBitProgramGivesItsGoldenListing)
{
    const std::string hex = assemble("paged16f877a", "p16f877a");
    ListingOptions options;
    options.width = ListingWidth::Bits14;
    options.labels = ListingLabels::CLabel;
    options.numbers = ListingNumbers::Asm;
    // The golden file is what pins the resolved pages and labels, because the comparison with
    // gpdasm below cuts targets to their field.
    expectGolden(disassemble(options, read(hex)), "paged16f877a.lst");
    // The counts are not checked here: one program need not contain a word for each table entry.
    std::map<std::string, int> used;
    const auto failures = compareSmall(hex, "p16f877a", true, kFourteenBitDifferences, used);
    EXPECT_TRUE(failures.empty()) << report(failures);
}

TEST_F(ListingPeers, TwelveBitProgramGivesItsGoldenListing)
{
    const std::string hex = assemble("paged16c57", "p16c57");
    ListingOptions options;
    options.width = ListingWidth::Bits12;
    // The other label style and number format than in the 14-bit test, so the two golden files
    // together cover more of the output forms.
    options.labels = ListingLabels::McAsmLabel;
    options.numbers = ListingNumbers::C;
    expectGolden(disassemble(options, read(hex)), "paged16c57.lst");
    std::map<std::string, int> used;
    const auto failures = compareSmall(hex, "p16c57", false, kTwelveBitDifferences, used);
    EXPECT_TRUE(failures.empty()) << report(failures);
}

// Every word of each width, in images that stay inside the processor's program memory.
TEST_F(ListingPeers, EveryWordAgreesWithGpdasmOutsideTheReviewedTable)
{
    struct Width {
        bool fourteen;
        const char *processor;
        std::uint32_t words;    // every word value below this
        std::uint32_t memory;   // words per image
        const std::vector<Difference> *table;
    };
    // Each width needs two images: 4000 values in steps of 2000, and 1000 values in steps of 800.
    const Width widths[] = {{true, "p16f877a", 0x4000, 0x2000, &kFourteenBitDifferences},
                            {false, "p16c57", 0x1000, 0x800, &kTwelveBitDifferences}};
    for (const Width &width : widths) {
        SCOPED_TRACE(width.processor);
        std::map<std::string, int> used;
        std::vector<std::string> failures;
        // The word at an address is base + address, so the second 14-bit image starts with 2000 at
        // address 0 and each value occurs once. Pages picked up from neighbouring words do not
        // matter, as the comparison cuts targets to their field.
        for (std::uint32_t base = 0; base < width.words; base += width.memory) {
            std::vector<ProgramWord> table;
            for (std::uint32_t address = 0; address < width.memory; ++address)
                table.push_back({address, base + address});
            // Both widths use the same name for base 0. The file is written again and compared at
            // once, so nothing reads the earlier content.
            const std::string hex = (scratch / ("every_" + hexText(base) + ".hex")).string();
            // The same two-byte layout serves 12-bit words, which leave the upper bits zero.
            ASSERT_TRUE(hexgen::writeIntelHex(hex, hexgen::WordLayout::Bits14, table));
            const auto part = compareSmall(hex, width.processor, width.fourteen, *width.table, used);
            failures.insert(failures.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(failures.empty()) << report(failures);
        // An entry that explains no word is out of date and fails the test, so the tables cannot
        // collect exceptions that no longer apply. The counts add up over the images of one width.
        for (const Difference &difference : *width.table)
            EXPECT_GT(used[difference.name], 0) << difference.name << " explains nothing";
    }
}

// The PIC18 listing's rows against gpdasm's, for a program below 64 KB and one above it.
TEST_F(ListingPeers, Pic18ListingsAgreeWithGpdasm)
{
    struct Program {
        const char *name;
        const char *processor;
    };
    for (const Program program : {Program{"pic18f452", "p18f452"}, Program{"pic18f8722", "p18f8722"}}) {
        SCOPED_TRACE(program.name);
        const std::string hex = assemble(program.name, program.processor);
        const auto listing = gputils::disassemble(hex, program.processor);
        ASSERT_TRUE(listing) << listing.error().text();
        std::map<std::uint32_t, std::string> theirs;
        for (const auto &line : *listing)
            if (line.address < 0x200000) // the ID, configuration and EEPROM areas are skipped
                theirs[line.address] = canonicalGpdasm(line.text);

        ListingOptions options;
        options.width = ListingWidth::Bits16;
        // Our rows carry a two-word instruction on its second word, gpdasm's on its first.
        std::map<std::uint32_t, std::string> ours;
        // Holds the address of a row without text until the next row arrives. The value ~0u means
        // none is waiting: adding 2 wraps to 1, which cannot equal an even instruction address.
        std::uint32_t firstWord = ~0u;
        for (const std::string &row : lines(disassemble(options, read(hex)))) {
            const std::size_t space = row.find(' ');
            const auto address = parseHex(row.substr(0, space));
            ASSERT_TRUE(address) << row;
            const std::string text = row.substr(space + 1);
            // No text means the first word of a two-word instruction, whose text follows in the
            // next row.
            if (text.empty()) {
                firstWord = *address;
                continue;
            }
            // The rows "0000 " and "0002 GOTO ..." become the GOTO at 0 and an empty text at 2,
            // which is gpdasm's arrangement.
            if (firstWord + 2 == *address) {
                ours[firstWord] = gputils::canonicalOurs('H', text);
                ours[*address] = "";
            } else {
                ours[*address] = gputils::canonicalOurs('H', text);
            }
            // Cleared after a row with text, so that a waiting address pairs with its direct
            // successor only.
            firstWord = ~0u;
        }
        std::size_t compared = 0;
        // Runs over gpdasm's lines alone. Our listing also has rows for the gaps up to the last
        // address, so the reverse check would fail on those.
        for (const auto &[address, text] : theirs) {
            const auto found = ours.find(address);
            // Fatal, because the iterator is dereferenced on the next line.
            ASSERT_NE(found, ours.end()) << hexText(address);
            EXPECT_EQ(found->second, text) << "at " << hexText(address);
            ++compared;
        }
    }
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

// A PIC18 image above 64 KB read as 14-bit words: only words below 4000h are stored.
TEST_F(ListingPeers, Pic18ImageReadAsFourteenBitStaysInsideTheBuffer)
{
    // This program has code above byte 10000h, which is word 8000 and twice the size of the small
    // image. A reader that kept only the low address bits would mix it into the first words.
    const std::string hex = assemble("pic18f8722", "p18f8722");
    ListingOptions options;
    options.width = ListingWidth::Bits14;
    options.hexInput = true;
    const std::string listing = disassemble(options, read(hex));
    EXPECT_TRUE(listing.starts_with("0000: \n"));
    // A row starts with its address, so a newline followed by 8 would mean a listed word at 8000
    // or above, outside the image.
    EXPECT_EQ(listing.find("\n8"), std::string::npos) << "nothing from 10000h aliases in";
}

} // namespace
} // namespace qvx
