// COFF files made by gputils (gpasm -c -C, gplink -c: the old format with magic 0x1234) read
// the same as gpvo lists them; gputils' default format is refused.
#include <filesystem>

#include <gtest/gtest.h>

#include "common/coff/coff_dump.h"
#include "devicefolder.h"
#include "testing/devdb/standarddb.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// The path lies under the build folder, so the files must already exist there when the tests run.
std::filesystem::path fixture(const std::string &name)
{
    return std::filesystem::path(QVX_BUILD_DIR) / "testing" / "coff" / "gputils" / name;
}

// The parameter is a bare base name. Each test appends the ending it needs: .cof, .hex or
// -new.cof.
class GputilsCoff : public ScratchTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(GputilsCoff, ReadsWhatGpvoLists)
{
    const std::filesystem::path file = fixture(std::string(GetParam()) + ".cof");
    const GpvoListing listing = gpvoListing(file.string());
    TCoff coff;
    coff.Open(file.string());

    EXPECT_EQ(coff.FileHeader().f_magic, 0x1234);
    EXPECT_EQ(coff.FileHeader().f_opthdr, 16);
    // A mismatch has to stop the test here, because the loop below uses one index for both section
    // lists.
    ASSERT_EQ(coff.SectionCount(), listing.sections.size());
    for (std::size_t s = 0; s < listing.sections.size(); ++s) {
        const tSectionInfo &section = coff.Section(static_cast<std::ptrdiff_t>(s));
        EXPECT_EQ(coff.SectionName(section.header), listing.sections[s].name);
        std::vector<std::pair<unsigned, unsigned>> lines;
        for (const CoffLineNumber &l : section.lineNumbers)
            lines.emplace_back(l.l_lnno, l.l_paddr);
        // Comparing whole vectors checks the number and the order of the line entries as well as
        // their values.
        EXPECT_EQ(lines, listing.sections[s].lines) << listing.sections[s].name;
    }
    ASSERT_FALSE(listing.symbols.empty());
    for (const auto &[index, name] : listing.symbols) {
        // The listing counts symbols from 1 and Symbol() from 0, so the entry listed as 1 is
        // Symbol(0).
        const CoffSymbolEntry &entry = coff.Symbol(static_cast<std::ptrdiff_t>(index) - 1);
        EXPECT_EQ(entry.kind, CoffEntryKind::Symbol) << index;
        EXPECT_EQ(coff.SymbolName(entry), name) << index;
    }
    // The header's count takes in auxiliary entries, so SymbolCount() must count them too, not
    // just the named symbols.
    EXPECT_EQ(coff.SymbolCount(), coff.FileHeader().f_nsyms);
}

TEST_P(GputilsCoff, RawDataIsWhatTheHexFileHolds)
{
    const std::string name = GetParam();
    const auto image = intelHexImage(readFile(fixture(name + ".hex")));
    TCoff coff;
    coff.Open(fixture(name + ".cof").string());
    std::size_t compared = 0;
    for (std::size_t s = 0; s < coff.SectionCount(); ++s) {
        const tSectionInfo &section = coff.Section(static_cast<std::ptrdiff_t>(s));
        // A zero file pointer means the section has no bytes in the file, so there is nothing to
        // compare and rawData is not touched.
        if (section.header.s_scnptr == 0)
            continue;
        // The hex file is addressed by byte and the section by two-byte word: word 0x10 starts at
        // byte 0x20.
        const std::uint32_t at = 2 * section.header.s_paddr; // word address of a 14-bit part
        for (std::size_t i = 0; i < section.rawData->size(); ++i, ++compared)
            EXPECT_EQ(image.at(at + static_cast<std::uint32_t>(i)), (*section.rawData)[i])
                << coff.SectionName(section.header) << " byte " << i;
    }
    // Without this check the test would pass with nothing compared if every section were skipped.
    EXPECT_GT(compared, 10u);
}

TEST_P(GputilsCoff, FindsThePic16f877aOfTheStandardDatabase)
{
    // The folder must be in place before Open() and outlive the checks, since its destructor
    // resets the install folder.
    DeviceFolder folder(scratch.path(), devdb::standardDatabase());
    TCoff coff;
    coff.Open(fixture(std::string(GetParam()) + ".cof").string());
    EXPECT_EQ(coff.OptionalHeader().proc_type, devdb::kNumberPic16f877a);
    ASSERT_TRUE(coff.DeviceFound());
    EXPECT_EQ(coff.Device().name(), "PIC16F877A");
}

TEST_P(GputilsCoff, RefusesTheNewFormat)
{
    const std::string file = fixture(std::string(GetParam()) + "-new.cof").string();
    TCoff coff;
    try {
        coff.Open(file);
        // FAIL() returns from the test, so the IsLoaded() check below is reached only after a
        // TCoffError was caught.
        FAIL() << "opened " << file;
    } catch (const TCoffError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Coff file '" + file + "' does not appear to be a valid COFF file.");
    }
    EXPECT_FALSE(coff.IsLoaded());
}

TEST_P(GputilsCoff, ACopyCutTo100BytesLacksItsStringTable)
{
    const std::string bytes = readFile(fixture(std::string(GetParam()) + ".cof"));
    const std::filesystem::path cut = scratch / "cut.cof";
    // The string table comes last in a COFF file, after the symbols, so the first 100 bytes keep
    // the headers but lose the table.
    writeFile(cut, bytes.substr(0, 100));
    TCoff coff;
    try {
        coff.Open(cut.string());
        FAIL() << "opened the cut copy";
    } catch (const TCoffError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Coff file '" + cut.string() + "' could not read string table length.");
    }
}

// A further name here needs its .cof, .hex and -new.cof files, as each test runs once for each
// name.
INSTANTIATE_TEST_SUITE_P(Programs, GputilsCoff, ::testing::Values("blink", "tables"));

} // namespace
} // namespace qvx::test
