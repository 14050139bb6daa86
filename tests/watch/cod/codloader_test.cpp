// The COD loader: the demo file read whole, the result codes, the header's lengths, long-symbol
// names, line records under rules A and B, and files that would overrun a block, a table or
// loop for ever.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "codfixture.h"
#include "testing/coff/demo.h"
#include "tests/support/buildpaths.h"
#include "watch/cod/codloader.h"

namespace qvx::test {
namespace {

using namespace watch;

TEST_F(CodTest, TheDemoLoadsWhole)
{
    ASSERT_EQ(load(demo::demoCod()), 1);
    EXPECT_TRUE(library.codLoaded());
    EXPECT_EQ(library.loadedFormat(), kFormatCod);
    const CodTables &cod = library.cod();
    EXPECT_TRUE(cod.readComplete);
    EXPECT_EQ(cod.lastFileName, 1);
    EXPECT_EQ(cod.fileNames[0], "main.c");
    EXPECT_EQ(cod.fileNames[1], "util.c");
    EXPECT_EQ(cod.debuggerIoA, demo::kDebuggerIoA);
    EXPECT_EQ(cod.debuggerIoB, demo::kDebuggerIoB);
    EXPECT_EQ(library.tables().settings, (TypeSettings{1, 16, 11, 9, 10}));

    // Every symbol, named by the long-symbol blocks, with its own fields.
    ASSERT_EQ(library.tables().symbols.lastStored(), 24 + demo::kSymbols.size() - 1);
    // Symbol ids start at 24, so demo symbol i has id 24 + i and the last stored id is 24 + size -
    // 1.
    for (std::size_t i = 0; i < demo::kSymbols.size(); ++i) {
        const auto id = static_cast<SymbolId>(24 + i);
        const SymbolEntry &e = library.tables().symbols.entry(id);
        EXPECT_EQ(symbolName(id), demo::kSymbols[i].name) << id;
        EXPECT_EQ(e.scope, demo::kSymbols[i].scope) << id;
        EXPECT_EQ(e.location, demo::kSymbols[i].location) << id;
        EXPECT_EQ(e.cls, demo::kSymbols[i].cls) << id;
    }
    // The same name twice has one name id.
    EXPECT_EQ(library.tables().symbols.entry(demo::kB).name,
              library.tables().symbols.entry(demo::kBArg).name);

    // Function entries in record order: the 8-byte record, then the 12-byte one.
    const std::vector<CodFunctionEntry> functions = {
        {demo::kF, 0, 0x01C, 0x024},
        {demo::kMain, 0, 0x025, 0x045},
        {demo::kIsr, 0x2000, 0x004, 0x00F},
        {demo::kMul88, 0x4000 | demo::kF, 0x010, 0x01B},
        {demo::kScale, 0x8000 | demo::kMain, 0x03D, 0x042}};
    // The vector comparison checks order as well as content. Where the second field carries 0x4000
    // or 0x8000, the rest of it is the id of another function: kMul88 refers to kF and kScale to
    // kMain.
    EXPECT_EQ(cod.functions, functions);
}

TEST_F(CodTest, TheDemoLineRecordsGiveTheListAndSourceLines)
{
    ASSERT_EQ(load(demo::demoCod()), 1);
    const CodTables &cod = library.cod();
    // Each code word's list line holds its address. A source line with code holds the address
    // its code starts at, which the next list line lists; every other line has no code.
    const auto listLines = demo::listLineOfAddress();
    // The index has one entry per list line, so its expected size is the number of newlines in the
    // demo listing.
    std::size_t lines = 0;
    for (const char c : demo::demoLst())
        lines += c == '\n';
    ASSERT_EQ(cod.listIndex.size(), lines);
    // List lines count from 1, so the vector has one slot more than there are lines and slot 0
    // stays unused.
    std::vector<bool> codeWordLine(lines + 1, false);
    for (std::size_t address = 0; address < listLines.size(); ++address) {
        // List line n is entry n - 1 of the index. at() throws on an index that is too short, so a
        // wrong size fails the test instead of reading past the end.
        EXPECT_EQ(cod.listIndex.at(listLines[address] - 1), address);
        codeWordLine[listLines[address]] = true;
    }
    std::size_t sourceLinesWithCode = 0;
    for (std::size_t line = 1; line <= lines; ++line) {
        const std::uint32_t address = cod.listIndex[line - 1];
        // What remains after this test are source lines that carry an address without listing the
        // code word themselves.
        if (codeWordLine[line] || address == kNoCodeAddress)
            continue;
        ++sourceLinesWithCode;
        // Without the - 1 this is the entry of the following list line, which has to list the code
        // word at that same address.
        EXPECT_EQ(cod.listIndex.at(line), address) << "list line " << line;
    }
    EXPECT_EQ(sourceLinesWithCode, 14u);
    EXPECT_EQ(cod.addressMapLength, demo::kCode.size());
    // Source lines with a list line of their own and code, in file order.
    const std::vector<CodSourceLine> sourceLines = {
        {0, 43, 0x004}, {0, 44, 0x007}, {0, 45, 0x00A}, {0, 36, 0x01C}, {0, 37, 0x01D},
        {0, 38, 0x020}, {0, 47, 0x025}, {0, 50, 0x02A}, {0, 51, 0x02D}, {0, 52, 0x032},
        {0, 53, 0x03A}, {1, 4, 0x03D},  {1, 5, 0x042},  {0, 54, 0x045}};
    EXPECT_EQ(cod.sourceLines, sourceLines);
}

TEST_F(CodTest, ScopesOfTheDemo)
{
    ASSERT_EQ(load(demo::demoCod()), 1);
    const CodTables &cod = library.cod();
    EXPECT_EQ(cod.scopeAt(0, 20), 0);
    EXPECT_EQ(cod.scopeAt(0, 36), demo::kF);
    EXPECT_EQ(cod.scopeAt(0, 44), demo::kIsr);
    EXPECT_EQ(cod.scopeAt(0, 50), demo::kMain);
    EXPECT_EQ(cod.scopeAt(1, 4), demo::kScale);
    EXPECT_EQ(cod.scopeAt(2, 4), 0); // past the last file-name record
}

// One row of the result table: the version handed to loadCod, the first message of the directory
// and the code expected back. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct Outcome {
    const char *name;
    std::uint16_t version;
    CodMessage head;
    std::uint16_t result;
};
class CodResults : public CodTest, public ::testing::WithParamInterface<Outcome> {};
TEST_P(CodResults, FollowTheHeader)
{
    const Outcome &row = GetParam();
    EXPECT_EQ(load(CodWriter().directory(directoryWith({}, row.head)), row.version), row.result);
    // Result 1 alone counts as loaded; the codes 2, 3 and 4 leave codLoaded() false.
    EXPECT_EQ(library.codLoaded(), row.result == 1);
}
// The header's digit must not be lower than the version asked for: '5' satisfies 2, but '2'
// against 3 gives 3. Version 0 gives 4 although the digit is higher. A wrong or cut signature, or
// another record in the header's place, gives 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodResults,
    ::testing::Values(Outcome{"Loaded", 2, header(24), 1},
                      Outcome{"NewerDigit", 2, header(24, '5'), 1},
                      Outcome{"DigitBelowVersion", 3, header(24), 3},
                      Outcome{"VersionZero", 0, header(24), 4},
                      Outcome{"WrongSignature", 2, codHeader("QVX Inc! 2"), 2},
                      Outcome{"ShortSignature", 2, codHeader("QVX"), 2},
                      Outcome{"OtherRecordFirst", 2, codFileName(0, "main.c"), 2}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(CodTest, EmptyFileMissingFileAndFolder)
{
    EXPECT_EQ(load(std::vector<std::uint8_t>{}), 0x8000);
    EXPECT_EQ(load(std::vector<std::uint8_t>(300, 1)), 0x8000); // no complete directory
    // An open or read error puts errno in the high byte of the result: ENOENT is 2, hence 0x0200.
    // A null name gives the same code as a missing file.
    EXPECT_EQ(library.loadCod(2, (scratch / "missing.cod").c_str()), 0x0200);
    EXPECT_EQ(library.loadCod(2, nullptr), 0x0200);
    // A folder opens but cannot be read: EISDIR.
    EXPECT_EQ(library.loadCod(2, scratch.path().c_str()), EISDIR << 8);
    EXPECT_FALSE(library.codLoaded());
}

TEST_F(CodTest, TheGputilsFileHasNoHeaderRecord)
{
    const auto file = std::filesystem::path(QVX_BUILD_DIR) / "testing/coff/gputils/blink.cod";
    EXPECT_EQ(library.loadCod(2, file.c_str()), 2);
    EXPECT_FALSE(library.codLoaded());
}

// The lengths follow from the layout: 9 signature characters and the version make 10, one unread
// character and five settings make 16, and two 4-byte debugger values make 24. A part that the
// record does not reach keeps its default.
TEST_F(CodTest, HeaderLengthsDecideWhatIsRead)
{
    const TypeSettings fromFile{0, 24, 11, 15, 15};
    ASSERT_EQ(load(CodWriter().directory(directoryWith({}, header(10)))), 1);
    // The record ends right after the version digit, so the settings are the defaults and not the
    // values from the file.
    EXPECT_EQ(library.tables().settings, TypeSettings{});
    EXPECT_EQ(library.cod().debuggerIoA, 0u);
    ASSERT_EQ(load(CodWriter().directory(directoryWith({}, header(16)))), 1);
    EXPECT_EQ(library.tables().settings, fromFile);
    EXPECT_EQ(library.cod().debuggerIoA, 0u);
    ASSERT_EQ(load(CodWriter().directory(directoryWith({}, header(24)))), 1);
    EXPECT_EQ(library.cod().debuggerIoA, 0x11223344u);
    EXPECT_EQ(library.cod().debuggerIoB, 0x55667788u);
    // The first setting is the case flag. It is 0 in this header, which switches name comparison
    // to case-insensitive.
    EXPECT_EQ(library.tables().compare.mode(), CompareFunction::Mode::CaseInsensitive);
}

// Both loads use the same library, and their order matters: the first one switches to
// case-insensitive comparison, and the second would inherit that mode if a load did not reset it.
TEST_F(CodTest, EachLoadStartsCaseSensitive)
{
    CodDirectorySpec d = directoryWith({}, header(24)); // case flag 0
    d.longSymbols = {{"count"}, {"COUNT"}};
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    // With case ignored, the second spelling finds the name stored for the first, so both symbols
    // share one name id.
    EXPECT_EQ(library.tables().symbols.entry(24).name, library.tables().symbols.entry(25).name);
    // A header too short for the settings: the names are read case-sensitively.
    d.messages[0] = header(10);
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    EXPECT_NE(library.tables().symbols.entry(24).name, library.tables().symbols.entry(25).name);
}

TEST_F(CodTest, LongSymbolNamesLoseALoneLeadingQuestionMark)
{
    CodDirectorySpec d = directoryWith({});
    d.longSymbols = {{"?abc"}, {"??abc"}, {"main.count"}};
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    // Name ids are given out from 24 in file order. One leading question mark is dropped, two are
    // kept, and of a name with a dot the part after it remains.
    EXPECT_EQ(library.tables().names.nameText(24), "abc");
    EXPECT_EQ(library.tables().names.nameText(25), "??abc");
    EXPECT_EQ(library.tables().names.nameText(26), "count");
    EXPECT_EQ(library.tables().symbols.lastNamed(), 26);
}

TEST_F(CodTest, SymbolsWithoutALongNameKeepTheirOwnNameField)
{
    // One long-symbol name for two entries: the second keeps its field, also after a previous
    // load named that entry.
    CodDirectorySpec full = directoryWith({});
    full.longSymbols = {{"first"}, {"second"}};
    full.messages.push_back(codSymbols(0, {demo::kSymbols[0].bytes(), demo::kSymbols[1].bytes()}));
    ASSERT_EQ(load(CodWriter().directory(full)), 1);
    // This makes sure that the first load did name entry 25; otherwise the second load would have
    // no older name to leave behind.
    ASSERT_EQ(symbolName(25), "second");

    WatchSymbol own = demo::kSymbols[1];
    // Id 17001 lies just past the highest name id, 17000, so no stored name can answer for it.
    own.nameId = 17001;
    CodDirectorySpec d = directoryWith({codSymbols(0, {demo::kSymbols[0].bytes(), own.bytes()})});
    d.longSymbols = {{"first"}};
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    EXPECT_EQ(symbolName(24), "first");
    // An id without a name is shown as two question marks and the number, which proves that the
    // entry kept its own field and did not retain "second".
    EXPECT_EQ(symbolName(25), "??17001");
}

TEST_F(CodTest, FileNumbersAboveNinetyNineAreIgnored)
{
    ASSERT_EQ(load(CodWriter().directory(directoryWith(
                  {codFileName(3, "a.c"), codFileName(100, "b.c"), codFileName(255, "c.c"),
                   codScopes(100, {{24, 0}}), codScopes(255, {{24, 0}})}))),
              1);
    // The name records and the scope records for 100 and 255 are both dropped, so the highest file
    // number seen stays 3 and nothing is written past the per-file tables.
    EXPECT_EQ(library.cod().lastFileName, 3);
    EXPECT_EQ(library.cod().fileNames[3], "a.c");
}

TEST_F(CodTest, ScopePairs)
{
    ASSERT_EQ(load(CodWriter().directory(directoryWith(
                  {codFileName(1, "f.c"), codScopes(1, {{0, 0}, {5, 10}, {0, 30}})}))),
              1);
    const CodTables &cod = library.cod();
    for (std::uint32_t line = 1; line <= 10; ++line)
        EXPECT_EQ(cod.scopeAt(1, line), 0) << line;
    for (std::uint32_t line = 11; line <= 30; ++line)
        EXPECT_EQ(cod.scopeAt(1, line), 5) << line;
    EXPECT_EQ(cod.scopeAt(1, 31), 0);
    EXPECT_EQ(cod.scopeAt(1, 60000), 0);
}

TEST(CodScopes, AFullTableEndsAtItsLastPair)
{
    CodTables cod;
    // scopeAt answers 0 for a file number above lastFileName, so file 0 has to be marked as
    // present before the table is queried.
    cod.lastFileName = 0;
    for (std::size_t k = 0; k < kScopePairs; ++k)
        cod.scopes[0][k] = {static_cast<SymbolId>(100 + k), static_cast<std::uint16_t>(10 * k)};
    EXPECT_EQ(cod.scopeAt(0, 15), 101);
    EXPECT_EQ(cod.scopeAt(0, 60000), 100 + kScopePairs - 1);
}

TEST_F(CodTest, ARecordThatCrossesTheBlockEndEndsTheBlock)
{
    // Records chained up to byte 500 of one block: the header (30 bytes), a file name (12),
    // ignored records of 214, 214 and 30 bytes. A forged record at 500 claims 20 bytes of
    // data, which would run past byte 512.
    auto filler = [](std::size_t data) {
        // A message takes 6 bytes more than its data, so 208 bytes of data fill 214 bytes of the
        // block and 24 fill 30.
        CodMessage m;
        m.type = 0x0700;
        m.data.assign(data, 'x');
        return m;
    };
    CodImage image = CodWriter()
                         .directory(directoryWith({codFileName(0, "kept.c"), filler(208),
                                                   filler(208), filler(24)}))
                         .build();
    const CodDirectoryLayout &dir = image.directories[0];
    // The forged bytes belong at offset 500 of the block that holds the other records. If the
    // writer had split them over two blocks, the offsets would not fit.
    ASSERT_EQ(dir.firstMessage, dir.lastMessage);
    const std::size_t block = std::size_t(dir.firstMessage) * kCodBlockSize;
    // The head is 6 bytes long with the data length last, at offset 505. Data would start at 506,
    // and 20 bytes of it would end at 526.
    const std::uint8_t forged[] = {1, 0, 0x01, 0x05, 'C', 20};
    std::copy(std::begin(forged), std::end(forged), image.bytes.begin() + block + 500);
    ASSERT_EQ(load(image.bytes), 1);
    EXPECT_EQ(library.cod().lastFileName, 0);
    EXPECT_EQ(library.cod().fileNames[0], "kept.c");
    EXPECT_EQ(library.cod().fileNames[5], "");
    // The same record one byte shorter than the rest of the block is read.
    image.bytes[block + 505] = 6;
    ASSERT_EQ(load(image.bytes), 1);
    // Six bytes from offset 506 end exactly at 512, so the record fits and file number 5 is taken
    // from its head.
    EXPECT_EQ(library.cod().lastFileName, 5);
}

TEST_F(CodTest, ALongSymbolThatCrossesTheBlockEndIsNotRead)
{
    // 41 names of 5 characters fill 492 bytes; a 14-character name would need 21 more, but
    // only 20 remain before byte 512. The writer would start a new block for it, so forge it.
    CodDirectorySpec d = directoryWith({});
    // The numbers 1000 to 1040 keep all names at 5 characters. A name costs 7 bytes besides its
    // text, so 41 * 12 = 492, and a 14-character name takes 21.
    for (int i = 0; i < 41; ++i)
        d.longSymbols.push_back({"n" + std::to_string(1000 + i)});
    CodImage image = CodWriter().directory(d).build();
    const std::size_t block = std::size_t(image.directories[0].firstLongSymbol) * kCodBlockSize;
    // A zero length ends the names of a block. Finding it here confirms that offset 492 is the
    // first free byte before a length is forged into it.
    ASSERT_EQ(image.bytes[block + 492], 0);
    image.bytes[block + 492] = 14;
    ASSERT_EQ(load(image.bytes), 1);
    // The last id named is 64, that of the 41st name; reading the forged name would make it 65.
    EXPECT_EQ(library.tables().symbols.lastNamed(), 24 + 41 - 1);
}

TEST_F(CodTest, ASelfLinkedDirectoryEndsTheChain)
{
    CodDirectorySpec second;
    CodImage image = CodWriter().directory(directoryWith({})).directory(second).build();
    const std::uint16_t block = image.directories[1].block;
    const std::size_t next = std::size_t(block) * kCodBlockSize + kCodNextDirectory;
    // The link to the next directory is a 16-bit block number, low byte first. Pointing it at its
    // own block would send a loader that follows links blindly round for ever.
    image.bytes[next] = static_cast<std::uint8_t>(block);
    image.bytes[next + 1] = static_cast<std::uint8_t>(block >> 8);
    EXPECT_EQ(load(image.bytes), 1);
    EXPECT_TRUE(library.cod().readComplete);
}

TEST_F(CodTest, ALaterDirectoryFillsInAddressesAboveSixtyFourK)
{
    CodDirectorySpec first = directoryWith({});
    first.leadingNoCode = 1;
    first.lines = {{0, kCodSourceLine | kCodNoCode, 1, 0},     // list line 2, no code
                   {0, kCodSourceLine, 2, 0x10},               // list line 3 at 0x10
                   {0, 0, 0, 0x11},                            // line 0: ignored
                   {0, kCodSourceLine, 3, 0x12}};              // list line 4 at 0x12
    CodDirectorySpec second;
    // The high part is added above bit 15 of the addresses in this directory: 0x20 becomes
    // 0x10020.
    second.highAddress = 1;
    second.leadingNoCode = 2;
    second.lines = {{0, kCodSourceLine, 5, 0x20},                  // counter 3: entry 2
                    {0, kCodSourceLine | kCodNoCode, 6, 0},        // counter 4: keeps its value
                    {0, kCodSourceLine | kCodNoListLine, 7, 0x30}, // no list line
                    {0, kCodSourceLine, 8, 0x40}};                 // counter 5: beyond the index
    ASSERT_EQ(load(CodWriter().directory(first).directory(second)), 1);
    const CodTables &cod = library.cod();
    // The list line counter starts again for the second directory, whose two leading no-code lines
    // take 1 and 2. Its first record therefore replaces 0x10 in entry 2, while the no-code record
    // at counter 4 leaves 0x12 in place. The index keeps its four entries.
    EXPECT_EQ(cod.listIndex, (std::vector<std::uint32_t>{kNoCodeAddress, kNoCodeAddress,
                                                         0x10020, 0x12}));
    EXPECT_EQ(cod.sourceLines, (std::vector<CodSourceLine>{
                                   {0, 2, 0x10}, {0, 3, 0x12}, {0, 5, 0x10020}, {0, 8, 0x10040}}));
    // The length is one more than the highest address, 0x10040.
    EXPECT_EQ(cod.addressMapLength, 0x10041u);
}

TEST_F(CodTest, ATruncatedFileKeepsWhatWasReadAndSkipsTheFinish)
{
    std::vector<std::uint8_t> bytes = demo::demoCod();
    bytes.resize(bytes.size() - kCodBlockSize); // the last message block is gone
    EXPECT_EQ(load(bytes), 0x8000);
    EXPECT_FALSE(library.codLoaded());
    EXPECT_FALSE(library.cod().readComplete);
    // Symbols and header values read before the end of the file stay in the tables although the
    // load failed, so codLoaded() has to be asked before they are relied on.
    EXPECT_EQ(library.tables().symbols.lastStored(), 24 + demo::kSymbols.size() - 1);
    EXPECT_EQ(library.cod().debuggerIoA, demo::kDebuggerIoA);
}

TEST_F(CodTest, FunctionEntriesBeyondAThousandAreDropped)
{
    std::vector<CodMessage> messages;
    // The steps of 30 run from 0 to 990, which makes 34 messages and 1020 entries, 20 above the
    // limit. Thirty entries of 8 bytes are 240 bytes, which a one-byte record length can hold.
    for (std::uint16_t i = 0; i < 1010; i += 30) {
        std::vector<CodFunction> entries;
        for (std::uint16_t k = i; k < i + 30; ++k)
            entries.push_back({static_cast<std::uint16_t>(24 + k), 0, k, k});
        messages.push_back(codFunctions8(entries));
    }
    messages.push_back(codFileName(7, "after.c")); // the load goes on
    ASSERT_EQ(load(CodWriter().directory(directoryWith(messages))), 1);
    ASSERT_EQ(library.cod().functions.size(), kMaxFunctions);
    // Entry k has symbol 24 + k, so a last symbol of 24 + 999 shows that the first thousand were
    // kept and the later ones dropped.
    EXPECT_EQ(library.cod().functions.back().symbol, 24 + 999);
    EXPECT_EQ(library.cod().fileNames[7], "after.c");
}

TEST_F(CodTest, SymbolsBeyondTheTableAndNamesBeyondSeventeenThousandAreDropped)
{
    CodDirectorySpec d = directoryWith({});
    const std::size_t count = kSymbolCapacity + 20;
    for (std::size_t i = 0; i < count; ++i)
        d.longSymbols.push_back({"s" + std::to_string(i)});
    std::vector<WatchSymbolBytes> chunk;
    for (std::size_t i = 0; i < count; ++i) {
        chunk.push_back(demo::kSymbols[11].bytes()); // a global
        // The second condition flushes the last, possibly shorter, group; without it the symbols
        // at the end would never reach the file.
        if (chunk.size() == 13 || i + 1 == count) {
            d.messages.push_back(codSymbols(0, chunk));
            chunk.clear();
        }
    }
    d.messages.push_back(codFileName(2, "after.c"));
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    const SymbolTable &symbols = library.tables().symbols;
    EXPECT_EQ(symbols.lastStored(), kLastSymbolId);
    EXPECT_EQ(library.tables().names.count(), kMaxNames);
    // Names 24-17000 went to the first 16977 symbols; the 17,001st name got id 0.
    EXPECT_EQ(symbolName(17000), "s16976");
    EXPECT_EQ(symbols.entry(17001).name, 0);
    EXPECT_EQ(symbolName(17001), "??0");
    EXPECT_EQ(library.cod().fileNames[2], "after.c");
}

TEST_F(CodTest, RandomDamageGivesALoadResultOnly)
{
    const std::vector<std::uint8_t> clean = demo::demoCod();
    // The fixed seed repeats the same damage on every run, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 random(15);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes = clean;
        const int hits = 1 + round % 8;
        for (int i = 0; i < hits; ++i)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        // Every fifth round also cuts the file, possibly down to nothing.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        const std::uint16_t result = load(bytes);
        // The file can be opened and read in all rounds, so no errno code may appear, just the
        // header results, success and 0x8000.
        EXPECT_TRUE(result == 1 || result == 2 || result == 3 || result == 4 || result == 0x8000)
            << "round " << round << ": " << result;
        EXPECT_EQ(library.codLoaded(), result == 1);
    }
}

} // namespace
} // namespace qvx::test
