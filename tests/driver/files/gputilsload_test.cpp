// HEX files that gputils assembled and linked, loaded into the recording chip: the hook
// order, every word against gpdasm's listing of the same file, where the configuration and
// EEPROM land, and the writer giving back gputils' records byte for byte.
#include <map>

#include <gtest/gtest.h>

#include "driver/files/fileloaders.h"
#include "driver/files/hexloader.h"
#include "platform/textkit.h"
#include "recordingchip.h"
#include "testing/gputils/gputils.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::describe;
using test::RecordingChip;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";

// What sets each gputils file apart. The configuration range is half open and in file byte
// addresses: for t16, 0x400E to 0x4010 is the single word at word address 0x2007.
struct Fixture {
    const char *stem;
    bool wordAddressed;   // gpdasm lists word addresses (12- and 14-bit families)
    bool pageRecordFirst; // the format starts with a page record (INHX32)
    BlockAddress configFrom, configTo; // where the configuration records lie
};

// A stem names the .hex and .dis fixtures as well as the test, so both files must exist for each
// row.
const Fixture kFixturesTable[] = {
    {"t16", true, true, 0x400E, 0x4010},
    {"t12", true, false, 0x1FFE, 0x2000},
    {"t18", false, true, 0x300000, 0x30000E},
    {"t18j", false, true, 0x1FFF8, 0x20000},
};

// Splits text at lineEnd and drops empty lines: "a\n\nb" gives "a" and "b". A last line without a
// line end is kept, because a failed search takes the end of the text as the line's end.
std::vector<std::string> lines(const std::string &text, std::string_view lineEnd)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(lineEnd, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            result.push_back(text.substr(start, end - start));
        start = end + lineEnd.size();
    }
    return result;
}

// Checks that the last record is the end record and returns the rest. It uses EXPECT because
// ASSERT needs a function returning void, so the emptiness test is repeated to keep back() and
// pop_back() off an empty vector.
std::vector<std::string> withoutEndRecord(std::vector<std::string> records)
{
    EXPECT_FALSE(records.empty());
    if (!records.empty()) {
        EXPECT_EQ(records.back(), ":00000001FF");
        records.pop_back();
    }
    return records;
}

class GputilsHexLoad : public ::testing::TestWithParam<Fixture> {
protected:
    // A fatal failure here keeps the test body from running. The loader is destroyed when SetUp
    // ends, so the tests work only from what the chip recorded.
    void SetUp() override
    {
        THexFileLoader loader(hexFile());
        std::string error = "not set";
        chip.LoadFile(&loader, error);
        ASSERT_EQ(error, "");
    }
    std::string hexFile() const { return kFixtures + GetParam().stem + ".hex"; }

    // The loaded bytes by file address; a byte loaded twice fails the test.
    std::map<BlockAddress, std::uint8_t> image() const
    {
        std::map<BlockAddress, std::uint8_t> bytes;
        for (const memdata &block : chip.added)
            for (std::size_t i = 0; i < block.Data.size(); ++i)
                EXPECT_TRUE(bytes.emplace(block.Address + i, byteAt(block.Data, i)).second)
                    << "byte at " << block.Address + i << " loaded twice";
        return bytes;
    }

    RecordingChip chip;
};

TEST_P(GputilsHexLoad, HooksComeInLoadOrder)
{
    // Each record logs two lines, and ClearImage and FinishLoad add one each. Record i therefore
    // sits at 1 + 2i and 2 + 2i, so record 1 is at 3 and 4. The size is asserted first because the
    // loop indexes the log by this rule.
    ASSERT_EQ(chip.log.size(), 2 * chip.added.size() + 2) << chip.logText();
    EXPECT_EQ(chip.log.front(), "ClearImage");
    for (std::size_t i = 0; i < chip.added.size(); ++i) {
        // The same text is expected in both lines, so in these files the adjustment step must
        // leave the record as it was.
        const std::string record = describe(chip.added[i]);
        EXPECT_EQ(chip.log[1 + 2 * i], "AdjustConfigAddress " + record);
        EXPECT_EQ(chip.log[2 + 2 * i], "AddLoadedRecord " + record + " reader");
    }
    EXPECT_EQ(chip.log.back(), "FinishLoad " + std::string(GetParam().stem) + ".hex");
    EXPECT_EQ(chip.Caption, std::string(GetParam().stem) + ".hex");
}

TEST_P(GputilsHexLoad, WordsEqualGpdasmListing)
{
    const auto bytes = image();
    std::size_t listed = 0;
    for (const std::string &line :
         lines(test::readFile(kFixtures + GetParam().stem + ".dis"), "\n")) {
        auto entry = gputils::parseListingLine(line);
        ASSERT_TRUE(entry) << entry.error().text();
        // "db" lines list single bytes: the 14-bit EEPROM (listed from 0x2100, in the file
        // from 0x4200) and the PIC18 configuration and EEPROM bytes.
        const bool oneByte = entry->text.starts_with("db");
        // Brings the listed address to the file's byte address. In a word-addressed family the
        // word at 0x2007 lies at 0x400E, while an EEPROM byte listed at 0x2100 lies at 0x2100 +
        // 0x2100 = 0x4200. The other families already list byte addresses.
        BlockAddress at = entry->address;
        if (GetParam().wordAddressed)
            at = oneByte ? entry->address + 0x2100 : entry->address * 2;
        const std::size_t width = oneByte ? 1 : 2;
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const auto found = bytes.find(BlockAddress(at + i));
            ASSERT_NE(found, bytes.end()) << "nothing loaded for: " << line;
            // The low byte comes first: 8A followed by 11 gives 0x118A.
            word |= std::uint32_t(found->second) << (8 * i);
        }
        EXPECT_EQ(word, entry->word) << line;
        listed += width;
    }
    // The loop has shown that each listed byte was loaded with the right value; equal totals show
    // the reverse, that nothing else was loaded.
    EXPECT_EQ(listed, bytes.size()) << "bytes loaded that gpdasm does not list";
}

TEST_P(GputilsHexLoad, ConfigurationRecordsLieWhereTheFamilyKeepsThem)
{
    std::size_t configBytes = 0;
    for (const memdata &block : chip.added) {
        // A block that starts inside the range must also end inside it; ending exactly at configTo
        // is allowed, since that address is the first one outside.
        if (block.Address >= GetParam().configFrom && block.Address < GetParam().configTo) {
            EXPECT_LE(block.Address + block.Data.size(), GetParam().configTo) << describe(block);
            configBytes += block.Data.size();
        }
    }
    EXPECT_GT(configBytes, 0u) << chip.logText();
}

TEST_P(GputilsHexLoad, WriterGivesBackTheDataAndPageRecords)
{
    THEXWriter writer;
    for (const memdata &block : chip.added)
        writer.Add(block);
    test::ScratchDir dir;
    const std::string written = (dir / "written.hex").string();
    writer.WriteFile(written, "", GetParam().pageRecordFirst);
    // The writer ends its lines with CR LF and gputils with LF, so each text is split by its own
    // line end and only the records are compared, in order.
    EXPECT_EQ(withoutEndRecord(lines(test::readFile(written), "\r\n")),
              withoutEndRecord(lines(test::readFile(hexFile()), "\n")));
}

INSTANTIATE_TEST_SUITE_P(Files, GputilsHexLoad, ::testing::ValuesIn(kFixturesTable),
                         [](const auto &row) { return std::string(row.param.stem); });

TEST(GputilsHexFiles, EepromRecordsLoadAtTheFamilysFileAddress)
{
    // The EEPROM record is expected last in both files. The 14-bit file gives each EEPROM byte a
    // two-byte word, so 12 00 41 42 loads as 12 00 00 00 41 00 42 00 from 0x4200, twice the word
    // address 0x2100. The PIC18 file stores its bytes one after another.
    for (const auto &[stem, eeprom] : {std::pair{"t16", "00004200 1200000041004200"},
                                       std::pair{"t18", "00F00000 12344142"}}) {
        RecordingChip chip;
        THexFileLoader loader(kFixtures + stem + ".hex");
        std::string error;
        chip.LoadFile(&loader, error);
        ASSERT_EQ(error, "") << stem;
        ASSERT_FALSE(chip.added.empty()) << stem;
        EXPECT_EQ(describe(chip.added.back()), eeprom) << stem;
    }
}

} // namespace
} // namespace qvx
