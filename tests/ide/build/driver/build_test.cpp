// "&Build", "Build All" and the navigator's builds through the harness host and the test
// engines: the units from the last to the first, the link, the error list, the reloads, the
// user tools and the debugger.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/ide/build/harness/drivertree.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Adds nothing to the shared driver fixture; the separate type gives these tests their own suite
// name.
class BuildTest : public test::DriverTest {};

// Runs a full build twice. The first one only produces the output files, so that the second can be
// watched replacing files that are open in documents.
TEST_F(BuildTest, BuildAllCompilesTheUnitsFromTheLastThenLinksAndReloads)
{
    threeUnitProject();
    driver.BuildClick(false); // a first build leaves the outputs that documents show
    ASSERT_TRUE(exists("proj.sym"));
    // The logs and the reload counter are reset so that the checks below see the second build
    // alone.
    std::filesystem::remove(scratch / "engine.log");
    host.log.clear();
    host.recordingDebugger.compileReloads = 0;
    // Two documents show files the build rewrites, the third a source it only reads. The host's
    // log must name the first two and leave A.c alone.
    const DocumentId hex = host.openDocument(path("proj.hex"));
    const DocumentId sym = host.openDocument(path("proj.sym"));
    const DocumentId source = host.openDocument(path("A.c"));

    driver.BuildClick(false);

    // Units A, B and C are compiled in reverse order, and the link is the fourth engine run.
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE C.c", "ZKE B.c", "ZKE A.c", "ZKE proj.hex"));
    const std::vector<std::string> lines = compiles();
    for (std::size_t unit = 0; unit < 3; ++unit) {
        EXPECT_EQ(field(lines[unit], "kind"), "E");
        EXPECT_EQ(field(lines[unit], "options"), "0x0007");
        // All four runs name the one proj.err with a leading ">>". A Compile of a single file
        // passes the plain path instead.
        EXPECT_EQ(field(lines[unit], "errorFile"), ">>" + path("proj.err") + "^");
    }
    // The link passes the output file and the list of units in the kind itself, after the letter
    // L.
    EXPECT_EQ(field(lines[3], "kind"), "Lproj.hex=A,B,C");
    EXPECT_EQ(field(lines[3], "options"), "0x0007");
    EXPECT_EQ(field(lines[3], "errorFile"), ">>" + path("proj.err") + "^");
    // Within the build the units get their own stay-up word, 0x40, and only the link gets the one
    // from the options, 0x3A0.
    for (const CompileRequest &request : requests)
        EXPECT_EQ(request.stayUp, request.outputKind == "E" ? 0x40 : 0x3A0) << request.fileBase;

    EXPECT_THAT(host.harnessErrorList.lines, IsEmpty());
    EXPECT_FALSE(driver.Errors());
    EXPECT_EQ(host.recordingDebugger.compileReloads, 1);
    // Open outputs are hidden before the first engine run and shown and reloaded after the last.
    // The four "output" entries match the four runs, and tools 23 and 24 enclose the hiding and
    // the runs.
    EXPECT_THAT(host.log,
                ElementsAre("save all", "tool 23", "compile off", "hide proj.hex", "hide proj.sym",
                            "output", "output", "output", "output", "tool 24", "show proj.hex",
                            "reload proj.hex", "show proj.sym", "reload proj.sym", "tree proj.pjt",
                            "debugger CompileReload", "actions 1", "compile on", "tree proj",
                            "actions 1", "recent proj.pjt"));
    EXPECT_TRUE(host.visible(hex) && host.visible(sym) && host.visible(source));
    // The project file learns the device of the new program.
    EXPECT_EQ(IniFile(path("proj.pjt")).ReadString("PROJECT", "Processor_Text", ""), "PIC16F877A");
    EXPECT_FALSE(driver.Building());
    EXPECT_FALSE(driver.Running());
}

// C.c is compiled first, so its error must keep B.c, A.c and the link from running at all.
TEST_F(BuildTest, AnErrorInTheLastUnitStopsTheBuildAndLeadsToTheSource)
{
    threeUnitProject("int c;\n//@ error 5(3,8) 12 Expecting a ;\n");
    driver.BuildClick(false);

    EXPECT_THAT(compiledSources(), ElementsAre("ZKE C.c"));
    // The engine's own error line, through the error list's parser, to line 5 columns 3-8.
    EXPECT_THAT(host.harnessErrorList.lines,
                ElementsAre("*** Error 12 \"" + path("C.c") + "\" Line 5(3,8): Expecting a ;"));
    EXPECT_EQ(host.harnessErrorList.selected, 0);
    EXPECT_EQ(host.harnessErrorList.scrolledToTop, 0);
    EXPECT_TRUE(driver.Errors());
    EXPECT_EQ(host.recordingDebugger.compileReloads, 0);
    EXPECT_THAT(host.log, ElementsAre("save all", "tool 23", "compile off", "output", "output",
                                      "open C.c 82", "select 3 (4,2)-(4,7)", "tool 24",
                                      "actions 1", "compile on", "tree proj", "actions 1"));
}

// After a full build only one source is made newer, so the unchanged units must be skipped while
// the link still runs.
TEST_F(BuildTest, BuildCompilesOnlyChangedUnitsAndLinks)
{
    threeUnitProject();
    driver.BuildClick(false);
    // The first build may finish within the resolution of the file times. A time one minute ahead
    // makes B.c newer than its object beyond doubt.
    test::setModifiedSecondsFromNow(path("B.c"), 60);
    std::filesystem::remove(scratch / "engine.log");

    driver.BuildClick(true);
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE B.c", "ZKE proj.hex"));
    EXPECT_FALSE(driver.Errors());
}

// Compiles one unit as a build step, without the other units or the link, and reports into the
// error file of the project.
TEST_F(BuildTest, CompileUnitCommandCompilesTheUnitIntoTheProjectErrorFile)
{
    threeUnitProject("int c;\n//@ warning 2 7 Unused variable\n");
    host.compileUnit = "C";
    // Both files hold text of earlier runs, which must not turn up among the results of this one.
    write("C.err", "stale\n");
    write("proj.err", "old build\n");

    driver.BuildProject(false, false);

    EXPECT_THAT(compiledSources(), ElementsAre("ZKE C.c"));
    const std::string line = compiles().front();
    EXPECT_EQ(field(line, "kind"), "E");
    EXPECT_EQ(field(line, "errorFile"), ">>" + path("proj.err") + "^");
    EXPECT_FALSE(exists("C.err")); // the unit's own error file of an earlier compile went
    // The list holds the new warning alone, so "old build" is gone from proj.err although the
    // engine was given the ">>" form of the name.
    EXPECT_THAT(host.harnessErrorList.lines,
                ElementsAre(">>> Warning 7 \"" + path("C.c") + "\" Line 2: Unused variable"));
    // A warning is listed but does not make the compile fail.
    EXPECT_FALSE(driver.Errors());
    // Not a build of the "&Build" actions: the options' stay-up word stands.
    EXPECT_EQ(requests.front().stayUp, 0x3A0);
}

// The state during a build can be seen only from within it, so the compile routine is replaced by
// one that asks the driver first.
TEST_F(BuildTest, BuildIsEnabledWithADocumentAndNoRunningBuild)
{
    threeUnitProject();
    EXPECT_FALSE(driver.BuildEnabled()); // no document open
    host.openDocument(path("A.c"));
    EXPECT_TRUE(driver.BuildEnabled());
    std::vector<bool> enabledWhileCompiling;
    routine = [&](const CompileRequest &request) {
        enabledWhileCompiling.push_back(driver.BuildEnabled());
        // Passes the request on to the normal compile, so that the units succeed and the build
        // goes on to its link.
        runCompile(view, request);
    };
    driver.BuildClick(false);
    // One answer for each engine run: three units and the link.
    EXPECT_THAT(enabledWhileCompiling, ElementsAre(false, false, false, false));
    EXPECT_TRUE(driver.BuildEnabled());
}

} // namespace
} // namespace qvx
