// The run tree's device database against gputils itself: every part with a linker script is in
// it and loads through the reader; for parts drawn at random, sizes, RAM map, configuration
// masks and values and register addresses are what the header and linker script say, and the
// device numbers those gpasm writes; the chip selector and the fuse review read it. Then
// make-devdb on broken input.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "ide/build/core/chipfacts.h"
#include "ide/build/core/fuserows.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "tools/devdbgen/devdbgen.h"
#include "tools/devdbgen/gputilsfiles.h"

namespace qvx::devdbgen {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

const fs::path kGputils = QVX_GPUTILS_DIR;
const std::string kDatabase = std::string(QVX_STAGE_DIR) + "/devices4.dat";
const std::string kGenerator = std::string(QVX_BUILD_DIR) + "/testing/bin/make-devdb";

// A part as the test finds it: its stem and the header file that goes with its linker script.
struct GputilsPart {
    std::string stem;
    std::string header;
};

// Collects the parts that have both a linker script named <stem>_g.lkr and a header. A script
// without a header under either name is left out, so the tests do not expect its part in the
// database.
std::vector<GputilsPart> gputilsParts()
{
    std::vector<GputilsPart> parts;
    for (const auto &entry : fs::directory_iterator(kGputils / "lkr")) {
        const std::string file = entry.path().filename().string();
        // "_g.lkr" has six characters, so seven is the shortest name that leaves a stem. The size
        // test must come first: for a shorter name size() - 6 would wrap around and substr would
        // throw.
        if (file.size() < 7 || file.substr(file.size() - 6) != "_g.lkr")
            continue;
        const std::string stem = file.substr(0, file.size() - 6);
        if (stem.rfind("17c", 0) == 0)
            continue; // PIC17: no compiler takes it
        // The name with the leading p is tried first, and the break keeps a part with both headers
        // from being listed twice.
        for (const std::string &header : {"p" + stem + ".inc", stem + ".inc"})
            if (fs::exists(kGputils / "header" / header)) {
                parts.push_back({stem, header});
                break;
            }
    }
    // A directory is read in no fixed order. Sorting by stem makes a given seed draw the same
    // parts again from the same gputils folder.
    std::sort(parts.begin(), parts.end(),
              [](const GputilsPart &a, const GputilsPart &b) { return a.stem < b.stem; });
    return parts;
}

// Runs the command through the shell and returns stdout and stderr together. The status is the raw
// wait status from pclose, not an exit code, so callers compare it only with 0; it is -1 when the
// pipe could not be opened.
std::string output(const std::string &command, int &status)
{
    std::string text;
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    status = pipe ? ::pclose(pipe) : -1;
    return text;
}

// The processor number gpasm writes into an old-format COFF file for the part.
std::uint16_t gpasmNumber(const std::string &stem, const fs::path &folder)
{
    // A source with nothing but an end directive is enough, because only the processor number in
    // the object file is wanted.
    test::writeFile(folder / "empty.asm", " end\n");
    int status = 0;
    output("gpasm -q -c -C -p p" + stem + " -o '" + (folder / "out.o").string() + "' '" +
               (folder / "empty.asm").string() + "'",
           status);
    // Some parts are tried a second time without the leading p, namely those gpasm refused under
    // the first name.
    if (status != 0)
        output("gpasm -q -c -C -p " + stem + " -o '" + (folder / "out.o").string() + "' '" +
                   (folder / "empty.asm").string() + "'",
               status);
    const std::string coff = test::readFile(folder / "out.o");
    EXPECT_GE(coff.size(), 28u) << stem;
    // The expectation above reports a short file but lets the function go on, so this return keeps
    // the two index accesses below within the string.
    if (coff.size() < 28)
        return 0;
    // The number is stored low byte first: bytes 0x34 0x12 give 0x1234. The casts to unsigned char
    // stop a byte of 0x80 or more from filling the upper bits with ones.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(coff[24]) |
                                      static_cast<unsigned char>(coff[25]) << 8);
}

// Matches any of the words anywhere in the region's name, with case significant, so "config" finds
// both "config" and ".config".
bool named(const LinkerRegion &region, std::initializer_list<const char *> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char *part) {
        return region.name.find(part) != std::string::npos;
    });
}
bool isConfig(const LinkerRegion &region) { return named(region, {"config", "cfgmem"}); }
bool isIdLocations(const LinkerRegion &region) { return named(region, {"idlocs", "userid", "usrlocs"}); }
// Regions that must not count as program memory: their addresses may lie far above the code and
// would stretch the computed program size.
bool isSpecial(const LinkerRegion &region)
{
    return isConfig(region) || isIdLocations(region) || named(region, {"devid", "device_id", "eedata"});
}

// Bytes the coded register list takes, walking its group headers.
std::size_t registerListBytes(const DeviceRecord &record)
{
    std::size_t at = 0;
    // The list ends at a zero header or at the end of its field, whichever comes first, so a
    // completely full list needs no terminator.
    while (at < kSfrListBytes && record.byteAt(kSfrListField + at) != 0) {
        const std::uint8_t header = record.byteAt(kSfrListField + at);
        // A header of 0x80 or more stands for a group of 5 bytes. Below that, the group grows by 2
        // bytes for each step above 1: header 1 takes 5 bytes, header 3 takes 5 + 2 * 2 = 9.
        at += header >= 0x80 ? 5 : 5 + 2 * (header - 1u);
    }
    return at;
}

class GeneratedDatabase : public ::testing::Test {
protected:
    // Set before each test and not once for the program, because the make-devdb test below points
    // the reader at its own scratch database.
    void SetUp() override { SetDeviceDatabaseFile(kDatabase); }
};

TEST_F(GeneratedDatabase, HoldsEveryPartWithALinkerScriptAndLoadsThroughTheReader)
{
    // The staged database must be the one the build made, byte for byte; otherwise the tests below
    // would judge a stale copy.
    EXPECT_EQ(test::readFile(kDatabase),
              test::readFile(std::string(QVX_BUILD_DIR) + "/tools/devdbgen/devices4.dat"));
    std::set<std::string> expected;
    for (const GputilsPart &part : gputilsParts())
        expected.insert(deviceNameOf(part.stem));
    std::set<std::string> found;
    std::map<int, int> perFamily;
    ForEachDevice(
        [&](const DeviceRecord &record) {
            // A second record with the same name would vanish in the set and leave the comparison
            // below unchanged, so duplicates are caught at the insertion.
            EXPECT_TRUE(found.insert(record.name()).second) << record.name() << " twice";
            ++perFamily[record.compilerId()];
            return true;
        },
        0xFF);
    EXPECT_EQ(found, expected);
    std::printf("%zu parts: %d 12-bit, %d 14-bit, %d PIC18\n", found.size(), perFamily[0],
                perFamily[1], perFamily[3]);
    // Fails when a record carries a compiler id other than 0, 1 and 3.
    EXPECT_EQ(perFamily.size(), 3u);
    // Two empty sets would compare equal, so this lower bound catches a gputils folder in which
    // hardly any part was found.
    EXPECT_GT(found.size(), 600u);
}

TEST_F(GeneratedDatabase, PartsDrawnAtRandomAreWhatTheirHeaderAndLinkerScriptSay)
{
    const std::vector<GputilsPart> all = gputilsParts();
    std::vector<GputilsPart> sample;
    // Each run draws other parts. The trace puts the seed into every failure message; to repeat a
    // failing draw, set this variable to that number.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::sample(all.begin(), all.end(), std::back_inserter(sample), 20, std::mt19937(seed));
    // These four are checked in every run, since the full comparison of configuration words at the
    // end of the loop is made for them alone. One may also have been drawn above; it is then
    // simply checked twice.
    for (const std::string must : {"16f877a", "16f628a", "18f4520", "18f452"})
        sample.push_back({must, "p" + must + ".inc"});
    const RegisterNameTable names = ReadRegisterNames();
    test::ScratchDir scratch;

    for (const GputilsPart &part : sample) {
        const std::string name = deviceNameOf(part.stem);
        SCOPED_TRACE(name);
        const auto record = FindDevice(name);
        ASSERT_TRUE(record);
        const DeviceHeader header = parseDeviceHeader(
            test::readFile(kGputils / "header" / part.header), part.header);
        const auto regions = parseLinkerScript(
            test::readFile(kGputils / "lkr" / (part.stem + "_g.lkr")), part.stem);

        // Family, memories and places.
        const bool pic18 = std::any_of(regions.begin(), regions.end(),
                                       [](const LinkerRegion &r) { return r.kind == "ACCESSBANK"; });
        const LinkerRegion *config = nullptr;
        const LinkerRegion *ids = nullptr;
        const LinkerRegion *eeprom = nullptr;
        std::uint32_t programEnd = 0;
        // Only CODEPAGE regions describe program, configuration, ID and EEPROM space. The pointers
        // kept here point into regions, which stays unchanged until the end of this pass.
        for (const LinkerRegion &region : regions) {
            if (region.kind != "CODEPAGE")
                continue;
            if (isConfig(region))
                config = &region;
            else if (isIdLocations(region))
                ids = &region;
            else if (named(region, {"eedata"}))
                eeprom = &region;
            // The range's last address is inclusive, so the end is one past it: a page from 0x0 to
            // 0x7FFF gives 0x8000.
            if (!isSpecial(region))
                programEnd = std::max(programEnd, region.range.last + 1);
        }
        ASSERT_TRUE(config);
        // A PIC18 with its configuration below 0x200000 keeps it in flash, and its program memory
        // is counted through the last configuration byte. A range ending at 0x3FFD makes the end
        // 0x3FFE, that is 0x1FFF words.
        const bool configInFlash = pic18 && config->range.first < 0x200000;
        if (configInFlash)
            programEnd = config->range.last + 1;
        // Compiler id 3 is PIC18. The others are told apart by the configuration address: below
        // 0x2000 is the 12-bit family, id 0, while 0x2007 and 0x8007 both give the 14-bit family,
        // id 1.
        EXPECT_EQ(record->compilerId(), pic18 ? 3 : config->range.first < 0x2000 ? 0 : 1);
        // PIC18 scripts count addresses in bytes, two to a program word; the scripts of the other
        // families count words.
        EXPECT_EQ(record->programWords(), pic18 ? programEnd / 2 : programEnd);
        // The record holds the EEPROM size in units of 16: a region of 0x100 addresses must read
        // back as 16 units, and a part without the region as 0.
        EXPECT_EQ(record->eepromUnits() * 16u,
                  eeprom ? eeprom->range.last - eeprom->range.first + 1 : 0u);
        EXPECT_EQ(record->configAddress(), pic18 ? 0u : config->range.first);
        EXPECT_EQ(record->idLocationAddress(), ids ? ids->range.first : 0u);
        EXPECT_EQ(record->deviceNumber(), gpasmNumber(part.stem, scratch.path()));

        // RAM map: what __MAXRAM reaches and __BADRAM leaves.
        const auto ramMap = record->ramMap();
        // An address is expected to be usable when it is at most maxRam and in none of the bad
        // ranges, both ends of a range included.
        for (std::uint32_t address = 0; address < ramMap.size(); ++address) {
            bool bad = address > header.maxRam;
            for (const AddressRange &range : header.badRam)
                bad = bad || (address >= range.first && address <= range.last);
            // An assertion and not an expectation, so that a shifted map stops at its first wrong
            // address instead of reporting thousands.
            ASSERT_EQ(ramMap[address] != 0, !bad) << "RAM " << address;
        }

        // Registers: each decoded pair names a register of the header at its address, and
        // every address is there unless the list is full.
        std::multimap<std::string, std::uint32_t> registers;
        std::set<std::uint32_t> addresses;
        for (const auto &[registerName, address] : header.registers) {
            // A multimap keeps each address when a header defines the same name more than once; a
            // decoded pair may then match any of them.
            registers.emplace(registerName, address);
            addresses.insert(address);
        }
        const std::vector<SfrPair> pairs = DecodeSfrList(*record);
        std::set<std::uint32_t> decoded;
        for (const SfrPair &pair : pairs) {
            const std::string registerName(names.nameOf(pair.nameNumber));
            const auto [first, last] = registers.equal_range(registerName);
            EXPECT_TRUE(std::any_of(first, last, [&](const auto &r) { return r.second == pair.address; }))
                << registerName << " at " << pair.address;
            decoded.insert(pair.address);
        }
        // Fewer addresses than the header has are accepted only when the coded list reaches to
        // within six bytes of the end of its field. With room left, the two sets must be equal.
        if (decoded.size() < addresses.size())
            EXPECT_GE(registerListBytes(*record), kSfrListBytes - 6);
        else
            EXPECT_EQ(decoded, addresses);

        // Configuration: every fuse entry is a setting of the header, its mask the bits the
        // setting's values change and its value one of them, in the word of the setting's
        // address. Headers that give their settings as comments only (J series) have none.
        const std::uint32_t base = configInFlash || !pic18 ? config->range.first : 0x300000;
        std::set<int> headerWords;
        std::map<int, std::vector<std::pair<std::uint16_t, std::set<std::uint16_t>>>> truth;
        for (const HeaderConfigSetting &setting : header.configSettings) {
            // The setting's word comes without the underscore that the address table keeps in its
            // keys: "CONFIG" is looked up as "_CONFIG".
            const auto address = header.configAddresses.find("_" + setting.word);
            if (address == header.configAddresses.end() || setting.options.empty())
                continue;
            // On PIC18 two byte addresses make one word, the odd one being its high byte: 0x300003
            // has offset 3, so it belongs to word 2, shifted by 8. Elsewhere each address is a
            // word, and 0x2007 with base 0x2007 is word 1.
            const std::uint32_t offset = address->second - base;
            const int word = static_cast<int>(pic18 ? offset / 2 : offset) + 1;
            const unsigned shift = pic18 && (offset & 1) ? 8 : 0;
            std::uint32_t mask = 0;
            // Comparing with the first option is enough: where two options differ in a bit, at
            // least one of them differs from the first. Options 0x3FFB and 0x3FFF give the mask
            // 0x0004 and, below, the values 0x0000 and 0x0004.
            for (const HeaderConfigOption &option : setting.options)
                mask |= option.value ^ setting.options.front().value;
            std::set<std::uint16_t> values;
            for (const HeaderConfigOption &option : setting.options)
                values.insert(static_cast<std::uint16_t>((option.value & mask) << shift));
            // A setting whose options all have the same value changes no bit, so there is nothing
            // a fuse entry could choose.
            if (mask != 0) {
                truth[word].emplace_back(static_cast<std::uint16_t>(mask << shift), values);
                headerWords.insert(word);
            }
        }
        std::set<int> recordWords;
        for (int entry = 1; entry <= kFuseEntries; ++entry) {
            const std::uint16_t mask = record->fuseMask(entry);
            // A zero mask marks an unused entry. With no settings read from the header there is
            // nothing to compare with, so all entries are passed over.
            if (mask == 0 || truth.empty())
                continue;
            const int word = record->fuseWord(entry);
            recordWords.insert(word);
            // For a word the header does not know, the lookup yields an empty list, and the
            // expectation below fails with the entry's number.
            const auto &settings = truth[word];
            EXPECT_TRUE(std::any_of(settings.begin(), settings.end(), [&](const auto &setting) {
                return setting.first == mask && setting.second.count(record->fuseValue(entry));
            })) << "entry " << entry << " mask " << mask << " value " << record->fuseValue(entry)
                << " word " << word;
        }
        // The loop above only shows that the record's entries are right, not that none is lacking.
        // For these parts every word with a real setting must also have an entry.
        if (part.stem == "16f877a" || part.stem == "16f628a" || part.stem == "18f4520" ||
            part.stem == "18f452") {
            EXPECT_EQ(recordWords, headerWords);
        }
    }
}

TEST_F(GeneratedDatabase, TheChipSelectorListsItsPartsAndTheFuseReviewShowsEveryWord)
{
    std::vector<std::string> list;
    ListDeviceNames(list, compilerBit(0) | compilerBit(1) | compilerBit(3), 0);
    // A superset, so that the test names a few parts of each family and still holds when gputils
    // brings more.
    EXPECT_THAT(list, IsSupersetOf({"PIC12F509", "PIC16F877A", "PIC16F628A", "PIC18F452",
                                    "PIC18F4520", "PIC18F67J60", "PIC16F1937"}));

    const ChipFacts known = ChipFactsOf(FindDevice("PIC16F877A"));
    EXPECT_EQ(known.compiler, CompilerIdToName(1));
    EXPECT_FALSE(known.noDeviceId);
    EXPECT_TRUE(known.programming);
    EXPECT_FALSE(known.debugging); // no debug executive in the run tree
    EXPECT_TRUE(ChipFactsOf(FindDevice("PIC16F84A")).noDeviceId);
    // The enhanced 14-bit parts keep their configuration at 0x8007, where the 14-bit model
    // does not write: no programming algorithm.
    EXPECT_FALSE(ChipFactsOf(FindDevice("PIC16F1937")).programming);

    const auto pic18f4520 = FindDevice("PIC18F4520");
    ASSERT_TRUE(pic18f4520);
    const std::vector<FuseRow> rows =
        FuseRows(*pic18f4520, {}, [](int number) { return GetHeaderString(number); });
    std::set<std::string> words;
    std::set<std::string> keywords;
    for (const FuseRow &row : rows) {
        // The text before the dot is the word number, so a position such as "4.2" counts for word
        // 4.
        words.insert(row.position.substr(0, row.position.find('.')));
        keywords.insert(row.keyword);
    }
    EXPECT_EQ(words, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_THAT(keywords, IsSupersetOf({"OSC_HS", "WDT_OFF", "XINST_OFF", "DEBUG_ON", "CP0_ON",
                                        "WRTC_ON", "EBTR3_OFF", "EBTRB_ON"}));
}

// A gputils folder of one part, enough for make-devdb.
void writeGputils(const fs::path &root, const std::string &header)
{
    fs::create_directories(root / "header");
    fs::create_directories(root / "lkr");
    test::writeFile(root / "header" / "p16test.inc", header);
    // One page up to 0x3FF makes 0x400 program words, the size the test reads back.
    test::writeFile(root / "lkr" / "16test_g.lkr",
                    "CODEPAGE NAME=page START=0x0 END=0x3FF\n"
                    "CODEPAGE NAME=.config START=0x2007 END=0x2007 PROTECTED\n");
    test::writeFile(root / "listing.txt", "");
}

TEST(MakeDevdb, FailsWithFileAndLineAndLeavesNoDatabase)
{
    test::ScratchDir scratch;
    const std::string numbers = std::string(QVX_SOURCE_ROOT) + "/tools/devdbgen/coffnumbers.txt";
    const fs::path out = scratch / "devices4.dat";
    const auto run = [&](const fs::path &root, const std::string &listing, int &status) {
        return output(kGenerator + " '" + root.string() + "' '" + listing + "' '" + numbers + "' '" +
                          out.string() + "'",
                      status);
    };

    // The sound folder goes first: its database is what the failing runs must leave alone, and all
    // runs write to the same path.
    writeGputils(scratch / "good", ";----- Register Files ---\nPORTA EQU H'0005'\n");
    int status = 0;
    EXPECT_THAT(run(scratch / "good", (scratch / "good" / "listing.txt").string(), status),
                HasSubstr("make-devdb: 1 parts"));
    // The rest compares with this first database, so without it there is no point in going on.
    ASSERT_EQ(status, 0);
    SetDeviceDatabaseFile(out.string());
    const auto part = FindDevice("PIC16TEST");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->programWords(), 0x400u);
    const std::string good = test::readFile(out);

    // The X in the last value is no hexadecimal digit. It stands on the third line, which is the
    // line number the message must give.
    writeGputils(scratch / "bad", ";----- Register Files ---\nPORTA EQU H'0005'\nPORTB EQU H'00X6'\n");
    const std::string header = (scratch / "bad" / "header" / "p16test.inc").string();
    EXPECT_THAT(run(scratch / "bad", (scratch / "bad" / "listing.txt").string(), status),
                HasSubstr(header + ":3: the value of PORTB is no number"));
    EXPECT_NE(status, 0);
    EXPECT_EQ(test::readFile(out), good); // the last good database stays, whole
    // Nor may a failed run leave its partly written output beside the database.
    EXPECT_FALSE(fs::exists(out.string() + ".part"));

    // The folder is the sound one again, so the listing that cannot be opened is the only cause of
    // this failure.
    EXPECT_THAT(run(scratch / "good", (scratch / "missing.txt").string(), status),
                HasSubstr("missing.txt: cannot open"));
    EXPECT_NE(status, 0);
}

} // namespace
} // namespace qvx::devdbgen
