/*
 * Checks the COFF reader on files that CoffWriter builds in memory, and at the end on real files.
 * Most tests build an image, sometimes damage its bytes at places taken from the image's layout,
 * open it with openBytes or openError, and compare what the accessors, the dump or the error text
 * give. The expected errors name the reading step that failed, so they depend on the order in
 * which the reader takes the parts of the file.
 */
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "coffsupport.h"
#include "common/coff/coff_dump.h"
#include "common/inouterror.h"
#include "sample.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Steps carry their own leading space, so they join straight onto the quoted name.
std::string expected(const char *step)
{
    return std::string("Coff file 'x.cof'") + step;
}

TEST(CoffReader, ReadsEveryPartOfASampleFile)
{
    const CoffImage image = sampleWriter().build();
    TCoff coff;
    openBytes(coff, image.bytes);

    ASSERT_TRUE(coff.IsLoaded());
    EXPECT_EQ(coff.FileSize(), image.bytes.size());
    EXPECT_EQ(coff.FileHeader().f_magic, 0x1234);
    EXPECT_EQ(coff.OptionalHeader().proc_type, 0x877Au);
    ASSERT_EQ(coff.SectionCount(), 2u);
    const tSectionInfo &code = coff.Section(0);
    EXPECT_EQ(coff.SectionName(code.header), ".code");
    // The assertion comes first because the next line dereferences the optional data.
    ASSERT_TRUE(code.rawData);
    EXPECT_EQ(*code.rawData, (std::vector<std::uint8_t>{0x05, 0x30, 0xA0, 0x00, 0x08, 0x00}));
    ASSERT_EQ(code.lineNumbers.size(), 2u);
    EXPECT_EQ(code.lineNumbers[1].l_lnno, 4);
    EXPECT_EQ(code.lineNumbers[1].l_paddr, 0x11u);
    EXPECT_EQ(code.lineNumbers[1].l_fcnndx, 2u);
    ASSERT_EQ(code.relocations.size(), 1u);
    // A negative offset must come back negative, so the field has to be read as signed.
    EXPECT_EQ(code.relocations[0].r_offset, -1);

    // Auxiliary entries take up indexes of their own: the function is entry 2, its auxiliary entry
    // is 3, and so the next symbol is 4. The l_fcnndx of 2 checked above counts the same way.
    EXPECT_EQ(coff.SymbolName(coff.Symbol(2)), "a_long_function");
    EXPECT_EQ(coff.Symbol(3).kind, CoffEntryKind::Fcn);
    EXPECT_EQ(coff.SymbolName(coff.Symbol(4)), "var");

    ASSERT_TRUE(coff.HasExtension());
    const TCoffExt &ext = *coff.Extension();
    EXPECT_EQ(ext.PointerSize(), 16);
    EXPECT_EQ(ext.ShortWidth(), 1);
    EXPECT_EQ(ext.IntWidth(), 8);
    EXPECT_EQ(ext.LongWidth(), 16);
    EXPECT_FALSE(ext.CaseSensitive());
    EXPECT_EQ(ext.HeaderOffset(), static_cast<std::int32_t>(image.layout.extHeader));
    EXPECT_EQ(ext.ListFileName(), "sample.lst");
    ASSERT_EQ(ext.ListLineCount(), 2u);
    EXPECT_EQ(ext.ListLines()[1].l_lstlnno, 8u);
    ASSERT_EQ(ext.FunctionCount(), 2u);
    EXPECT_EQ(ext.FunctionEntry(1).f_type, F_ISR);
}

// A symbol with one auxiliary entry: the kind stored for it is the first rule that fits.
struct AuxRow {
    const char *name;
    const char *symbol;
    std::uint8_t sclass;
    std::uint16_t type;
    CoffEntryKind expected;
};
class AuxKindPrecedence : public ::testing::TestWithParam<AuxRow> {};

TEST_P(AuxKindPrecedence, FirstFittingRuleWins)
{
    const AuxRow &row = GetParam();
    CoffWriter w;
    // The auxiliary entry is the same in each row, so its kind can come only from the name, class
    // and type of the symbol before it.
    w.addSymbol(coffSymbol(row.symbol, 0, 0, row.type, row.sclass, {CoffAux{}}));
    TCoff coff;
    openBytes(coff, w.build().bytes);
    ASSERT_EQ(coff.SymbolCount(), 2u);
    EXPECT_EQ(coff.Symbol(0).kind, CoffEntryKind::Symbol);
    // Compared as int so that a failure prints the numbers of the two kinds.
    EXPECT_EQ(int(coff.Symbol(1).kind), int(row.expected));
}

// Rows that fit two rules fix the order of the rules: field before array, array before function,
// function before .bf, section before fixed point. Derived types are 1 for pointer, 2 for function
// and 3 for array. An array counts at any level, so {1, 3} gives Arr, but a function only at the
// first, so {1, 2} fits no rule and gives Error.
const AuxRow kAuxRows[] = {
    {"FileEvenWithArrayType", ".file", 103, coffType(0, {3}), CoffEntryKind::File},
    {"EndOfStructure", ".eos", 102, coffType(8, {3}), CoffEntryKind::Eos},
    {"FieldBeforeArray", "f", 18, coffType(12, {3}), CoffEntryKind::Field},
    {"ArrayInAnyDerivedField", "p", 2, coffType(12, {1, 3}), CoffEntryKind::Arr},
    {"ArrayBeforeFunction", "q", 2, coffType(12, {2, 3}), CoffEntryKind::Arr},
    {"FunctionInFirstField", "fn", 2, coffType(12, {2}), CoffEntryKind::Fcn},
    {"BfWithFunctionTypeIsFunction", ".bf", 101, coffType(0, {2}), CoffEntryKind::Fcn},
    {"Bf", ".bf", 101, 0, CoffEntryKind::Bobf},
    {"Bb", ".bb", 100, 0, CoffEntryKind::Bobf},
    {"Ef", ".ef", 101, 0, CoffEntryKind::Eobf},
    {"Eb", ".eb", 100, 0, CoffEntryKind::Eobf},
    {"StructTagBeforeVar", "s", 10, 8, CoffEntryKind::Tag},
    {"UnionTag", "u", 12, 9, CoffEntryKind::Tag},
    {"EnumTag", "e", 15, 10, CoffEntryKind::Tag},
    {"EnumVariable", "g", 2, 10, CoffEntryKind::Var},
    {"SectionBeforeFixedPoint", ".text", 109, 4, CoffEntryKind::Scn},
    {"CharIsFixedPoint", "c", 2, 2, CoffEntryKind::FixedPt},
    {"PointerToFunctionIsNoRule", "pf", 2, coffType(12, {1, 2}), CoffEntryKind::Error},
    {"UnsignedCharIsNoRule", "uc", 2, 12, CoffEntryKind::Error},
};
INSTANTIATE_TEST_SUITE_P(Rows, AuxKindPrecedence, ::testing::ValuesIn(kAuxRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoffReader, StoresEveryAuxiliaryEntrySoThatFileIndexesStayExact)
{
    CoffWriter w;
    // The symbol is entry 0 and its three auxiliary entries are 1 to 3, which puts "next" at 4.
    w.addSymbol(coffSymbol("arr", 0, 0, coffType(12, {3}), 2, {CoffAux{}, CoffAux{}, CoffAux{}}));
    w.addSymbol(coffSymbol("next", 7, 0, 0, 2));
    TCoff coff;
    openBytes(coff, w.build().bytes);

    ASSERT_EQ(coff.SymbolCount(), 5u);
    // Only the first auxiliary entry gets a kind from the rules. The others are kept as Error
    // entries, since dropping them would shift each later index and break references made by
    // index.
    const CoffEntryKind kinds[] = {CoffEntryKind::Symbol, CoffEntryKind::Arr, CoffEntryKind::Error,
                                   CoffEntryKind::Error, CoffEntryKind::Symbol};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(int(coff.Symbol(i).kind), int(kinds[i])) << "entry " << i;
    EXPECT_EQ(coff.SymbolName(coff.Symbol(4)), "next");
    EXPECT_EQ(coff.Symbol(4).n_value(), 7u);
}

TEST(CoffReader, AuxiliaryCountPastTheEndStopsAtTheTable)
{
    CoffWriter w;
    w.addSymbol(coffSymbol("a", 0, 0, 0, 2));
    CoffSymbolSpec last = coffSymbol(".file", 0, 0, 0, 103, {CoffAux{}});
    last.numaux = 200; // claims 200 entries, one follows
    w.addSymbol(last);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    // The symbol "a", ".file" and its one auxiliary entry make 3. The size of the table bounds the
    // reading, not the count the symbol claims.
    ASSERT_EQ(coff.SymbolCount(), 3u);
    EXPECT_EQ(coff.Symbol(2).kind, CoffEntryKind::File);
}

struct OptionalHeaderRow {
    const char *name;
    std::uint16_t size;
    std::uint32_t procType; // what the reader shows
};
class OptionalHeaderSize : public ::testing::TestWithParam<OptionalHeaderRow> {};

TEST_P(OptionalHeaderSize, IsReadOnlyWhenSixteenAndPlacesTheSectionHeaders)
{
    CoffWriter w;
    // The size is set apart from the content, so the header can state a length the reader doesn't
    // know.
    w.optionalHeader(0x877A).optionalHeaderSize(GetParam().size);
    CoffSectionSpec section;
    section.name = ".code";
    section.data = {1, 2};
    w.addSection(section);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    EXPECT_EQ(coff.OptionalHeader().proc_type, GetParam().procType);
    ASSERT_EQ(coff.SectionCount(), 1u);
    // Section headers start after the 20-byte file header plus the stated size, at 20, 36 or 38.
    // Finding .code shows that the reader followed the stated size even where it skipped the
    // optional header's content.
    EXPECT_EQ(coff.SectionName(coff.Section(0).header), ".code");
    EXPECT_EQ(*coff.Section(0).rawData, (std::vector<std::uint8_t>{1, 2}));
}

// Eighteen bytes would have room for the processor number, yet it stays 0: only the exact size 16
// is taken as a known layout.
const OptionalHeaderRow kOptionalHeaderRows[] = {
    {"Sixteen", 16, 0x877A},
    {"None", 0, 0},
    {"Eighteen", 18, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, OptionalHeaderSize, ::testing::ValuesIn(kOptionalHeaderRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoffReader, AcceptsTheSecondMagicOnly)
{
    const CoffImage image = sampleWriter().build();
    // Two values are accepted, 0x1234 and 0x1236. 0x3412 is the first with its bytes swapped, so a
    // file in the other byte order is refused.
    for (const std::uint16_t magic : {0x1234, 0x1236, 0x1240, 0x0000, 0x3412}) {
        std::vector<std::uint8_t> bytes = image.bytes;
        patch16(bytes, 0, magic);
        const bool valid = magic == 0x1234 || magic == 0x1236;
        // An empty text from openError stands for a file that opened without an error.
        EXPECT_EQ(openError(bytes),
                  valid ? "" : expected(" does not appear to be a valid COFF file."))
            << std::hex << magic;
    }
}

TEST(CoffReader, StringTableOfLengthFourLeavesLongNamesUnresolved)
{
    CoffWriter w;
    w.addSymbol(coffSymbol("long_name_here", 0, 0, 0, 2));
    // The length counts its own four bytes, so 4 means that no text follows, while the symbol
    // still refers to offset 4.
    w.stringTableLength(4);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    EXPECT_EQ(coff.StringCount(), 0u);
    EXPECT_EQ(coff.SymbolName(coff.Symbol(0)), "Wrong reference to symbol table:4");
}

TEST(CoffReader, StringTableIsSplitByOffsetAndSearchedByBisection)
{
    CoffWriter w;
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    // Forty texts make the search take several halvings, and looking up each of them covers both
    // ends of the list.
    for (int i = 0; i < 40; ++i) {
        const std::string text = "text_number_" + std::to_string(i);
        texts.emplace_back(w.addString(text), text);
    }
    TCoff coff;
    openBytes(coff, w.build().bytes);
    ASSERT_EQ(coff.StringCount(), texts.size());
    // Offsets count from the start of the length field, so the first text is at 4. It has 13
    // characters and a zero, which puts the second at 18.
    EXPECT_EQ(texts.front().first, 4u);
    for (const auto &[offset, text] : texts) {
        EXPECT_EQ(coff.StringAt(offset), text);
        // Only the start of a text is a valid offset. A search for 5 ends on the text at 4, the
        // last one below, and must still report a miss.
        EXPECT_EQ(coff.StringAt(offset + 1),
                  "Wrong reference to symbol table:" + std::to_string(offset + 1));
    }
    // Offset 0 lies in the length field, below the first text, so the search has no element to
    // land on.
    EXPECT_EQ(coff.StringAt(0), "Wrong reference to symbol table:0");
}

TEST(CoffReader, StringTableEndsAtAnEmptyTextOrAtItsEnd)
{
    // Texts "ab", "", "cd": the empty one ends the split.
    TCoff coff;
    const std::uint8_t withEmpty[] = {'a', 'b', 0, 0, 'c', 'd', 0};
    // The parser gets the bytes after the length field, so byte 0 here has offset 4.
    coff.ParseStringTable(withEmpty);
    ASSERT_EQ(coff.StringCount(), 1u);
    EXPECT_EQ(coff.StringAt(4), "ab");

    // A last text without its zero stops at the end of the table.
    const std::uint8_t unterminated[] = {'a', 'b', 0, 'c', 'd'};
    coff.ParseStringTable(unterminated);
    // Two, not three: each call replaces the texts of the one before. "cd" starts at byte 3, so
    // its offset is 3 + 4 = 7.
    ASSERT_EQ(coff.StringCount(), 2u);
    EXPECT_EQ(coff.StringAt(7), "cd");
}

TEST(CoffReader, NamesOfEightCharactersAndLongSectionNames)
{
    CoffWriter w;
    // Eight characters fill the name field and leave no room for a zero, so the reader has to stop
    // at the field's width.
    w.addSymbol(coffSymbol("exactly8", 0, 0, 0, 2));
    CoffSymbolSpec forcedLong = coffSymbol("short", 0, 0, 0, 2);
    // Sends a short name through the string table, so the lookup can't depend on how long the text
    // is.
    forcedLong.longName = true;
    w.addSymbol(forcedLong);
    CoffSectionSpec section;
    // Thirteen characters don't fit into eight, so section names need the string table too.
    section.name = ".config_words";
    w.addSection(section);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    EXPECT_EQ(coff.SymbolName(coff.Symbol(0)), "exactly8");
    EXPECT_EQ(coff.SymbolName(coff.Symbol(1)), "short");
    EXPECT_EQ(coff.SectionName(coff.Section(0).header), ".config_words");
}

// Its zeros are not held: memory follows what the file holds, not what its headers claim.
TEST(CoffReader, SectionWithoutFileDataIsZeroFilled)
{
    CoffWriter w;
    CoffSectionSpec section;
    section.name = ".udata";
    // A size without data makes a section that claims bytes the file doesn't hold.
    section.size = 8;
    w.addSection(section);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    EXPECT_TRUE(coff.Section(0).zeroFilled());
    EXPECT_FALSE(coff.Section(0).rawData);
    EXPECT_EQ(coff.Section(0).header.s_scnptr, 0u);
    std::ostringstream dump;
    coff.Dump(dump);
    // The 8 bytes are printed as two groups of four, and each group is followed by a space, the
    // last one too.
    EXPECT_NE(dump.str().find("Raw Data:\n00000000 00000000 \n\n"), std::string::npos);
}

TEST(CoffReader, SectionWithoutSizeHasNoRawData)
{
    CoffWriter w;
    CoffSectionSpec section;
    section.name = ".empty";
    w.addSection(section);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    // A size of 0 leaves nothing to read, so the data stays unset rather than becoming an empty
    // vector.
    EXPECT_FALSE(coff.Section(0).rawData);
}

struct MarkerRow {
    const char *name;
    std::uint32_t caseValue;
    bool caseSensitive;
};
class CaseMarker : public ::testing::TestWithParam<MarkerRow> {};

TEST_P(CaseMarker, CreatesTheExtensionAndIsSetOnlyByOne)
{
    CoffWriter w;
    // The marker's presence alone creates the extension; its value only decides the case flag. The
    // row with 2 shows that the test is for exactly 1, not for any non-zero value.
    w.marker(".qvxcase", GetParam().caseValue);
    TCoff coff;
    openBytes(coff, w.build().bytes);
    ASSERT_TRUE(coff.HasExtension());
    const TCoffExt &ext = *coff.Extension();
    EXPECT_EQ(ext.CaseSensitive(), GetParam().caseSensitive);
    // Nothing else was given: the defaults, and no header is read.
    EXPECT_EQ(ext.PointerSize(), -1);
    // -1 stands for no header offset given, as 0 would be a real place in the file.
    EXPECT_EQ(ext.HeaderOffset(), -1);
    EXPECT_EQ(ext.ShortWidth(), 1);
    EXPECT_EQ(ext.IntWidth(), 8);
    EXPECT_EQ(ext.LongWidth(), 16);
    EXPECT_EQ(ext.ListLineCount(), 0u);
}

const MarkerRow kMarkerRows[] = {{"One", 1, true}, {"Two", 2, false}, {"Zero", 0, false}};
INSTANTIATE_TEST_SUITE_P(Rows, CaseMarker, ::testing::ValuesIn(kMarkerRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoffReader, NoMarkerNoExtension)
{
    TCoff coff;
    // With false the sample is written without its markers, so nothing points the reader to an
    // extension.
    openBytes(coff, sampleWriter(0, false).build().bytes);
    EXPECT_FALSE(coff.HasExtension());
    EXPECT_EQ(coff.Extension(), nullptr);
}

struct ExtensionFlagsRow {
    const char *name;
    std::uint32_t flags;
    std::size_t listLines;
    std::size_t functions;
};
class ExtensionFlags : public ::testing::TestWithParam<ExtensionFlagsRow> {};

TEST_P(ExtensionFlags, SkipTheTablesTheyMark)
{
    // The header keeps both counts; the writer leaves a marked table out of the file.
    TCoff coff;
    openBytes(coff, sampleWriter(GetParam().flags).build().bytes);
    const TCoffExt &ext = *coff.Extension();
    // The count stays 2 for a table that isn't there, so the reader has to look at the flags
    // before it uses the count, or it would take other bytes for entries.
    EXPECT_EQ(ext.Header().f_nlstlnno, 2u);
    EXPECT_EQ(ext.ListLineCount(), GetParam().listLines);
    EXPECT_EQ(ext.FunctionCount(), GetParam().functions);
    // The list file's name goes with the list lines, so bit 0 of the flags drops both; bit 1 drops
    // only the functions.
    EXPECT_EQ(ext.ListFileName(), GetParam().flags & 1 ? "" : "sample.lst");
}

const ExtensionFlagsRow kExtensionFlagsRows[] = {{"Neither", 0, 2, 2},
                                                 {"NoListLines", 1, 0, 2},
                                                 {"NoFunctions", 2, 2, 0},
                                                 {"NoTables", 3, 0, 0}};
INSTANTIATE_TEST_SUITE_P(Rows, ExtensionFlags, ::testing::ValuesIn(kExtensionFlagsRows),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy of the sample cut after `size` bytes fails at the step that reads past the end.
struct CutRow {
    const char *name;
    // A function, not a number, because the positions are known only once the image is built. The
    // lambdas in the table capture nothing and so convert to plain function pointers.
    std::uint64_t (*size)(const CoffLayout &layout);
    const char *step;
};
class CutFile : public ::testing::TestWithParam<CutRow> {};

TEST_P(CutFile, NamesTheStepThatFailed)
{
    const CoffImage image = sampleWriter().build();
    std::vector<std::uint8_t> bytes = image.bytes;
    bytes.resize(GetParam().size(image.layout));
    EXPECT_EQ(openError(bytes), expected(GetParam().step));
}

// Most cuts leave out just the last byte the step needs: 19 of 20 for the file header, 35 of 20 +
// 16 for the optional one, 3 of 4 for the string table length, 11 of 12 for a relocation. The cut
// in the line numbers falls inside the second 16-byte entry, after 17 bytes. Each row works only
// while all that the reader takes earlier lies before the cut.
const CutRow kCutRows[] = {
    {"Empty", [](const CoffLayout &) -> std::uint64_t { return 0; }, " couldn't read file header."},
    {"InFileHeader", [](const CoffLayout &) -> std::uint64_t { return 19; },
     " couldn't read file header."},
    {"InOptionalHeader", [](const CoffLayout &) -> std::uint64_t { return 35; },
     " could not read optional file header."},
    {"InStringTableLength", [](const CoffLayout &l) -> std::uint64_t { return l.strings + 3; },
     " could not read string table length."},
    {"InStringTable", [](const CoffLayout &l) -> std::uint64_t { return l.stringsEnd - 1; },
     " could not read string table."},
    {"InRawData", [](const CoffLayout &l) -> std::uint64_t { return l.sections[0].raw + 5; },
     " could not read raw data."},
    {"InLineNumbers", [](const CoffLayout &l) -> std::uint64_t { return l.sections[0].lines + 17; },
     " could not read line numbers."},
    {"InRelocations",
     [](const CoffLayout &l) -> std::uint64_t { return l.sections[0].relocs + 11; },
     " could not read relocation entries."},
    {"InExtensionHeader", [](const CoffLayout &l) -> std::uint64_t { return l.extHeader + 25; },
     " couldn't read QVX Extended file header."},
    {"InListLines", [](const CoffLayout &l) -> std::uint64_t { return l.listLines + 15; },
     " couldn't read QVX Extended list line information."},
    {"InFunctions", [](const CoffLayout &l) -> std::uint64_t { return l.functions + 17; },
     " couldn't read QVX function information."},
};
INSTANTIATE_TEST_SUITE_P(Rows, CutFile, ::testing::ValuesIn(kCutRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Counts, sizes and offsets forged far beyond the file: a clear error, and nothing of the
// claimed size is allocated first (a 4 GiB allocation would fail the run).
struct ForgedRow {
    const char *name;
    std::size_t (*field)(const CoffLayout &layout);
    // Size of the field in bytes: 2 goes through patch16, any other value through patch32.
    int width;
    std::uint32_t value;
    const char *step;
};
class ForgedField : public ::testing::TestWithParam<ForgedRow> {};

TEST_P(ForgedField, FailsTheStepWithoutAllocatingTheClaim)
{
    const CoffImage image = sampleWriter().build();
    std::vector<std::uint8_t> bytes = image.bytes;
    // The position is taken from the undamaged image's layout, so it stays right when the sample
    // changes.
    const std::size_t at = GetParam().field(image.layout);
    if (GetParam().width == 2)
        patch16(bytes, at, static_cast<std::uint16_t>(GetParam().value));
    else
        patch32(bytes, at, GetParam().value);
    EXPECT_EQ(openError(bytes), expected(GetParam().step));
}

// A forged symbol count or symbol pointer shows up at the string table length, because that
// table's place is worked out from both and it is read first. The section count fails by size:
// 65535 headers of 40 bytes need 2,621,400 bytes. Within a section header, the size is at 16, the
// data pointer at 20, the relocation count at 32 and the line count at 34.
const ForgedRow kForgedRows[] = {
    // 18 * f_nsyms wraps round to 6 in 32 bits.
    {"SymbolCountWrapsRound", [](const CoffLayout &) -> std::size_t { return 12; }, 4, 0x0E38E38F,
     " could not read string table length."},
    {"SymbolPointerPastTheEnd", [](const CoffLayout &) -> std::size_t { return 8; }, 4, 0xFFFFFF00,
     " could not read string table length."},
    {"StringTableLength", [](const CoffLayout &l) -> std::size_t { return l.strings; }, 4,
     0xFFFFFFF0, " could not read string table."},
    {"SectionCount", [](const CoffLayout &) -> std::size_t { return 2; }, 2, 0xFFFF,
     " could not read section headers."},
    {"SectionSize", [](const CoffLayout &l) -> std::size_t { return l.sections[0].header + 16; }, 4,
     0xFFFFFFFF, " could not read raw data."},
    {"SectionDataPointer",
     [](const CoffLayout &l) -> std::size_t { return l.sections[0].header + 20; }, 4, 0xFFFFFFFE,
     " could not read raw data."},
    {"UnbackedSectionOver16MiB",
     [](const CoffLayout &l) -> std::size_t { return l.sections[1].header + 16; }, 4,
     16 * 1024 * 1024 + 1, " could not read raw data."},
    {"LineCount", [](const CoffLayout &l) -> std::size_t { return l.sections[0].header + 34; }, 2,
     0xFFFF, " could not read line numbers."},
    {"RelocationCount",
     [](const CoffLayout &l) -> std::size_t { return l.sections[0].header + 32; }, 2, 0xFFFF,
     " could not read relocation entries."},
    {"ExtensionHeaderOffset",
     [](const CoffLayout &l) -> std::size_t { return l.symbolOffset(kSampleExtMarker) + 8; }, 4,
     0x7FFFFFF0, " couldn't read QVX Extended file header."},
    {"ExtensionMagic", [](const CoffLayout &l) -> std::size_t { return l.extHeader; }, 2, 0x9178,
     " doesn't appear to be a valid QVX Extended COFF."},
    {"ListLineCount", [](const CoffLayout &l) -> std::size_t { return l.extHeader + 10; }, 4,
     0xFFFFFFFF, " couldn't read QVX Extended list line information."},
    {"FunctionCount", [](const CoffLayout &l) -> std::size_t { return l.extHeader + 18; }, 4,
     0xFFFFFFFF, " couldn't read QVX function information."},
};
INSTANTIATE_TEST_SUITE_P(Rows, ForgedField, ::testing::ValuesIn(kForgedRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoffReader, UnbackedSectionOfSixteenMiBStillLoads)
{
    const CoffImage image = sampleWriter().build();
    std::vector<std::uint8_t> bytes = image.bytes;
    // The limit itself is allowed: 16,777,216 bytes load, while one byte more fails in the forged
    // rows above. Section 1 is the one without file data, so no bytes have to back the claim.
    patch32(bytes, image.layout.sections[1].header + 16, 16 * 1024 * 1024);
    TCoff coff;
    openBytes(coff, bytes);
    EXPECT_TRUE(coff.Section(1).zeroFilled());
    EXPECT_EQ(coff.Section(1).header.s_size, 16u * 1024 * 1024);
}

// A small file whose sections all claim up to 16 MiB without file data: nothing of that is
// held, and the dump still shows every row of zeros, the last one short.
TEST(CoffReader, ForgedUnbackedSectionsHoldNoMemory)
{
    CoffWriter w;
    for (int i = 0; i < 6; ++i) {
        CoffSectionSpec section;
        section.name = ".udata" + std::to_string(i);
        // Any size would do to mark the section as having no file data; the real claims are
        // patched in below.
        section.size = 8;
        w.addSection(section);
    }
    const CoffImage image = w.build();
    // The first size makes the largest claim, 96 MiB over six sections. The second is 65,532
    // bytes, small enough to dump and no multiple of 32, so each section ends in a short row.
    for (std::uint32_t size : {16u * 1024 * 1024, 64u * 1024 - 4}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes = image.bytes;
        for (const auto &section : image.layout.sections)
            patch32(bytes, section.header + 16, size);
        TCoff coff;
        openBytes(coff, bytes);
        ASSERT_EQ(coff.SectionCount(), 6u);
        for (std::size_t s = 0; s < 6; ++s)
            EXPECT_FALSE(coff.Section(static_cast<std::ptrdiff_t>(s)).rawData);
        if (size > 1024 * 1024)
            continue; // the dump of 96 MiB of zeros is no unit test
        std::ostringstream dump;
        coff.Dump(dump);
        const std::string text = dump.str();
        const std::string row =
            "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 \n";
        std::size_t rows = 0;
        // A match has to end at a newline, so each line of zeros matches once and going on from at
        // + 1 counts none twice.
        for (std::size_t at = text.find(row); at != std::string::npos; at = text.find(row, at + 1))
            ++rows;
        // 65,532 / 32 gives 2047 full rows with 28 bytes left, so six sections make 12,282 rows.
        EXPECT_EQ(rows, 6u * (size / 32));
        // The 28 bytes left are seven groups. The leading newline keeps the end of a full row from
        // matching, and the blank line after it marks the end of the section's data.
        const std::string tail = "\n00000000 00000000 00000000 00000000 00000000 00000000 00000000 \n\n";
        std::size_t tails = 0;
        for (std::size_t at = text.find(tail); at != std::string::npos; at = text.find(tail, at + 1))
            ++tails;
        EXPECT_EQ(tails, 6u);
    }
}

// Open returns where the last read that read bytes ended, in the order the reader reads:
// string table, symbols, section headers, each section's data, lines and relocations, then
// the extension. Reads of nothing neither seek nor move it.
struct PositionRow {
    const char *name;
    // A plain function pointer, so each row builds a fresh writer when its test runs.
    CoffWriter (*writer)();
    std::uint64_t (*expected)(const CoffLayout &layout);
};
class OpenPosition : public ::testing::TestWithParam<PositionRow> {};

TEST_P(OpenPosition, IsWhereTheLastReadEnded)
{
    const CoffImage image = GetParam().writer().build();
    TCoff coff;
    const FileOffset position = openBytes(coff, image.bytes);
    EXPECT_EQ(position, GetParam().expected(image.layout));
    EXPECT_EQ(position, image.layout.readEnd); // and the writer agrees
}

// Gives two sections, the first with data and a relocation. The second has either one line number
// entry, which is then the last thing read, or just a claimed size, which reads nothing and leaves
// the position at the end of the first section's relocation.
CoffWriter withSections(bool lastHasData)
{
    CoffWriter w;
    w.addSymbol(coffSymbol("x", 0, 0, 0, 2));
    CoffSectionSpec first;
    first.name = "a";
    first.data = {1, 2, 3, 4};
    first.relocs = {{0, 0, 0, 1}};
    w.addSection(first);
    CoffSectionSpec second;
    second.name = "b";
    if (lastHasData)
        second.lines = {{0, 1, 0, 0, 0}};
    else
        second.size = 100; // no bytes in the file
    w.addSection(second);
    return w;
}

const PositionRow kPositionRows[] = {
    {"AfterTheFunctionEntries", [] { return sampleWriter(); },
     [](const CoffLayout &l) -> std::uint64_t { return l.functions + 2 * 9; }},
    {"AfterTheListLinesWithoutFunctions", [] { return sampleWriter(2); },
     [](const CoffLayout &l) -> std::uint64_t { return l.listLines + 2 * 8; }},
    {"AfterTheExtensionHeader", [] { return sampleWriter(3); },
     [](const CoffLayout &l) -> std::uint64_t { return l.extHeader + 26; }},
    {"AfterTheLastSectionsLines", [] { return withSections(true); },
     [](const CoffLayout &l) -> std::uint64_t { return l.sections[1].lines + 16; }},
    {"SectionWithoutDataReadsNothing", [] { return withSections(false); },
     [](const CoffLayout &l) -> std::uint64_t { return l.sections[0].relocs + 12; }},
    {"AfterTheSectionHeaders",
     [] {
         CoffWriter w;
         w.addSymbol(coffSymbol("x", 0, 0, 0, 2));
         CoffSectionSpec s;
         // With a name only, the section has no data, lines or relocations, so its header is the
         // last thing read.
         s.name = "s";
         w.addSection(s);
         return w;
     },
     [](const CoffLayout &l) -> std::uint64_t { return l.sectionHeaders + 40; }},
    {"AfterTheStringTable",
     [] {
         CoffWriter w;
         w.addString("only");
         return w;
     },
     [](const CoffLayout &l) -> std::uint64_t { return l.strings + 4 + 5; }},
    {"AfterTheStringTableLength", [] { return CoffWriter(); },
     [](const CoffLayout &l) -> std::uint64_t { return l.strings + 4; }},
    {"AfterTheSymbolsWhenNothingFollows",
     [] {
         CoffWriter w;
         w.addSymbol(coffSymbol("x", 0, 0, 0, 2));
         return w;
     },
     [](const CoffLayout &l) -> std::uint64_t { return l.symbols + 18; }},
};
INSTANTIATE_TEST_SUITE_P(Rows, OpenPosition, ::testing::ValuesIn(kPositionRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoffReader, AccessorsRejectIndexesOutsideTheirTables)
{
    TCoff coff;
    openBytes(coff, sampleWriter().build().bytes);
    // Returns the error's text, or "no error" when the call succeeds. It catches TCoffError alone,
    // so an exception of another type fails the test.
    auto message = [](auto &&call) {
        try {
            call();
        } catch (const TCoffError &error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The accessors take signed indexes; the cast keeps -1 and the count in one type.
    const auto symbols = static_cast<std::ptrdiff_t>(coff.SymbolCount());
    EXPECT_EQ(message([&] { coff.Symbol(-1); }), "Error: Symbol entry #-1 is out of range");
    // The count is the first index past the end; the last check below shows that count - 1 is
    // still accepted.
    EXPECT_EQ(message([&] { coff.Symbol(symbols); }),
              "Error: Symbol entry #" + std::to_string(symbols) + " is out of range");
    EXPECT_EQ(message([&] { coff.Section(2); }), "Error: Section #2 is out of range");
    EXPECT_EQ(message([&] { coff.Section(-1); }), "Error: Section #-1 is out of range");
    EXPECT_EQ(message([&] { coff.Extension()->FunctionEntry(2); }),
              "Error: Function entry #2 is out of range");
    EXPECT_EQ(message([&] { coff.Symbol(symbols - 1); }), "no error");
}

TEST(CoffReader, FailedOpenLeavesNothingLoaded)
{
    TCoff coff;
    // Loads a good file first, so that the failing open has old content to clear.
    openBytes(coff, sampleWriter().build().bytes);
    ASSERT_TRUE(coff.IsLoaded());
    const CoffImage image = sampleWriter().build();
    std::vector<std::uint8_t> cut = image.bytes;
    // The cut is in the function entries, the last part read, so the symbols and sections of the
    // new file were already read when the open fails. They must be gone as well.
    cut.resize(image.layout.functions + 1);
    EXPECT_THROW(openBytes(coff, cut), TCoffError);
    EXPECT_FALSE(coff.IsLoaded());
    // The static form takes a pointer and counts a null one as not loaded.
    EXPECT_FALSE(TCoffBase::IsLoaded(&coff));
    EXPECT_EQ(coff.SymbolCount(), 0u);
    EXPECT_EQ(coff.SectionCount(), 0u);
    EXPECT_FALSE(coff.HasExtension());
    EXPECT_FALSE(TCoffBase::IsLoaded(nullptr));
    std::ostringstream dump;
    coff.Dump(dump);
    // Dumping a reader with nothing loaded writes nothing and doesn't throw.
    EXPECT_EQ(dump.str(), "");
}

// Damaged copies of the sample, bytes and 32-bit words overwritten at random places: each one
// loads or raises TCoffError, and never reads outside what it was given (the sanitizer build
// checks that).
TEST(CoffReader, RandomDamageGivesLoadsOrCoffErrorsOnly)
{
    const std::vector<std::uint8_t> sample = sampleWriter().build().bytes;
    // The seed is fixed and the standard fixes the engine's output, so each run makes the same
    // damage and a failing round can be repeated.
    std::mt19937 random(20240611);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = sample;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) {
            // Leaving out the last three positions keeps a four-byte patch inside the vector: the
            // highest start is size - 4.
            const std::size_t at = random() % (bytes.size() - 3);
            // About half the changes hit one byte and the rest a whole word. About a quarter of
            // the words become 0xFFFFFFFF, the largest count or offset a field can claim.
            if (random() % 2)
                bytes[at] = static_cast<std::uint8_t>(random());
            else
                patch32(bytes, at,
                        random() % 4 ? static_cast<std::uint32_t>(random()) : 0xFFFFFFFFu);
        }
        // About one round in four also loses its end; the new size runs from 0 to one byte less
        // than before, so even an empty file can come up.
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        TCoff coff;
        try {
            openBytes(coff, bytes);
            // Adds up the sizes the headers claim, not the bytes held, since the dump prints a row
            // for claimed zeros too.
            std::size_t raw = 0;
            for (std::size_t s = 0; s < coff.SectionCount(); ++s)
                raw += coff.Section(static_cast<std::ptrdiff_t>(s)).header.s_size;
            if (raw < 4096) { // a forged size of up to 16 MiB loads; its dump is no test
                std::ostringstream dump;
                coff.Dump(dump);
            }
        } catch (const TCoffError &) {
            ++failures;
            EXPECT_FALSE(coff.IsLoaded());
        }
    }
    // Guards the test itself: if the damage seldom reached a field the reader checks, the loop
    // would pass without proving much.
    EXPECT_GT(failures, 100);
}

class CoffFiles : public ScratchTest {};

TEST_F(CoffFiles, ReadsAFileFromDisk)
{
    const CoffImage image = sampleWriter().build();
    const std::string name = (scratch / "sample.cof").string();
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before Open reads it.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char *>(image.bytes.data()),
               static_cast<std::streamsize>(image.bytes.size()));
    TCoff coff;
    // The position must be the same as for the image opened from memory.
    EXPECT_EQ(coff.Open(name), image.layout.readEnd);
    EXPECT_EQ(coff.FileName(), name);
    EXPECT_EQ(coff.FileSize(), image.bytes.size());
    // The next free index equals the number of entries, auxiliary ones included.
    EXPECT_EQ(coff.SymbolCount(), sampleWriter().nextSymbolIndex());
}

TEST_F(CoffFiles, FileSystemFailuresRaiseTheIoErrorWithItsNumber)
{
    const struct {
        std::string name;
        int errorCode;
    } rows[] = {{(scratch / "missing.cof").string(), ENOENT}, {scratch.dir(), EISDIR}};
    for (const auto &row : rows) {
        TCoff coff;
        try {
            coff.Open(row.name);
            // Unlike FAIL, this doesn't return, so the other row still runs.
            ADD_FAILURE() << row.name << " opened";
        } catch (const InOutError &error) {
            EXPECT_EQ(error.errorCode(), row.errorCode) << row.name;
            EXPECT_EQ(error.fileName(), row.name);
        }
        EXPECT_FALSE(coff.IsLoaded());
    }
}

TEST_F(CoffFiles, AFifoNamedAsTheFileFailsWithoutWaitingForAWriter)
{
    const std::string name = (scratch / "pipe.cof").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a
    // reader that waited would hang the test.
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    TCoff coff;
    try {
        coff.Open(name);
        FAIL() << "opened a FIFO";
    } catch (const TCoffError &error) {
        // A FIFO counts as a file whose header can't be read, so the error is a TCoffError and not
        // the InOutError of the test above.
        EXPECT_EQ(std::string(error.what()), "Coff file '" + name + "' couldn't read file header.");
    }
}

} // namespace
} // namespace qvx::test
