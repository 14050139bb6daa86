// The project's device: from the symbol file, the project file or the device number.
#include "common/zdwinc.h"

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "projecttree.h"

namespace qvx {
namespace {

using test::crlf;

class ProcessorTest : public test::ProjectTree {};

TEST_F(ProcessorTest, FallsBackFromSymToProcessorTextToTheDeviceNumber)
{
    // Three different devices, so that each result shows which source it came from.
    write("p.pjt", crlf("[PROJECT]\nProcessor=0x877A\nProcessor_Text=PIC12F675\n"));
    write("p.sym", crlf("Compiler Settings:\n    Processor:      PIC18F4520\n"));
    EXPECT_EQ(GetProjectProcessor(path("p")), "PIC18F4520");

    // The symbol file is there but has no Processor line, so the next source is used.
    write("p.sym", crlf("Compiler Settings:\n    ICD Provisions: No\n"));
    EXPECT_EQ(GetProjectProcessor(path("p")), "PIC12F675");

    std::filesystem::remove(scratch / "p.sym");
    // Only the number is left. The name found for 0x877A is returned and also stored, as a new
    // line right after Processor, with the rest of the file kept.
    write("p.pjt", crlf("[PROJECT]\nProcessor=0x877A\n[Units]\nCount=1\n1=p.c\n"));
    EXPECT_EQ(GetProjectProcessor(path("p")), "PIC16F877A");
    EXPECT_EQ(read("p.pjt"), crlf("[PROJECT]\nProcessor=0x877A\nProcessor_Text=PIC16F877A\n"
                                  "[Units]\nCount=1\n1=p.c\n"));
}

TEST_F(ProcessorTest, AReadOnlyProjectStillNamesItsDevice)
{
    // The name cannot be stored here, and that must not cost the caller the result.
    const std::string text = crlf("[PROJECT]\nProcessor=0x4520\n");
    write("p.pjt", text);
    makeReadOnly("p.pjt");
    EXPECT_EQ(GetProjectProcessor(path("p")), "PIC18F4520");
    EXPECT_EQ(read("p.pjt"), text);
}

TEST_F(ProcessorTest, UnknownDevicesGiveNoName)
{
    // 0x1877A needs more than 16 bits; cut to the low 16 it would be 0x877A, a known device, so it
    // must be refused and not cut.
    const std::pair<const char *, const char *> rows[] = {
        {"none", "[PROJECT]\nProcessor=0x1234\n"},
        {"not a number", "[PROJECT]\nProcessor=PIC\n"},
        {"too big", "[PROJECT]\nProcessor=0x1877A\n"},
        {"nothing", "[PROJECT]\nToolSuite=QVX\n"},
    };
    for (const auto &[name, text] : rows) {
        write("p.pjt", text);
        EXPECT_EQ(GetProjectProcessor(path("p")), "") << name;
        EXPECT_EQ(read("p.pjt"), text) << name;
    }
    EXPECT_EQ(GetProjectProcessor(path("missing")), "");

    write("p.pjt", "[PROJECT]\nProcessor=0x877A\n");
    // 0x877A has a name in the database used until now, so the empty result comes from the
    // database file that does not exist.
    SetDeviceDatabaseFile(path("db/none.dat"));
    EXPECT_EQ(GetProjectProcessor(path("p")), "");
}

TEST_F(ProcessorTest, WriteProjectProcessorWritesNumberAndName)
{
    write("p.pjt", crlf("[PROJECT]\nProcessor=0x2629\nProcessor_Text=PIC12F629\n"));
    // The symbol file with the project's base name is the source; its device replaces both the
    // number and the name, which have to stay a pair.
    write("p.sym", "    Processor:      PIC16F877A\n");
    WriteProjectProcessor(path("p.pjt"));
    EXPECT_EQ(read("p.pjt"), crlf("[PROJECT]\nProcessor=0x877A\nProcessor_Text=PIC16F877A\n"));

    // The number is written with four digits, padded with zeros: 28 becomes 0x0028.
    write("p.sym", "    Processor:      SX28AC\n");
    WriteProjectProcessor(path("p.pjt"));
    EXPECT_EQ(IniFile(path("p.pjt")).ReadString("PROJECT", "Processor", ""), "0x0028");
}

TEST_F(ProcessorTest, WriteProjectProcessorLeavesReadOnlyMissingAndUnknownAlone)
{
    const std::string text = crlf("[PROJECT]\nProcessor=0x2629\nProcessor_Text=PIC12F629\n");
    write("p.pjt", text);
    write("p.sym", "    Processor:      PIC16F877A\n");
    makeReadOnly("p.pjt");
    WriteProjectProcessor(path("p.pjt"));
    EXPECT_EQ(read("p.pjt"), text);

    write("q.sym", "    Processor:      PIC16F877A\n");
    WriteProjectProcessor(path("q.pjt"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "q.pjt"));

    write("r.pjt", text);
    // No number is found for PIC99X, so the old pair stays as it was.
    write("r.sym", "    Processor:      PIC99X\n");
    WriteProjectProcessor(path("r.pjt"));
    EXPECT_EQ(read("r.pjt"), text);
}

} // namespace
} // namespace qvx
