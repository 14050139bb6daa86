/*
 * Checks the way from an error file spec to a target, from a target to a written line, and from a
 * mark taken before a compile to the lines found after it. A spec that starts with ">>" selects a
 * shared file whose earlier lines must survive, and other specs select the base's own file, which
 * each write replaces. The fixture's tests use real files in a scratch folder.
 */
#include "common/compile/errorfile.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ioerror.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ErrorFileTarget, AppendMarkNamesTheSharedFileAnythingElseTheBasesErr)
{
    // The text after ">>" is taken as the path unchanged, and the base "/p/unit" plays no part in
    // it.
    const ErrorFileTarget shared = errorFileTarget(">>/p/proj.err", "/p/unit");
    EXPECT_EQ(shared.path, "/p/proj.err");
    EXPECT_TRUE(shared.append);
    // Without the mark even a full path such as "/elsewhere/other.err" is passed over for the base
    // plus ".err".
    for (const char *spec : {"/p/main.err", "LST", "", "/elsewhere/other.err"}) {
        const ErrorFileTarget own = errorFileTarget(spec, "/p/main");
        EXPECT_EQ(own.path, "/p/main.err") << spec;
        EXPECT_FALSE(own.append) << spec;
    }
}

TEST(ErrorFileLines, TheRoutinesOwnMessages)
{
    EXPECT_EQ(notInstalledLine("ZKY"),
              "Error: The selected compiler: \"ZKY\" is not installed on this PC");
    EXPECT_EQ(tooLongLine("/p/x.c"), "Error: \"/p/x.c\" is too long for the compiler");
}

TEST(TextLines, EveryLineEnd)
{
    EXPECT_THAT(textLines("a\nb\r\nc\rd"), ElementsAre("a", "b", "c", "d"));
    // An empty line in the middle counts, but the line end that closes the text does not open one
    // more line.
    EXPECT_THAT(textLines("a\n\nb\n"), ElementsAre("a", "", "b"));
    EXPECT_THAT(textLines(""), IsEmpty());
}

class ErrorFileTest : public test::ScratchTest {
protected:
    // The name is joined with no separator, so dir() has to end in one.
    std::string path(const std::string &name) const { return scratch.dir() + name; }
};

TEST_F(ErrorFileTest, WriteReplacesTheBasesFile)
{
    test::writeFile(path("main.err"), "old line\n");
    writeErrorFileLine(errorFileTarget("", path("main")), "Error: x");
    EXPECT_EQ(test::readFile(path("main.err")), "Error: x\n");
}

TEST_F(ErrorFileTest, AppendKeepsEarlierLinesAndStartsALineOfItsOwn)
{
    const ErrorFileTarget shared = errorFileTarget(">>" + path("proj.err"), path("unit"));
    writeErrorFileLine(shared, "Error: first"); // a missing file is made
    // Leaves the file without a final line end, so the next write has to add one before its own
    // text.
    test::writeFile(path("proj.err"), test::readFile(path("proj.err")) + "no line end");
    writeErrorFileLine(shared, "Error: second");
    EXPECT_EQ(test::readFile(path("proj.err")), "Error: first\nno line end\nError: second\n");
    EXPECT_FALSE(std::filesystem::exists(path("unit.err")));
}

TEST_F(ErrorFileTest, AFileThatCannotBeWrittenThrowsNamingIt)
{
    const std::string inMissingFolder = path("missing/") + "proj.err";
    // The empty spec falls back to the base, which lies in the same missing folder, so both modes
    // run into the failure.
    for (const std::string &spec : {">>" + inMissingFolder, std::string()}) {
        const ErrorFileTarget target = errorFileTarget(spec, path("missing/main"));
        try {
            writeErrorFileLine(target, "Error: x");
            ADD_FAILURE() << "no IoError for " << target.path;
        } catch (const IoError &error) {
            EXPECT_EQ(error.fileName(), target.path);
        }
    }
}

TEST_F(ErrorFileTest, MarkGivesTheLinesWrittenSinceInAppendModeOnly)
{
    test::writeFile(path("proj.err"), "*** Error 1 \"a.c\" Line 1: old\n");
    const ErrorFileMark shared(errorFileTarget(">>" + path("proj.err"), path("b")));
    test::writeFile(path("main.err"), "whole\r\nfile\r\n");
    // Without append mode the mark gives the whole file, including lines that stood there when it
    // was made.
    const ErrorFileMark own(errorFileTarget("LST", path("main")));
    test::writeFile(path("proj.err"),
                    test::readFile(path("proj.err")) + "*** Error 2 \"b.c\" Line 2: new\nmore");

    EXPECT_THAT(shared.linesWritten(), ElementsAre("*** Error 2 \"b.c\" Line 2: new", "more"));
    EXPECT_THAT(own.linesWritten(), ElementsAre("whole", "file"));
}

TEST_F(ErrorFileTest, MarkOfAMissingOrShrunkFile)
{
    const ErrorFileMark missing(errorFileTarget(">>" + path("none.err"), path("b")));
    // A missing file reads as no lines instead of an error, and the same mark later returns all of
    // the file made since.
    EXPECT_THAT(missing.linesWritten(), IsEmpty());
    test::writeFile(path("none.err"), "made by the compile\n");
    EXPECT_THAT(missing.linesWritten(), ElementsAre("made by the compile"));

    test::writeFile(path("proj.err"), "a long earlier line\n");
    const ErrorFileMark shrunk(errorFileTarget(">>" + path("proj.err"), path("b")));
    // The file had 20 bytes at the mark and has 4 now, so it was replaced and is read from its
    // start.
    test::writeFile(path("proj.err"), "new\n");
    EXPECT_THAT(shrunk.linesWritten(), ElementsAre("new"));
}

TEST(EchoToStdErr, WritesTheLineWithLf)
{
    ::testing::internal::CaptureStderr();
    EchoToStdErr("*** Error 12 \"main.c\" Line 5: x");
    EchoToStdErr("");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "*** Error 12 \"main.c\" Line 5: x\n\n");
}

} // namespace
} // namespace qvx
