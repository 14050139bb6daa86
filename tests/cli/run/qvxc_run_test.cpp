// The staged qvxc run as scripts run it: no display, a temporary install tree with the test
// engines, the exit code, the files it leaves and the engine's call log.
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "stagedqvxc.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using test::RunResult;

// Starts the staged program as a separate process and judges it by its exit code, its output, the
// files beside the sources and the COMPILE lines in the engine log. Test engines take orders from
// "//@" lines in a source or from a script file, so a test can choose an error or a status. In
// these tests a failed compile ends with 0 unless +CC is given, and windows and fatal errors end
// with 11. The log grows from run to run, so a test that compiles twice either removes it or
// counts over both runs.
class QvxcRun : public test::EngineTreeTest {
protected:
    // The program under test is another process, so it learns its install folder from an
    // environment variable it inherits, not from a setter called here. The variables are in place
    // before the first run because they are members.
    QvxcRun()
        : m_install("QVX_INSTALL_DIR", scratch.dir().c_str()),
          m_platform("QT_QPA_PLATFORM", "offscreen"), m_noScript("QVX_ENGINE_SCRIPT", nullptr)
    {
        // These are libraries the program loads and calls, not empty files. The tests reach ZKE
        // with +FM and ZKI with +FH.
        for (const char *id : {"ZKA", "ZKE", "ZKI"})
            install(id);
        devdb::writeStandardDatabases(scratch.dir());
        std::filesystem::create_directories(work);
    }

    // Runs the staged qvxc in folder with the arguments.
    RunResult run(const std::vector<std::string> &arguments, const std::filesystem::path &folder = {})
    {
        // An empty folder means work; a default argument cannot name a non-static member, so the
        // choice is made here. Relative names in the arguments are looked up from that folder, and
        // the output file lies outside it, away from the compile's products.
        return test::runStagedQvxc(arguments, folder.empty() ? work : folder, scratch / "qvxc.out");
    }

    std::string inWork(const std::string &name) const { return (work / name).string(); }
    // Writes the directives first, then points the engines at them for later runs. On a second
    // call emplace destroys the old setting before it makes the new one, so the old one's restore
    // cannot undo the new value.
    void script(const std::string &directives)
    {
        test::writeFile(scratch / "engine.script", directives);
        m_script.emplace("QVX_ENGINE_SCRIPT", (scratch / "engine.script").c_str());
    }
    // The COMPILE log lines that hold every part.
    std::vector<std::string> compilesWith(const std::vector<std::string> &parts) const
    {
        // Parts are plain substrings and a line must hold each of them, in whatever order. An
        // empty list of parts matches every COMPILE line, and the result keeps the order of the
        // log.
        std::vector<std::string> found;
        for (const std::string &line : logLinesOf("COMPILE")) {
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const std::string &part) { return line.find(part) != std::string::npos; }))
                found.push_back(line);
        }
        return found;
    }

    const std::filesystem::path work = scratch / "work";

private:
    test::ScopedEnv m_install;
    test::ScopedEnv m_platform;
    test::ScopedEnv m_noScript;
    // Declared last so that it is undone first: it gives the variable back as m_noScript left it,
    // and m_noScript then gives back what the caller had.
    std::optional<test::ScopedEnv> m_script;
};

// The quotes are empty because +FX leaves no compiler name to show. When a known engine cannot be
// used, the same sentence carries its name, as with ZKE further down.
const std::string kNotInstalled = "Error: The selected compiler: \"\" is not installed on this PC";

TEST_F(QvxcRun, SingleCompileExitsWithErrorsOnlyUnderCC)
{
    test::writeFile(work / "main.c", "//@ error 3 12 missing semicolon\n");
    RunResult result = run({"+FM", "+CC", "main.c"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(test::readFile(work / "main.err").find("missing semicolon"), std::string::npos);

    // The source still has its error. The exit code alone changes, because without +CC a failed
    // compile is not passed on to the caller.
    EXPECT_EQ(run({"+FM", "main.c"}).exitCode, 0);

    test::writeFile(work / "main.c", "int main(void) { return 0; }\n");
    result = run({"+FM", "+CC", "main.c"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(work / "main.hex"));
}

TEST_F(QvxcRun, SingleCompilePassesTheSettingsToTheEngine)
{
    test::writeFile(work / "main.c", "");
    ASSERT_EQ(run({"+FM", "main.c"}).exitCode, 0);
    const std::vector<std::string> compiles = logLinesOf("COMPILE");
    ASSERT_EQ(compiles.size(), 1u);
    // The blanks around each part are deliberate: they make it match a whole field, so a longer
    // value starting with the same digits would fail. The last field has no blank after it because
    // the line ends there.
    for (const char *part :
         {"ZKE COMPILE source=\"main.c\" ", " debug=0x0003 ", " object=0x0000 ", " list=0x0000 ",
          " errorWord=0x0001 ", " level=0x0009 ", " options=0x0000 ", " kind=\"HEX\" ",
          " errorFile=\"LST^\" ", " lastMessage=0xFFFF"})
        EXPECT_NE(compiles[0].find(part), std::string::npos) << part << "\n" << compiles[0];
}

TEST_F(QvxcRun, BuildListCompilesOutOfDateUnitsAndEndsWithTheLinkStatus)
{
    // The units report status 3 and the script below sets 7. An exit code of 7 therefore shows
    // that the link decides it, and that a unit's non-zero status without an error line does not
    // stop the build.
    for (const char *unit : {"a", "b", "c"})
        test::writeFile(work / (std::string(unit) + ".c"), "//@ status 3\n");
    // The empty line at the end must not count as a unit, which the link line checks by naming
    // three objects and no more.
    test::writeFile(work / "list.txt", "a.c\nb.c\nc.c\n\n");
    script("status 7\n");
    ASSERT_EQ(run({"+FM", "+CC", "BUILD=list.txt"}).exitCode, 7);
    ASSERT_EQ(compilesWith({"kind=\"E\""}).size(), 3u);

    // Starts the log afresh, so the counts below belong to the second run alone. The objects of
    // the first run stay, as they are what makes a and c up to date.
    std::filesystem::remove(scratch / "engine.log");
    // A time well ahead of the objects makes b.c newer whatever the resolution of the file
    // system's times.
    test::setModifiedSecondsFromNow(work / "b.c", 100);
    const RunResult result = run({"+FM", "+CC", "BUILD=list.txt"});
    EXPECT_EQ(result.exitCode, 7) << result.output; // the link's status word
    const std::vector<std::string> compiles = logLinesOf("COMPILE");
    ASSERT_EQ(compiles.size(), 2u);
    EXPECT_NE(compiles[0].find("source=\"b.c\""), std::string::npos) << compiles[0];
    // The error file takes its name from the build list, not from the unit: list.txt gives
    // list.err, and one.txt in a later test gives one.err.
    EXPECT_NE(compiles[0].find("kind=\"E\" errorFile=\">>list.err^\""), std::string::npos) << compiles[0];
    EXPECT_NE(compiles[0].find("options=0x0004"), std::string::npos) << compiles[0];
    // The link goes through the same COMPILE call, with a kind made of L, the target, an equals
    // sign and the objects joined by commas. The objects keep the order of the list.
    EXPECT_NE(compiles[1].find("kind=\"Llist.hex=a.o,b.o,c.o\""), std::string::npos) << compiles[1];
    EXPECT_TRUE(std::filesystem::exists(work / "list.hex"));
}

// The failing unit sits in the middle so that both sides show: c, after it in the list, has been
// compiled by then, and a, before it, has not.
TEST_F(QvxcRun, BuildStopsAtTheFirstUnitWithAnErrorLine)
{
    test::writeFile(work / "a.c", "");
    test::writeFile(work / "b.c", "//@ error 1 5 broken\n");
    test::writeFile(work / "c.c", "");
    test::writeFile(work / "list.txt", "a.c\nb.c\nc.c\n");
    EXPECT_EQ(run({"+FM", "+CC", "BUILD=list.txt"}).exitCode, 1);
    // From the last unit back: c, then b fails; a and the link are never compiled.
    const std::vector<std::string> compiles = logLinesOf("COMPILE");
    ASSERT_EQ(compiles.size(), 2u);
    EXPECT_NE(compiles[1].find("source=\"b.c\""), std::string::npos) << compiles[1];
}

TEST_F(QvxcRun, OneLineBuildCompilesTheProgramWithoutLink)
{
    test::writeFile(work / "m.c", "");
    test::writeFile(work / "one.txt", "m.c\n");
    EXPECT_EQ(run({"+FM", "BUILD=one.txt"}).exitCode, 0);
    const std::vector<std::string> compiles = logLinesOf("COMPILE");
    ASSERT_EQ(compiles.size(), 1u);
    // A single unit gets neither the "E" of a list's unit nor an "L" link line. Its kind is "hex"
    // in small letters, where a compile named on the command line has "HEX".
    EXPECT_NE(compiles[0].find("kind=\"hex\" errorFile=\">>one.err^\""), std::string::npos) << compiles[0];
}

TEST_F(QvxcRun, ProjectBuildFromAnotherFolderCompilesTheProjectsFiles)
{
    const std::filesystem::path project = scratch / "p";
    test::writeFile(project / "main.c", "");
    test::writeFile(project / "util.c", "");
    test::writeFile(project / "proj.pjt", "[Units]\nCount=2\n1=main.c\n2=util.c\n");
    // The run starts in work while the project lies in p, so the unit names in the project file
    // must be resolved against the project's folder and not the current one.
    const RunResult result = run({"+FM", "BUILD=" + (project / "proj.pjt").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string p = project.string() + "/";
    EXPECT_EQ(compilesWith({"source=\"" + p + "util.c\"", "kind=\"E\""}).size(), 1u);
    EXPECT_EQ(compilesWith({"source=\"" + p + "main.c\"", "kind=\"E\""}).size(), 1u);
    // A project's link names its objects without an extension, as in ".../main,.../util", while a
    // build list's link has "a.o,b.o,c.o".
    EXPECT_EQ(compilesWith({"kind=\"L" + p + "proj.hex=" + p + "main," + p + "util\""}).size(), 1u)
        << testing::PrintToString(logLinesOf("COMPILE"));
    EXPECT_TRUE(std::filesystem::exists(project / "util.o"));
    EXPECT_TRUE(std::filesystem::exists(project / "proj.hex"));
}

TEST_F(QvxcRun, ProjectThatDoesNotLinkCompilesItsUnitsWithoutLink)
{
    const std::filesystem::path project = scratch / "p";
    test::writeFile(project / "main.c", "");
    test::writeFile(project / "util.c", "");
    // The "(main)" after the first unit is the difference from the project above, and with it the
    // build ends after the units.
    test::writeFile(project / "proj.pjt", "[Units]\nCount=2\n1=main.c (main)\n2=util.c\n");
    EXPECT_EQ(run({"+FM", "BUILD=" + (project / "proj.pjt").string()}).exitCode, 0);
    // Equal counts mean that no COMPILE line had a kind other than "E". The "L" check leaves out
    // the closing quote because a link's kind goes on with the target's path.
    EXPECT_EQ(compilesWith({"kind=\"E\""}).size(), logLinesOf("COMPILE").size());
    EXPECT_TRUE(compilesWith({"kind=\"L"}).empty());
}

TEST_F(QvxcRun, CompileWhoseEngineIsNotCalledFailsUnderCC)
{
    test::writeFile(work / "main.c", "");
    RunResult result = run({"+FX", "+CC", "main.c"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // The whole file is compared, so the message must be its entire content. The check after the
    // third run also shows that the new message replaces this one and is not added to it.
    EXPECT_EQ(test::readFile(work / "main.err"), kNotInstalled + "\n");

    test::writeFile(work / "list.txt", "main.c\n");
    result = run({"+FX", "+CC", "BUILD=list.txt"});
    EXPECT_EQ(result.exitCode, 1) << result.output;

    // A library without COMPILE under the engine's name is never called.
    install("ZKE", test::engineWithoutCompile());
    result = run({"+FM", "+CC", "main.c"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(test::readFile(work / "main.err"),
              "Error: The selected compiler: \"ZKE\" is not installed on this PC\n");
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
}

TEST_F(QvxcRun, ATextTooLongForTheEngineFailsUnderCC)
{
    test::writeFile(work / "main.c", "");
    // The folder is a slash and 300 letters, 301 characters in all. The length is checked before
    // the call, so the error file has the message while the log has no COMPILE line.
    const RunResult result = run({"+FM", "+CC", "main.c", "I=/" + std::string(300, 'i')});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(test::readFile(work / "main.err").find("is too long for the compiler"), std::string::npos);
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
}

TEST_F(QvxcRun, WindowsAndFatalErrorsEndWithEleven)
{
    EXPECT_EQ(run({"+Q"}).exitCode, 11);
    EXPECT_EQ(run({"+V"}).exitCode, 11);
    EXPECT_EQ(run({"+SETUP"}).exitCode, 11);

    test::writeFile(work / "file.c", "");
    // The unknown option comes after the source name. That nothing is compiled and no file.err
    // appears shows that the whole command line is read before work starts.
    const RunResult result = run({"+FH", "+Z", "file.c", "+ICE"});
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_NE(result.output.find("Unknown option: +ICE"), std::string::npos) << result.output;
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
    EXPECT_FALSE(std::filesystem::exists(work / "file.err"));
}

TEST_F(QvxcRun, BuildFileThatNamesNoUnitIsFatal)
{
    // The message is looked for in the program's output, not in an error file, because the run
    // ends before there is a unit to report on.
    const RunResult result = run({"+FM", "+CC", "BUILD=none.txt"});
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_NE(result.output.find("File not found: none.txt"), std::string::npos) << result.output;
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
}

TEST_F(QvxcRun, NothingNamedPromptsAndCancelEndsWithZero)
{
    const RunResult result = run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Enter file to compile: "), std::string::npos) << result.output;
}

TEST_F(QvxcRun, CancelledPromptUnderCCIsAFailure)
{
    // Differs from the test above in its options: a cancelled prompt ends with 0 when +CC is
    // absent, but a script that asked for an exit code must not take "nothing compiled" for
    // success.
    const RunResult result = run({"+FM", "+CC"});
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_NE(result.output.find("No source file was named: nothing was compiled."),
              std::string::npos)
        << result.output;
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
}

TEST_F(QvxcRun, AbsolutePathIsTheSourceToCompile)
{
    test::writeFile(work / "main.c", "int main(void) { return 0; }\n");
    // The argument begins with a slash and must still be taken as a file name, not as an option.
    const RunResult result = run({"+FM", "+CC", inWork("main.c")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(compilesWith({"ZKE COMPILE"}).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(work / "main.hex"));
}

// /dev/zero never ends and a fifo waits for a writer: both end the run at once.
TEST_F(QvxcRun, OptionOrBuildFileThatIsNoRegularFileEndsWithEleven)
{
    const std::string fifo = inWork("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Covers both ways a text file is named, "@" for options and "BUILD=" for a list. The message
    // repeats the name as it was given, so the relative fifo appears without its folder.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"+FM", "+CC", "@/dev/zero"}, "/dev/zero: not a regular file"},
        {{"+FM", "+CC", "@fifo"}, "fifo: not a regular file"},
        {{"+FM", "+CC", "BUILD=/dev/zero"}, "/dev/zero: not a regular file"},
    };
    for (const auto &[arguments, message] : cases) {
        const RunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 11) << arguments.back();
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
    EXPECT_TRUE(logLinesOf("COMPILE").empty());
}

TEST_F(QvxcRun, OptionFileAndDefaultsFileFeedTheCompile)
{
    test::writeFile(work / "main.c", "");
    // The install folder's qvxc.ini supplies +FH, which selects ZKI, and the option file supplies
    // the rest: +T and +A give options=0x0003, where a compile without them has 0x0000. The
    // command line itself names no source.
    test::writeFile(scratch / "qvxc.ini", "+FH +CC");
    test::writeFile(work / "opts.txt", "+T\r\n+A\r\nmain.c\r\n");
    EXPECT_EQ(run({"@opts.txt"}).exitCode, 0);
    EXPECT_EQ(compilesWith({"ZKI COMPILE", "options=0x0003"}).size(), 1u)
        << testing::PrintToString(logLinesOf("COMPILE"));
}

} // namespace
} // namespace qvx
