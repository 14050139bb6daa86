#include <sstream>

#include <gtest/gtest.h>

#include "coffsupport.h"
#include "devicefolder.h"
#include "sample.h"
#include "testing/coff/demo.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

class CoffDump : public ScratchTest {};

// The demo file holds every auxiliary kind, two line-number tables' worth of entries,
// relocations, raw data, a section without file data, long names, the markers and an
// extension with list lines and all three function tags.
TEST_F(CoffDump, OfTheDemoFileMatchesTheGoldenText)
{
    DeviceFolder folder(scratch.path(), devdb::standardDatabase());
    TCoff coff;
    openBytes(coff, demo::demoCof(), "demo.cof");
    std::ostringstream dump;
    coff.Dump(dump);
    const std::string golden =
        readFile(std::filesystem::path(QVX_TEST_SOURCE_DIR) / "golden" / "demo.cof.txt");
    EXPECT_EQ(dump.str(), golden);
}

// The drivers' dump class writes code sections through DumpExtra.
class RecordingCoff : public TCoff {
public:
    void DumpExtra(std::ostream &Out, std::uint32_t Address, std::uint32_t Size,
                   std::span<const std::uint8_t> Data) const override
    {
        calls.push_back({Address, Size, std::vector<std::uint8_t>(Data.begin(), Data.end())});
        Out << "[extra]\n";
    }
    struct Call {
        std::uint32_t address;
        std::uint32_t size;
        std::vector<std::uint8_t> data;
    };
    mutable std::vector<Call> calls;
};

TEST(CoffDumpExtra, IsCalledForCodeSectionsWithTheirRawData)
{
    RecordingCoff coff;
    openBytes(coff, sampleWriter().build().bytes);
    std::ostringstream dump;
    coff.Dump(dump);
    ASSERT_EQ(coff.calls.size(), 1u); // .udata is no code section
    EXPECT_EQ(coff.calls[0].address, 0x10u);
    EXPECT_EQ(coff.calls[0].size, 6u);
    EXPECT_EQ(coff.calls[0].data, *coff.Section(0).rawData);
    EXPECT_NE(dump.str().find("Raw Data:\n0530a000 0800\n\n[extra]\n\n"), std::string::npos)
        << dump.str();
}

TEST_F(CoffDump, BaseDumpEndsAfterTheOptionalHeaderNamingAnUnknownDevice)
{
    DeviceFolder folder(scratch.path(), ""); // a database without records
    TCoff coff;
    openBytes(coff, sampleWriter().build().bytes);
    std::ostringstream dump;
    coff.TCoffBase::Dump(dump);
    EXPECT_TRUE(dump.str().ends_with("proc_type=0x0000877a [Unknown Device]\nrom_width_bits=14\n"
                                     "ram_width_bits=8\n\n"))
        << dump.str();
    EXPECT_TRUE(dump.str().starts_with("CoffFile (x.cof):\n\nFile Header:\nf_magic=4660\n"))
        << dump.str();
}

} // namespace
} // namespace qvx::test
