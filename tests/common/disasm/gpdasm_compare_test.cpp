// The decoders against an independent disassembler: gpasm builds the fixture programs, hexgen
// writes images holding every instruction word, and gpdasm lists both. After normalising the
// notation the two must agree on every word, except where the reviewed table below explains
// the difference by the decoders' own instruction tables.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/disasm/disasm.h"
#include "testing/gputils/canonical.h"
#include "testing/gputils/gputils.h"
#include "testing/hexgen/hexgen.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using hexgen::ProgramWord;

// ---- Normalising both notations to "MNEMONIC v1,v2,..." with numbers in plain hex ----------

using gputils::canonicalGpdasm;
using gputils::canonicalOurs;
using gputils::hexText;
using gputils::joinCanonical;
using gputils::parseHex;
using gputils::splitOperands;

// ---- The reviewed differences ----------------------------------------------------------------

struct Row {
    // Counted in words for both families; the byte addresses gpdasm gives for PIC18 are halved
    // before they get here.
    std::uint32_t address;  // word address
    std::uint32_t word;
    std::uint32_t previous; // the word before it, 0 at the start
    std::string ours;       // canonical; "" for the second word of a two-word instruction
    std::string gpdasm;     // canonical; "" likewise
};

// A known disagreement between the two listings. It is consulted after the texts have been found
// to differ, and a row it accepts is counted instead of reported.
struct ReviewedDifference {
    // 'M' for the 14-bit table, 'H' for PIC18; an entry is tried just for its own family.
    char family;
    // The key under which uses are counted. UndefinedWord occurs in both families, which works
    // because a comparison covers one family.
    const char *name;
    const char *why; // the decoder's rule that gives our text
    // Must be as narrow as the reason given, since a looser test would hide a real decoding error.
    std::function<bool(const Row &)> applies;
};

// Matches the whole mnemonic: DW accepts "DW" and "DW 3FFF", but not a longer name that starts
// with the same letters.
bool mnemonicIs(const std::string &canonical, std::string_view mnemonic)
{
    return canonical == mnemonic || canonical.starts_with(std::string(mnemonic) + " ");
}

const std::vector<ReviewedDifference> &reviewedDifferences()
{
    // Built on first use and kept until the program ends, so compare() may hold a pointer to an
    // entry. Within a family no two entries accept the same row, so their order does not change
    // the result.
    static const std::vector<ReviewedDifference> table = {
        {'M', "UndefinedWord",
         "undefined words print \"???\" (14-bit table: any other word), gpdasm a dw line",
         [](const Row &r) { return r.ours == "???" && mnemonicIs(r.gpdasm, "DW"); }},
        {'M', "NopDontCareForms",
         "only 00 0000 0000 0000 is NOP in the 14-bit table; 0020, 0040 and 0060 are \"???\"",
         [](const Row &r) {
             return (r.word == 0x20 || r.word == 0x40 || r.word == 0x60) && r.ours == "???" &&
                    r.gpdasm == "NOP";
         }},
        {'M', "Word0061",
         "0061 is not in the 14-bit table (\"???\"); gpdasm names it HALT",
         [](const Row &r) { return r.word == 0x61 && r.ours == "???" && r.gpdasm == "HALT"; }},
        {'M', "ClrwDontCareBits",
         "00 0001 0xxx xxxx is CLRW whatever bits 6-0 hold; gpdasm decodes only 0103",
         [](const Row &r) {
             // The mask ignores bits 6-0, which covers 0100 to 017F; 0103 is left out because both
             // sides name it CLRW.
             return (r.word & 0xFF80) == 0x100 && r.word != 0x103 && r.ours == "CLRW" &&
                    mnemonicIs(r.gpdasm, "DW");
         }},
        {'M', "TrisOperand",
         "TRIS prints one hex digit of bits 2-0 (5, 6 or 7); gpdasm the 7-bit field",
         [](const Row &r) {
             // For word 0065 ours is "TRIS 5" and gpdasm's is "TRIS 65"; both texts are checked in
             // full.
             return r.word >= 0x65 && r.word <= 0x67 &&
                    r.ours == "TRIS " + hexText(r.word & 7) &&
                    r.gpdasm == "TRIS " + hexText(r.word & 0x7F);
         }},
        {'H', "UndefinedWord",
         "undefined words print \"???\" (PIC18 table: any other word), gpdasm a dw line",
         [](const Row &r) { return r.ours == "???" && mnemonicIs(r.gpdasm, "DW"); }},
        {'H', "NopFFFF",
         "FFFFh without a pending first word prints \"NOP(FFFF)\"; gpdasm a dw line",
         [](const Row &r) {
             return r.word == 0xFFFF && r.ours == "NOP(FFFF)" && r.gpdasm == "DW FFFF";
         }},
        {'H', "Word0001",
         "0001h is not in the PIC18 table (\"???\"); gpdasm names it HALT",
         [](const Row &r) { return r.word == 0x0001 && r.ours == "???" && r.gpdasm == "HALT"; }},
        {'H', "LfsrDontCareBits",
         "1110 1110 xxxx xxxx is an LFSR first word whatever bits 7-6 hold; gpdasm takes only "
         "EE00-EE3F",
         [](const Row &r) {
             // Accepts EE40 to EEFF: EE7F masks to EE40 and passes, while EE3F masks to EE00 and
             // is refused.
             return (r.word & 0xFFC0) > 0xEE00 && (r.word & 0xFF00) == 0xEE00 &&
                    mnemonicIs(r.ours, "LFSR") && mnemonicIs(r.gpdasm, "DW");
         }},
        {'H', "LfsrDontCareSecondWord",
         "the second word of such an LFSR belongs to it; gpdasm lists it on its own",
         [](const Row &r) {
             // Looks at the word before, because the second word by itself does not show that it
             // belongs to an LFSR.
             return (r.previous & 0xFFC0) > 0xEE00 && (r.previous & 0xFF00) == 0xEE00 &&
                    r.ours.empty() && mnemonicIs(r.gpdasm, "DW");
         }},
    };
    return table;
}

// ---- Decoding an image both ways ---------------------------------------------------------------

// Our rows in address order with the two-word calling order: a first word's text comes from
// decoding the word after it, whose own row is then the continuation ("").
std::map<std::uint32_t, std::string> decodeOurs(char family,
                                                const std::map<std::uint32_t, std::uint32_t> &words)
{
    // Gets one row for each word of the image, continuations included, which compare() relies on
    // when it looks addresses up.
    std::map<std::uint32_t, std::string> rows;
    for (auto it = words.begin(); it != words.end(); ++it) {
        // Empty text means that the decoder has taken a first word and waits for the second, so
        // the calls must follow address order.
        std::string text = DisassembleOpcode(family, it->first, it->second);
        const auto next = std::next(it);
        // The second word must be at the very next address. Before a gap or at the end of the
        // image the first word keeps its empty text.
        if (text.empty() && next != words.end() && next->first == it->first + 1) {
            text = DisassembleOpcode(family, next->first, next->second);
            // The text returned for the second word describes the pair, so it is stored at the
            // first address. With EE40 at 0 and F012 at 1, row 0 gets the LFSR text and row 1
            // stays empty.
            rows[it->first] = canonicalOurs(family, text);
            rows[next->first] = "";
            // The loop's own step then moves past the second word, which would otherwise be
            // decoded again as a first word.
            it = next;
            continue;
        }
        rows[it->first] = canonicalOurs(family, text);
    }
    return rows;
}

// The result of one image, or the sum of several: differences nobody has explained, and how often
// each reviewed entry was needed.
struct Comparison {
    std::vector<std::string> failures;
    std::map<std::string, std::size_t> used; // reviewed entries by name

    void add(const Comparison &part)
    {
        failures.insert(failures.end(), part.failures.begin(), part.failures.end());
        for (const auto &[name, count] : part.used)
            used[name] += count;
    }
};

// Lines up both listings by word address and sorts each differing row into explained or
// unexplained.
Comparison compare(char family, const std::map<std::uint32_t, std::uint32_t> &words,
                   const std::vector<gputils::ListingLine> &listing)
{
    Comparison result;
    const std::uint32_t unit = family == 'H' ? 2 : 1; // gpdasm lists PIC18 byte addresses
    std::map<std::uint32_t, std::string> theirs;
    for (const auto &line : listing) {
        // A PIC18 line at byte address 10h belongs to word 8; mid-range addresses stay as they
        // are.
        const std::uint32_t address = line.address / unit;
        theirs[address] = canonicalGpdasm(line.text);
        // Makes sure both sides saw the same word, since a badly written image would make the text
        // comparison meaningless.
        const auto word = words.find(address);
        if (word == words.end() || word->second != line.word)
            result.failures.push_back("gpdasm reads word " + hexText(line.word) + " at " +
                                      hexText(address) + ", the image holds another");
    }
    const auto ours = decodeOurs(family, words);
    std::uint32_t previous = 0;
    for (const auto &[address, word] : words) {
        // An address that gpdasm did not list gets a marker text that no reviewed entry accepts,
        // so it ends up as a failure.
        Row row{address, word, previous, ours.at(address),
                theirs.count(address) ? theirs.at(address) : "<missing>"};
        // Has to happen before the early exits below, or the LFSR second-word entry would test an
        // outdated word.
        previous = word;
        if (row.ours == row.gpdasm)
            continue;
        const ReviewedDifference *match = nullptr;
        for (const auto &entry : reviewedDifferences())
            if (entry.family == family && entry.applies(row)) {
                match = &entry;
                break;
            }
        if (match) {
            ++result.used[match->name];
            continue;
        }
        result.failures.push_back("word " + hexText(word) + " at " + hexText(address) +
                                  ": ours \"" + row.ours + "\", gpdasm \"" + row.gpdasm + "\"");
    }
    return result;
}

std::string report(const Comparison &comparison)
{
    std::string text = std::to_string(comparison.failures.size()) + " unexplained differences";
    // Shows at most 40 differences, as a broken decoder could produce thousands; the count in
    // front is still complete.
    for (std::size_t i = 0; i < comparison.failures.size() && i < 40; ++i)
        text += "\n  " + comparison.failures[i];
    return text;
}

std::map<std::uint32_t, std::uint32_t> wordsOf(const std::vector<ProgramWord> &table)
{
    std::map<std::uint32_t, std::uint32_t> words;
    for (const ProgramWord &entry : table)
        words[entry.address] = entry.word;
    return words;
}

// Holds the two ways to get an image: written word by word from a table, or assembled from a
// fixture program. Both end in compare(), and the hex files stay in the scratch folder.
class GpdasmAgrees : public test::ScratchTest {
protected:
    // Writes the image, lists it with gpdasm and compares; returns the comparison.
    Comparison compareImage(char family, const std::string &processor,
                            const std::vector<ProgramWord> &table, const std::string &name)
    {
        const std::string hexFile = (scratch / (name + ".hex")).string();
        // The layout has to fit the family, because PIC18 words use 16 bits and mid-range words
        // 14.
        const auto layout = family == 'H' ? hexgen::WordLayout::Bits16 : hexgen::WordLayout::Bits14;
        EXPECT_TRUE(hexgen::writeIntelHex(hexFile, layout, table));
        auto listing = gputils::disassemble(hexFile, processor);
        // The empty result returned here would look like full agreement to the caller, so the
        // failure is recorded first.
        if (!listing) {
            ADD_FAILURE() << listing.error().text();
            return {};
        }
        return compare(family, wordsOf(table), *listing);
    }

    // Here the words come from the gpdasm listing itself, so the test is about the decoded text
    // and not about how the file was read.
    Comparison compareProgram(char family, const std::string &processor, const std::string &name)
    {
        const std::string source = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/" + name + ".asm";
        const std::string hexFile = (scratch / (name + ".hex")).string();
        auto built = gputils::assemble(source, processor, hexFile);
        if (!built) {
            ADD_FAILURE() << built.error().text();
            return {};
        }
        auto listing = gputils::disassemble(hexFile, processor);
        if (!listing) {
            ADD_FAILURE() << listing.error().text();
            return {};
        }
        // The words as gpdasm read them from gpasm's file: the program as built.
        std::map<std::uint32_t, std::uint32_t> words;
        const std::uint32_t unit = family == 'H' ? 2 : 1;
        for (const auto &line : *listing)
            words[line.address / unit] = line.word;
        // An empty or very short listing would agree with itself and pass unnoticed.
        EXPECT_GT(words.size(), 50u);
        return compare(family, words, *listing);
    }

    // Keeps the table from collecting dead entries. It makes sense just after a sweep over every
    // word, as a fixture program need not meet them all.
    static void expectEveryEntryUsed(char family, const Comparison &comparison)
    {
        for (const auto &entry : reviewedDifferences()) {
            if (entry.family != family)
                continue;
            EXPECT_GT(comparison.used.count(entry.name), 0u)
                << entry.name << " explains nothing: remove it or find why";
        }
    }
};

TEST_F(GpdasmAgrees, OnTheMidRangeFixtureProgram)
{
    // Reviewed differences are tolerated in this program; the PIC18 test below also demands that
    // none were needed.
    const Comparison comparison = compareProgram('M', "p16f877a", "pic16f877a_forms");
    EXPECT_TRUE(comparison.failures.empty()) << report(comparison);
}

TEST_F(GpdasmAgrees, OnThePic18FixtureProgram)
{
    const Comparison comparison = compareProgram('H', "p18f452", "pic18f452_forms");
    EXPECT_TRUE(comparison.failures.empty()) << report(comparison);
    EXPECT_TRUE(comparison.used.empty()) << "the assembled forms need no reviewed difference";
}

// Every 14-bit word, in two images that stay inside the 16F877A's 8K words of program memory.
TEST_F(GpdasmAgrees, OnEveryMidRangeWord)
{
    // Collects both halves before judging, because an entry may occur in one half alone: word 0061
    // is in the first and cannot turn up in the second.
    Comparison all;
    for (std::uint32_t half = 0; half < 2; ++half) {
        std::vector<ProgramWord> table;
        // The second half puts word 2000h at address 0 and 3FFFh at 1FFFh, so the two images cover
        // all 16384 words.
        for (std::uint32_t address = 0; address < 0x2000; ++address)
            table.push_back({address, half * 0x2000 + address});
        const Comparison part =
            compareImage('M', "p16f877a", table, "every14_" + std::to_string(half));
        all.add(part);
    }
    EXPECT_TRUE(all.failures.empty()) << report(all);
    expectEveryEntryUsed('M', all);
}

// Every PIC18 word as a first word, each followed by one fixed second word so that every first
// word of a two-word instruction meets one; two images of 64K words for the 18F8722's 128 KB.
TEST_F(GpdasmAgrees, OnEveryPic18Word)
{
    // Serves as the second word for each first word in the sweep.
    constexpr std::uint32_t kSecondWord = 0xF012;
    Comparison all;
    for (std::uint32_t half = 0; half < 2; ++half) {
        std::vector<ProgramWord> table;
        // Each step fills two addresses, so 8000h steps give 10000h words. In the second half, i =
        // 6E40h puts EE40 at word DC80h and its second word at DC81h.
        for (std::uint32_t i = 0; i < 0x8000; ++i) {
            table.push_back({2 * i, half * 0x8000 + i});
            table.push_back({2 * i + 1, kSecondWord});
        }
        const Comparison part =
            compareImage('H', "p18f8722", table, "every16_" + std::to_string(half));
        all.add(part);
    }
    EXPECT_TRUE(all.failures.empty()) << report(all);
    // Checked on the sum, since 0001 lies in the first half while FFFF and the LFSR forms lie in
    // the second.
    expectEveryEntryUsed('H', all);
}

} // namespace
} // namespace qvx
