// The Compile action through the harness host and the test engines: the compile words, the
// "- Try" retry, the debugger's bit, the reloads, and the guards of one run at a time.
#include <filesystem>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/zdwinc.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"
#include "tests/ide/build/harness/drivertree.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Shares the driver fixture with the build tests under a suite name of its own.
class CompileTest : public test::DriverTest {};

// Neither the host nor an engine may be touched: even the "save all" that opens a normal run must
// not happen.
TEST_F(CompileTest, WithoutAProjectNothingHappens)
{
    driver.Compile1Click();
    EXPECT_THAT(host.log, IsEmpty());
    EXPECT_THAT(compiles(), IsEmpty());
}

// The reference case for a single source: the words the engine receives and the complete sequence
// of calls to the host. The tests that follow vary one condition each.
TEST_F(CompileTest, GoodCompileFinishesTheRun)
{
    oneUnitProject("void main() {}\n");
    host.activeFile = path("main.c");
    driver.Compile1Click();

    const std::string line = compiles().at(0);
    EXPECT_EQ(field(line, "source"), path("main.c"));
    EXPECT_EQ(field(line, "kind"), "hex");
    EXPECT_EQ(field(line, "options"), "0x0003");
    // A lone compile names its own error file without the ">>" that a build puts before the shared
    // one.
    EXPECT_EQ(field(line, "errorFile"), path("main.err") + "^");
    EXPECT_EQ(field(line, "include"), host.includePath);
    EXPECT_EQ(field(line, "install"), scratch.dir());
    // Compares addresses: the engine must write into the host's own message, where a copy would
    // leave the host without it.
    EXPECT_EQ(requests.at(0).lastMessage, &host.lastMessage);
    EXPECT_FALSE(driver.Errors());
    EXPECT_THAT(host.log, ElementsAre("save all", "compile off", "output", "tree main.pjt",
                                      "debugger CompileReload", "open main.c 32", "actions 1",
                                      "compile on", "tree main", "recent main.pjt"));
}

// In a project that links, Compile stops at the object of its unit. It neither compiles the other
// units nor links, and it uses A.err and not the error file of the project.
TEST_F(CompileTest, ALinkingProjectCompilesItsUnitToAnObject)
{
    threeUnitProject();
    driver.Compile1Click();
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE A.c"));
    EXPECT_EQ(field(compiles().at(0), "kind"), "E");
    EXPECT_EQ(field(compiles().at(0), "options"), "0x0007");
    EXPECT_EQ(field(compiles().at(0), "errorFile"), path("A.err") + "^");
    EXPECT_TRUE(exists("A.o"));
}

// An engine may answer that another compiler should be used. The driver then selects that one and
// compiles again, and the user sees the outcome of the second run alone.
TEST_F(CompileTest, TryAnswerCompilesAgainWithTheNamedCompiler)
{
    // The directive is meant for ZKE only, so ZKI compiles the same source normally.
    oneUnitProject("//@ ZKE: try ZKI\nvoid main() {}\n");
    driver.Compile1Click();
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE main.c", "ZKI main.c"));
    EXPECT_EQ(host.selected, "ZKI");
    EXPECT_THAT(host.harnessErrorList.lines, IsEmpty());
    EXPECT_FALSE(driver.Errors());
    // The first answer produced no program, so the two runs give a single reload.
    EXPECT_EQ(host.recordingDebugger.compileReloads, 1);
}

// Each engine sends the driver to the other. The retry is made once, so there are two runs and no
// endless loop, and the second answer stays in the list as the result.
TEST_F(CompileTest, EnginesNamingEachOtherCompileTwiceAndFail)
{
    oneUnitProject("//@ ZKE: try ZKI\n//@ ZKI: try ZKE\nvoid main() {}\n");
    driver.Compile1Click();
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE main.c", "ZKI main.c"));
    EXPECT_EQ(host.selected, "ZKI");
    EXPECT_THAT(host.harnessErrorList.lines, ElementsAre("- Try ZKE")); // the last answer
    // Nothing was compiled: no new image for the debugger, no place in the recent lists.
    EXPECT_TRUE(driver.Errors());
    EXPECT_EQ(host.recordingDebugger.compileReloads, 0);
    EXPECT_THAT(host.log, Not(Contains("recent main.pjt")));
}

// The retry depends on the selection having taken effect. The host is asked for ZKY but stays on
// ZKE, and going on would run the same engine with the same answer.
TEST_F(CompileTest, TryAnswerNamingACompilerNotInTheSelectorEndsTheRetry)
{
    oneUnitProject("//@ try ZKY\nvoid main() {}\n");
    driver.Compile1Click();
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE main.c"));
    EXPECT_EQ(host.selected, "ZKE");
    // Shows that the selection was tried before the driver gave up.
    EXPECT_THAT(host.log, Contains("select compiler ZKY"));
    EXPECT_THAT(host.harnessErrorList.lines, ElementsAre("- Try ZKY"));
    EXPECT_TRUE(driver.Errors());
}

// No engine can report this case, so the message has to come from elsewhere. Its "Error:" at the
// start of the line is one of the forms that mark a compile as failed.
TEST_F(CompileTest, AnEngineThatIsNotInstalledIsListedAsAnError)
{
    oneUnitProject("void main() {}\n");
    host.selected = "ZKO";
    driver.Compile1Click();
    EXPECT_THAT(host.harnessErrorList.lines,
                ElementsAre("Error: The selected compiler: \"ZKO\" is not installed on this PC"));
    EXPECT_EQ(host.harnessErrorList.selected, 0);
    EXPECT_TRUE(driver.Errors());
}

// The bit is 0x40, added to the plain 0x0003 to give 0x0043. An active debugger sets it, and so
// does a request for its provisions without one.
TEST_F(CompileTest, TheDebuggerAddsItsOptionBit)
{
    oneUnitProject("void main() {}\n");
    host.recordingDebugger.active = true;
    driver.Compile1Click();
    host.recordingDebugger.active = false;
    host.provisionsRequested = true;
    driver.Compile1Click();
    host.provisionsRequested = false;
    // With both conditions off again the bit must go, so it is worked out anew for each compile.
    driver.Compile1Click();

    const std::vector<std::string> lines = compiles();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(field(lines[0], "options"), "0x0043");
    EXPECT_EQ(field(lines[1], "options"), "0x0043");
    EXPECT_EQ(field(lines[2], "options"), "0x0003");
}

// For this compiler the debug format is forced both in the words of the compile and in the project
// file.
TEST_F(CompileTest, TheSxCompilerTakesStandardCod)
{
    oneUnitProject("void main() {}\n");
    host.selected = "ZKR";
    driver.Compile1Click();
    EXPECT_EQ(field(compiles().at(0), "debug"), "0x0001");
    // The default of -1 cannot be mistaken for the expected 1, so the key must really have been
    // written.
    EXPECT_EQ(IniFile(path("main.pjt")).ReadInteger("fileformats", "debug", -1), 1);
}

// Events are handled while an engine works, so a user could start a second run inside the first.
// The test makes such requests from the pump and checks that the first run ends as if they had
// never been made.
TEST_F(CompileTest, ABuildOrCompileRequestedDuringACompileIsRefused)
{
    // The warning gives the engine something to write early, and the work directive keeps it busy
    // afterwards so that the pump is called meanwhile.
    oneUnitProject("//@ warning 1 3 Unused\n//@ work 30\nvoid main() {}\n");
    const std::string errorFile = path("main.err");
    int refusedInsideTheEngine = 0;
    // May be called many times in one compile, and each call that finds the engine running repeats
    // all the requests.
    view.onPump = [&] {
        // The engine has written its warning: it is running.
        if (!exists("main.err") || test::readFile(errorFile).empty())
            return;
        driver.BuildClick(false);
        driver.BuildProject(true, true);
        driver.Compile1Click();
        // A build's first step is refused before it deletes the project's error file, which
        // is the running compile's, or names another.
        EXPECT_FALSE(driver.PrepareCompile(true, true, true, path("main")));
        EXPECT_TRUE(exists("main.err"));
        EXPECT_EQ(driver.ErrorFileSpec(), errorFile);
        ++refusedInsideTheEngine;
    };
    driver.Compile1Click();

    // Without this the test would also pass if the pump had never been reached while the engine
    // was running.
    EXPECT_GT(refusedInsideTheEngine, 0);
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE main.c"));
    const std::string warning = ">>> Warning 3 \"" + path("main.c") + "\" Line 1: Unused";
    // One warning line means that the file was neither deleted, emptied nor written by a second
    // run.
    EXPECT_EQ(test::readFile(errorFile), warning + "\n");
    EXPECT_THAT(host.harnessErrorList.lines, ElementsAre(warning));
    EXPECT_EQ(driver.ErrorFileSpec(), errorFile);
    // A single "save all" and a single "output": the refused requests leave no entry at all.
    EXPECT_THAT(host.log, ElementsAre("save all", "compile off", "output", "tree main.pjt",
                                      "debugger CompileReload", "actions 1", "compile on",
                                      "tree main", "recent main.pjt"));
    EXPECT_TRUE(host.compileActionEnabled);
}

// Reading the missing error file throws out of Compile1Click. The state set up before the engine
// ran has to be restored on that path too, or documents would stay hidden and compiling disabled.
TEST_F(CompileTest, AMissingErrorFileStillFinishesTheRun)
{
    oneUnitProject("void main() {}\n");
    // A normal compile first, so that main.hex exists and can be open during the failing one.
    driver.Compile1Click();
    const DocumentId hex = host.openDocument(path("main.hex"));
    host.log.clear();
    routine = [](const CompileRequest &) {}; // writes no error file
    // The file left by the first compile would otherwise be read as the result of the second.
    std::filesystem::remove(scratch / "p/main.err");

    EXPECT_THROW(driver.Compile1Click(), IoError);
    // Everything up to the engine run is undone: the document comes back and the actions are
    // enabled. The steps of a finished compile, such as the debugger reload and the recent entry,
    // are absent.
    EXPECT_THAT(host.log, ElementsAre("save all", "compile off", "hide main.hex", "show main.hex",
                                      "reload main.hex", "actions 1", "compile on"));
    EXPECT_TRUE(host.visible(hex));
    EXPECT_FALSE(driver.Running());
    EXPECT_FALSE(driver.IdeBusy());
}

// The documents of interest are opened after 140 others, so a search that stops at some fixed
// number of documents would miss them.
TEST_F(CompileTest, EveryOpenDocumentOfARewrittenFileIsReloaded)
{
    oneUnitProject("void main() {}\n");
    driver.Compile1Click();
    for (int n = 0; n < 140; ++n)
        host.openDocument(path("other" + std::to_string(n) + ".c"));
    const DocumentId listing = host.openDocument(path("main.lst"));
    // The engine's log has a fixed Windows path, which is mapped to a place that exists on the
    // machine running the tests.
    const DocumentId log = host.openDocument(mapFixedWindowsPath("c:\\c.log"));
    host.log.clear();

    driver.Compile1Click();
    EXPECT_THAT(host.log, Contains("hide main.lst"));
    EXPECT_THAT(host.log, Contains("reload main.lst"));
    EXPECT_THAT(host.log, Contains("reload " + mapFixedWindowsPath("c:\\c.log")));
    EXPECT_TRUE(host.visible(listing) && host.visible(log));
}

// A document may have been opened under another spelling of the same path. Comparing the raw
// strings would leave it showing the old contents.
TEST_F(CompileTest, NamesOfDocumentsAreComparedAsFullPathsWithoutCase)
{
    oneUnitProject("void main() {}\n");
    driver.Compile1Click();
    host.openDocument(project + "./MAIN.HEX");
    // Resolves to main.$$$ in the project folder. Such a document is closed by the compile and not
    // reloaded.
    host.openDocument(project + "sub/../main.$$$");
    // Begins with the name of an output but is a different file, so a comparison of prefixes would
    // wrongly hide it.
    host.openDocument(project + "main.hex.bak");
    host.log.clear();

    driver.Compile1Click();
    EXPECT_THAT(host.log, Contains("hide ./MAIN.HEX"));
    EXPECT_THAT(host.log, Contains("reload ./MAIN.HEX"));
    EXPECT_THAT(host.log, Contains("close sub/../main.$$$"));
    EXPECT_THAT(host.log, Not(Contains("hide main.hex.bak")));
}

// An end-to-end check with a real example in place of a source made up for the test.
TEST_F(CompileTest, TheBundledExampleCompilesWithoutErrors)
{
    const std::filesystem::path example =
        std::filesystem::path(QVX_TEST_SOURCE_DIR) / "../../../../examples/blink";
    // Works on a copy, so the outputs land in the scratch tree and not among the sources. Without
    // the recursive option only the files directly in the folder are copied.
    std::filesystem::copy(example, scratch / "p/blink");
    host.setProject(path("blink/main.pjt"));
    // Opening the project must already have picked its unit; without one the compile below would
    // have nothing to work on.
    ASSERT_EQ(host.compileUnit, "main");

    driver.Compile1Click();
    EXPECT_FALSE(driver.Errors());
    EXPECT_THAT(host.harnessErrorList.lines, IsEmpty());
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE main.c"));
    EXPECT_TRUE(exists("blink/main.hex"));
    EXPECT_THAT(host.log, Contains("recent main.pjt"));
}

} // namespace
} // namespace qvx
