// COMPILE through the binding, on the test compiler engine: what the tests of the compile
// routine, the compile driver and qvxc rely on.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/engine/enginebinding.h"
#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Gives each test a loaded ZKE, an empty project directory and one EngineCall that holds the
// arguments and results of COMPILE. Because SetUp already loads the engine, its GET_VERSION32 line
// comes first in every log checked below.
class EngineCompileTest : public test::EngineTreeTest {
protected:
    void SetUp() override
    {
        install("ZKE");
        binding.LoadCompilerDll(1);
        // A fatal failure in SetUp keeps the test body from running, so no test calls COMPILE
        // through a binding without an engine.
        ASSERT_EQ(table[1].Status, kEngineUsable) << table[1].Message;
        project = scratch.dir() + "project/";
        std::filesystem::create_directories(project);
    }
    // Writes main.c with the given lines and points the call at it.
    void writeSource(const std::string &text, const std::string &name = "main.c")
    {
        test::writeFile(project + name, text);
        call.setText(call.source, project + name);
        // The error file is main.err whatever the source is called, so unit.c reports there too.
        // What follows the caret is not part of the name, as all.err^SFX shows further down.
        call.setText(call.errorFile, project + "main.err^");
    }
    std::string read(const std::string &name) const { return test::readFile(project + name); }
    bool exists(const std::string &name) const { return std::filesystem::exists(project + name); }
    // The progress codes in the order they arrived, so that a test can compare the whole sequence
    // at once.
    std::vector<unsigned> codes() const
    {
        std::vector<unsigned> result;
        for (const test::Progress &report : call.progress)
            result.push_back(report.code);
        return result;
    }

    CompilerTable table = makeCompilerTable();
    EngineBinding binding{table, dllDir()};
    std::string project;
    test::EngineCall call;
};

TEST_F(EngineCompileTest, ErrorAndLineCountThroughTheBoundCompile)
{
    writeSource("//@ lines 300\nvoid main() {\n//@ error 5(3,8) 12 Expecting a ;\n}\n");
    call.setText(call.install, "/opt/qvx/");
    call.setText(call.include, "/opt/qvx/devices/;/opt/qvx/drivers/;");
    // Each define ends with a tab. The quote inside the value checks that it reaches the engine
    // unchanged; the log then shows both characters escaped.
    call.setText(call.defines, "DEBUG=1\tNAME=x\"y\t", ENGINE_DEFINES_SIZE);
    call.optionBits = 0x43;
    // This word goes both ways: the log shows 0x1234 on entry, and after the call it holds the
    // error's number, 12.
    call.lastMessage = 0x1234;
    call.run(binding.compile());

    EXPECT_EQ(read("main.err"),
              "*** Error 12 \"" + project + "main.c\" Line 5(3,8): Expecting a ;\n");
    EXPECT_STREQ(call.errorText, "Expecting a ;");
    EXPECT_EQ(call.errorLine, 5);
    EXPECT_EQ(call.lastMessage, 12);
    EXPECT_EQ(call.interface, 1); // the status word after an error
    // No code is above 255, so 300 lines cannot come in a single report; linesReported adds up
    // several.
    EXPECT_EQ(call.linesReported(), 300u);
    for (const test::Progress &report : call.progress)
        EXPECT_LE(report.code, 255u);
    EXPECT_FALSE(exists("main.hex")); // no outputs after an error

    // The engine logs its arguments as they came in, before it works: errorText is still empty
    // here although the call fills it. Values not set above are those an EngineCall starts with.
    const std::string expected =
        "ZKE COMPILE source=\"" + project + "main.c\" install=\"/opt/qvx/\" " +
        "include=\"/opt/qvx/devices/;/opt/qvx/drivers/;\" empty=\"\" " +
        "defines=\"DEBUG=1\\tNAME=x\\\"y\\t\" debug=0x0004 object=0x0000 list=0x0000 " +
        "errorWord=0xC000 level=0x0009 options=0x0043 kind=\"hex\" errorFile=\"" + project +
        "main.err^\" secondLine=\"\" errorText=\"\" errorLine=0x0000 further=0x0000 " +
        "interface=0x0001 result=0x0000 progress=set lastMessage=0x1234";
    EXPECT_THAT(logLines(), ElementsAre(HasSubstr("GET_VERSION32"), expected));
}

TEST_F(EngineCompileTest, CancelRequestFromInsideTheCallbackEndsTheWork)
{
    writeSource("//@ work 5000\n//@ lines 7\n");
    // The request is sent from within COMPILE, on the callback's own stack. Status codes such as
    // 100 and 70 do not exceed ENGINE_PROGRESS_LINES, so it waits for the first line count, when
    // the work has begun.
    call.onProgress = [&](const test::Progress &report) {
        if (report.code > ENGINE_PROGRESS_LINES)
            binding.sendCancelRequest();
    };
    call.run(binding.compile());

    EXPECT_EQ(call.linesReported(), 1u); // one 10 ms step of 500, and not the 7 lines
    EXPECT_EQ(read("main.err"), "Error: Compile cancelled\n");
    EXPECT_STREQ(call.errorText, "Compile cancelled");
    EXPECT_THAT(logLines(), ElementsAre(HasSubstr("GET_VERSION32"), HasSubstr("COMPILE"),
                                        "ZKE GET_DLL_VERSION a=0x0000 b=0x0000"));

    // A request left over from the last compile does not cancel the next one.
    call.onProgress = nullptr;
    // linesReported counts over all the stored reports, so those of the cancelled run must go
    // first.
    call.progress.clear();
    writeSource("//@ work 20\n");
    call.run(binding.compile());
    EXPECT_STREQ(call.errorText, "");
    // 20 ms of work is two steps of 10 ms, each reporting one line.
    EXPECT_EQ(call.linesReported(), 2u);
}

TEST_F(EngineCompileTest, ProgramModeWritesTheOutputsTheIdeReadsBack)
{
    test::writeFile(project + "main.h", "");
    // Only the quoted include is listed among the project files below, and it is found in spite of
    // its indentation. The processor comes from the device directive, PIC16F887, and not from the
    // header's name.
    writeSource("#include <16F877A.h>\n  #include \"main.h\"\n//@ device PIC16F887\n"
                "//@ rom 40\n//@ ram 12\n//@ warning 3 203 Condition always TRUE\n");
    // The first two options bring main.tre and main.sta, the third the "ICD Provisions: Yes" line;
    // the unit test below leaves that one out and gets "No".
    call.optionBits = ENGINE_OPTION_CALL_TREE | ENGINE_OPTION_STATISTICS | ENGINE_OPTION_DEBUGGER;
    call.run(binding.compile());

    EXPECT_STREQ(call.errorText, "");
    // The status word goes in as 1, so a good compile has to clear it.
    EXPECT_EQ(call.interface, 0);
    EXPECT_EQ(call.further, 1); // warnings
    EXPECT_EQ(read("main.err"),
              ">>> Warning 203 \"" + project + "main.c\" Line 3: Condition always TRUE\n");
    // A valid Intel HEX file whose last line names the device.
    EXPECT_EQ(read("main.hex"), ":040000008A01002849\n:00000001FF\n;PIC16F887\n");
    for (const char *name : {"main.lst", "main.sta", "main.tre"})
        EXPECT_TRUE(exists(name)) << name;

    const std::string sym = read("main.sym");
    EXPECT_THAT(sym, HasSubstr("Project Files:\n    " + project + "main.c\n    " + project +
                               "main.h\n\n"));
    EXPECT_THAT(sym, HasSubstr("Output Files:\n    Errors:      " + project + "main.err\n"));
    EXPECT_THAT(sym, HasSubstr("\n    Hex:         " + project + "main.hex\n"));
    EXPECT_THAT(sym, HasSubstr("\n    Symbols:     " + project + "main.sym\n"));
    EXPECT_THAT(sym, HasSubstr("Compiler Settings:\n    Processor:      PIC16F887\n"
                               "    ICD Provisions: Yes\n    Debug/COFF:     Yes\n"));

    // Status texts, the outputs in the order written, then ROM and RAM; a good run ends there.
    EXPECT_THAT(codes(), ElementsAre(100, 70, 75, 80, 93, 92, 91, 90, 101, 102));
    // The indexes follow the list above: 3 is code 80 with the hex file's path behind two spaces,
    // 8 is code 101 with the ROM figure and 9 is code 102 with the RAM figure.
    EXPECT_EQ(call.progress[3].text, "  " + project + "main.hex");
    EXPECT_EQ(call.progress[8].value, 40u);
    EXPECT_EQ(call.progress[9].value, 12u);
}

TEST_F(EngineCompileTest, UnitModeWritesObjectAndUnitSymbols)
{
    writeSource("//@ lines 3\n", "unit.c");
    // Kind "E" goes with the unit option: the result is an object file and an .osym file, with no
    // hex file.
    call.setText(call.kind, "E");
    // The format decides the debug line in the symbols: 3 gives "Debug/eCOD", while the value an
    // EngineCall starts with, 4, gave "Debug/COFF" above.
    call.debugFormat = 3;
    call.optionBits = ENGINE_OPTION_UNIT_OR_LINK | ENGINE_OPTION_STATISTICS;
    call.run(binding.compile());

    EXPECT_STREQ(call.errorText, "");
    EXPECT_TRUE(exists("unit.o"));
    EXPECT_FALSE(exists("unit.hex"));
    // The statistics option is set, but it has no effect on a unit.
    EXPECT_FALSE(exists("unit.sta"));
    EXPECT_THAT(read("unit.osym"), HasSubstr("    ICD Provisions: No\n    Debug/eCOD:     Yes\n"));
    // The three lines come as one report: 151 stands for one line, and 2 more make 153.
    EXPECT_THAT(codes(), ElementsAre(100, 70, 151 + 2, 75, 94, 90, 101, 102));
}

TEST_F(EngineCompileTest, LinkModeNeedsEveryObjectButNoSource)
{
    test::writeFile(project + "a.o", "");
    test::writeFile(project + "b.o", "");
    call.setText(call.source, project + "proj.hex"); // no such file: link mode reads none
    call.setText(call.errorFile, ">>" + project + "proj.err^");
    // The kind names the output, then an equals sign and the objects, separated by commas. An
    // object may lack its extension: "a" is satisfied by a.o, and the symbol file lists it as it
    // was written here.
    call.setText(call.kind, "L" + project + "proj.hex=" + project + "a," + project + "b.o");
    call.run(binding.compile());

    EXPECT_STREQ(call.errorText, "");
    EXPECT_EQ(read("proj.hex").substr(0, 1), ":");
    EXPECT_THAT(read("proj.sym"), HasSubstr("Project Files:\n    " + project + "a (link)\n    " +
                                            project + "b.o (link)\n\n"));

    call.setText(call.kind, "L" + project + "proj.hex=" + project + "a," + project + "c.o");
    call.run(binding.compile());
    // The error file is appended to, so this exact match also shows that the good link before it
    // wrote no message there.
    EXPECT_EQ(read("proj.err"), "Error: Can not find object file \"" + project + "c.o\"\n");
    EXPECT_EQ(call.interface, 1);
}

TEST_F(EngineCompileTest, ErrorFileSpecifications)
{
    writeSource("//@ raw ERROR [x] first\n");
    // ">>": appended to.
    call.setText(call.errorFile, ">>" + project + "all.err^SFX");
    call.run(binding.compile());
    call.run(binding.compile());
    // Without ">>" a compile replaces the file, and only one line would be left.
    EXPECT_EQ(read("all.err"), "ERROR [x] first\nERROR [x] first\n");
    // qvxc's single compile passes the list extension: the error file is <base>.err.
    call.setText(call.errorFile, "LST^");
    call.run(binding.compile());
    EXPECT_EQ(read("main.err"), "ERROR [x] first\n");
    // A raw line is not an error of the engine's own.
    EXPECT_STREQ(call.errorText, "");
}

TEST_F(EngineCompileTest, MissingSourceIsAnError)
{
    // writeSource would create the file, so both names are set by hand.
    call.setText(call.source, project + "gone.c");
    call.setText(call.errorFile, project + "gone.err^");
    call.run(binding.compile());
    const std::string message = "Can not open source file \"" + project + "gone.c\"";
    EXPECT_EQ(read("gone.err"), "Error: " + message + "\n");
    EXPECT_EQ(call.errorText, message);
    EXPECT_EQ(call.interface, 1);
    // secondLine receives the bare path, without the message around it.
    EXPECT_STREQ(call.secondLine, (project + "gone.c").c_str());
}

TEST_F(EngineCompileTest, TryAnswerNamesAnotherCompilerOnly)
{
    // An id and a colon before a directive limit it to that engine. ZKE stops at the first line;
    // ZKI is the engine named there, so it goes on, skips the line for ZKA and reports the 4
    // lines.
    writeSource("//@ try ZKI\n//@ ZKA: error 1 1 only for ZKA\n//@ lines 4\n");
    call.run(binding.compile());
    EXPECT_EQ(read("main.err"), "- Try ZKI\n");
    EXPECT_STREQ(call.errorText, "- Try ZKI");
    EXPECT_EQ(call.linesReported(), 0u); // the answer ends the compile

    install("ZKI");
    binding.LoadCompilerDll(2);
    call.progress.clear();
    // compile() has to be asked again after the load: the earlier pointer led into ZKE's library,
    // which has been freed.
    call.run(binding.compile());
    EXPECT_EQ(read("main.err"), "");
    EXPECT_STREQ(call.errorText, "");
    EXPECT_EQ(call.linesReported(), 4u);
}

TEST_F(EngineCompileTest, ScriptDirectivesComeFirstAndSetTheWords)
{
    // Comment and blank lines are skipped, and "//@" is optional in a script. The ZKA line does
    // not apply to ZKE, so the status stays 7 and does not become 9.
    test::writeFile(scratch / "script.txt",
                    "# for every compile of the run\n\nZKE: result 0x1234\nstatus 7\n"
                    "ZKA: status 9\n//@ raw from the script\n");
    // The engine was loaded in SetUp, before this variable existed, so it must look the script up
    // when it compiles.
    test::ScopedEnv script("QVX_ENGINE_SCRIPT", (scratch / "script.txt").c_str());
    writeSource("//@ raw from the source\n");
    call.run(binding.compile());
    EXPECT_EQ(read("main.err"), "from the script\nfrom the source\n");
    EXPECT_EQ(call.result, 0x1234);
    EXPECT_EQ(call.interface, 7);
}

TEST_F(EngineCompileTest, OutputDirectiveCopiesAFileAsAnOutput)
{
    test::writeFile(scratch / "sample.cof", "COFF bytes");
    writeSource("//@ output cof " + (scratch / "sample.cof").string() + "\n");
    call.run(binding.compile());
    EXPECT_EQ(read("main.cof"), "COFF bytes");
    EXPECT_THAT(codes(), Contains(ENGINE_PROGRESS_COF));
    // The symbol file labels a copied output with the extension given in the directive.
    EXPECT_THAT(read("main.sym"), HasSubstr("    cof:         " + project + "main.cof\n"));
}

TEST_F(EngineCompileTest, BadDirectivesAreReportedNotIgnored)
{
    // In turn: a line number that is no number, a count that is no number, an unknown directive, a
    // file that cannot be copied, and a ROM figure that is too large, where 40 was accepted above.
    for (const char *bad : {"//@ error x 12 text", "//@ lines many", "//@ colour red",
                            "//@ output cof /no/such/file", "//@ rom 300"}) {
        // Each round rewrites main.c, and the compile replaces main.err, so a message left by the
        // round before cannot satisfy the check.
        writeSource(std::string(bad) + "\n");
        call.run(binding.compile());
        EXPECT_THAT(read("main.err"), HasSubstr("Error: ")) << bad;
        EXPECT_THAT(call.errorText, Not(testing::StrEq(""))) << bad;
    }
}

} // namespace
} // namespace qvx
