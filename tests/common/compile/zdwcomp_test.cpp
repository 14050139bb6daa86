/*
 * Runs whole compiles through runCompile against a test engine that is steered by the "//@" lines
 * in the source. The fixture supplies the request, the project folder and the engine's log, and a
 * RecordingView takes the place of the window. Each test sets the request, compiles, and then
 * compares the result, the recorded view events, the error file or the logged engine calls. The
 * view's onPump hook runs in the middle of a compile, which is how cancelling and a nested compile
 * are tried.
 */
#include "common/compile/zdwcomp.h"

#include <filesystem>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compiletree.h"
#include "platform/ioerror.h"
#include "recordingview.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class CompileRoutineTest : public test::CompileTreeTest {
protected:
    CompileResult compile()
    {
        return runCompile(view, request);
    }
    // GoogleTest builds a new fixture for each test, so the events start empty, but two compiles
    // in one test add to the same list.
    test::RecordingView view;
};

TEST_F(CompileRoutineTest, GoodCompileShowsTheOutcomeAndClosesByTimer)
{
    writeSource("//@ lines 300\n//@ rom 40\n//@ ram 25\n//@ warning 2 7 Unused variable\n"
                "//@ result 0x1234\n//@ status 0x55\nvoid main() {}\n");
    // 0x83 contains the echo bit 0x80, so the error file's lines must appear on standard error.
    request.optionBits = 0x83;
    ::testing::internal::CaptureStderr();
    const CompileResult result = compile();
    const std::string echoed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(result.resultWord, 0x1234);
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(result.outcome->errorText, "");
    EXPECT_EQ(result.outcome->secondLine, "");
    EXPECT_EQ(result.outcome->furtherWord, 1); // the warnings
    EXPECT_EQ(result.outcome->interfaceWord, 0x55);
    // The engine stores the number of its last message through request.lastMessage, here the 7 of
    // the warning.
    EXPECT_EQ(lastMessage, 7);

    EXPECT_EQ(view.model.statusLines,
              (std::array<std::string, 4>{"Complete", "No errors", project + "main.sym",
                                          "Output files: ERR  HEX  LST  STA  TRE  SYM"}))
        << "\"Complete\" once, the last file written below it";
    EXPECT_EQ(view.model.lineLabel, "Lines: 300");
    EXPECT_EQ(view.model.romPosition, 40);
    EXPECT_EQ(view.model.ramPosition, 25);
    // The position is saved while the activity still runs, and the usage follows only after its
    // end. The one second of "timer 1" comes from the stay-up word 0x1A0, whose part above the low
    // byte is 1.
    EXPECT_THAT(view.events,
                ElementsAre("prepare", "title ZKE Compiler  V1.000", "project " + project + "main.c",
                            "caption QVX ZKE C Compiler, Version 1.000", "unpinned", "show",
                            "start", "save position", "end", "usage", "timer 1", "hide"));

    // The log shows what the engine was handed. The error file name goes out with "^" at its end,
    // which the name on disk does not have.
    const std::string call = compileLogLine();
    EXPECT_THAT(call, HasSubstr(" source=\"" + project + "main.c\" install=\"" + scratch.dir() +
                                "\" include=\"" + request.includePath + "\" empty=\"\" "
                                "defines=\"DEBUG=1\\tNAME=x\\t\" debug=0x0004 object=0x0000 "
                                "list=0x0000 errorWord=0xC000 level=0x0009 options=0x0083 "
                                "kind=\"hex\" errorFile=\"" + project + "main.err^\" "));
    // These are the words as the engine found them on entry: lastMessage is 0xFFFF here although
    // it holds 7 after the call, and result is 0 although 0x1234 is returned.
    EXPECT_THAT(call, HasSubstr(" interface=0x0001 result=0x0000 progress=set lastMessage=0xFFFF"));
    EXPECT_EQ(echoed, ">>> Warning 7 \"" + project + "main.c\" Line 2: Unused variable\n");
}

TEST_F(CompileRoutineTest, FailedCompileShowsTheErrorAndItsLine)
{
    writeSource("//@ lines 20\n//@ error 5(3,8) 12 Expecting a ;\n");
    ::testing::internal::CaptureStderr();
    const CompileResult result = compile();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), ""); // no echo without option 0x80

    EXPECT_EQ(result.resultWord, 1); // the engine's default: the number of errors
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(result.outcome->errorText, "Expecting a ;");
    EXPECT_EQ(result.outcome->errorLine, 5);
    EXPECT_EQ(result.outcome->secondLine, project + "main.c");
    EXPECT_EQ(result.outcome->interfaceWord, 1);
    EXPECT_EQ(lastMessage, 12);
    EXPECT_EQ(view.model.statusLines,
              (std::array<std::string, 4>{"", "Expecting a ;,  Line 5", project + "main.c", ""}));
    EXPECT_EQ(view.model.lineLabel, "Lines: 20");
    // 0x1A0 after an error: no usage, no hold, no timer.
    EXPECT_THAT(view.events, Not(::testing::Contains("usage")));
    EXPECT_THAT(view.events, Not(::testing::Contains("hold")));
    // With "end" directly before "hide", no timer or hold can have come between them.
    EXPECT_EQ(view.events.back(), "hide");
    EXPECT_EQ(view.events.at(view.events.size() - 2), "end");
}

TEST_F(CompileRoutineTest, AHoldShowsThePinnedLookAndClearsTheTimer)
{
    writeSource("//@ error 1 1 x\n");
    // 0x3E0 has both hold bits, so the window starts pinned and holds after the error. Its 3
    // seconds are dropped, and no timer event appears.
    request.stayUp = 0x3E0;
    compile();
    // The wildcards stand for the title, project and caption events, whose texts the first test
    // checks.
    EXPECT_THAT(view.events, ElementsAre("prepare", ::testing::_, ::testing::_, ::testing::_,
                                         "pinned", "show", "start", "save position", "end",
                                         "pinned", "hold", "hide"));
}

TEST_F(CompileRoutineTest, ExtensionWithOrWithoutItsDotCompilesTheSameSource)
{
    writeSource("void main() {}\n");
    request.stayUp = 0;
    request.extension = ".c";
    compile();
    // Both spellings must lead to one source name, with the dot added where it is missing and not
    // doubled where it is there.
    request.extension = "c";
    compile();
    const std::vector<std::string> calls = logLinesOf("COMPILE");
    ASSERT_EQ(calls.size(), 2u);
    for (const std::string &call : calls)
        EXPECT_THAT(call, HasSubstr(" source=\"" + project + "main.c\" "));
}

TEST_F(CompileRoutineTest, WithoutTheCallersWordTheEngineGetsOneOfItsOwn)
{
    writeSource("//@ error 1 9 x\n");
    // Null is allowed here: the routine has to supply a word, and the log shows that it starts at
    // 0xFFFF like the caller's.
    request.lastMessage = nullptr;
    compile();
    EXPECT_THAT(compileLogLine(), HasSubstr(" lastMessage=0xFFFF"));
}

TEST_F(CompileRoutineTest, NotInstalledCompilerWritesTheOneLineAndCallsNoEngine)
{
    writeSource("void main() {}\n");
    // Without append mode the message must replace this line, not follow it.
    test::writeFile(projectFile("main.err"), "an earlier compile's line\n");
    request.compilerId = "ZKY";
    const CompileResult result = compile();

    // The zero word alone could also come from an engine, so the empty outcome is what tells that
    // none ran.
    EXPECT_EQ(result.resultWord, 0);
    EXPECT_FALSE(result.outcome);
    EXPECT_EQ(test::readFile(projectFile("main.err")),
              "Error: The selected compiler: \"ZKY\" is not installed on this PC\n");
    EXPECT_THAT(logLinesOf("COMPILE"), IsEmpty());
    // There is no "start" or "end", as the engine is not reached, and the save flag is cleared
    // before the window is shown. The window is hidden after the delay and once more on the way
    // out, so "hide" must bear being called twice.
    EXPECT_THAT(view.events, ElementsAre("prepare", "title ZKY Compiler  V",
                                         "project " + project + "main.c", "clear save flag",
                                         "show", "delay 1", "hide", "hide"));
}

TEST_F(CompileRoutineTest, NotInstalledInABuildAppendsToTheSharedFile)
{
    test::writeFile(projectFile("proj.err"), "*** Error 1 \"a.c\" Line 1: earlier unit\n");
    request.compilerId = "ZKY";
    request.fileBase = project + "unit";
    request.errorFileSpec = ">>" + projectFile("proj.err");
    // 0x2E0 gives a delay of 2 seconds and then a modal hold. Unlike the stay-up after a compile,
    // the hold does not cancel the seconds here.
    request.stayUp = 0x2E0;
    compile();

    EXPECT_EQ(test::readFile(projectFile("proj.err")),
              "*** Error 1 \"a.c\" Line 1: earlier unit\n"
              "Error: The selected compiler: \"ZKY\" is not installed on this PC\n");
    EXPECT_FALSE(std::filesystem::exists(projectFile("unit.err")));
    EXPECT_THAT(view.events, ElementsAre(::testing::_, ::testing::_, ::testing::_,
                                         "clear save flag", "show", "delay 2", "hide",
                                         "hold modal", "hide"));
}

TEST_F(CompileRoutineTest, AnIdNoEntryHasIsNotInstalled)
{
    // This test writes no source, and still the message is about the compiler.
    request.compilerId = "QQQ";
    EXPECT_EQ(compile().resultWord, 0);
    EXPECT_EQ(test::readFile(projectFile("main.err")),
              "Error: The selected compiler: \"QQQ\" is not installed on this PC\n");
}

TEST_F(CompileRoutineTest, AnErrorFileThatCannotBeWrittenPassesOnWithTheWindowHidden)
{
    request.compilerId = "ZKY";
    // The folder does not exist, so the error file cannot be created and writing the message
    // fails.
    request.fileBase = project + "missing/main";
    EXPECT_THROW(compile(), IoError);
    // The exception must not leave the window on the screen, so hiding also has to happen on this
    // way out.
    EXPECT_EQ(view.events.back(), "hide");
}

struct TooLongRow {
    const char *name;
    // A pointer to member lets one test body fill a different field of the request for each row.
    std::string CompileRequest::*field;
    std::size_t length; // of the text put there (the source: its folder is made long)
};
// The source row has length 0 because its text comes from the long folder built in the test.
const TooLongRow kTooLong[] = {
    {"Source", &CompileRequest::fileBase, 0},
    {"Install", &CompileRequest::installDir, 256},
    {"Include", &CompileRequest::includePath, 4000},
    {"OutputKind", &CompileRequest::outputKind, 256},
    {"Defines", &CompileRequest::defines, 2052},
};
// The base fixture is no parameterised one, so the parameter interface is added beside it.
class CompileRoutineTooLong : public CompileRoutineTest,
                              public ::testing::WithParamInterface<TooLongRow> {};
TEST_P(CompileRoutineTooLong, NamesTheTextInTheErrorFileAndCallsNoEngine)
{
    writeSource("void main() {}\n");
    std::string &text = request.*GetParam().field;
    // The error file lies next to the file base, so this text cannot be mere filler: its folder
    // must exist. Names of 200 and 100 characters each stay below the limit for one name, yet the
    // path passes 300.
    if (GetParam().field == &CompileRequest::fileBase) {
        // Linux names are up to 255 bytes, paths far longer.
        const std::string folder = project + std::string(200, 'd') + "/" + std::string(100, 'e');
        std::filesystem::create_directories(folder);
        text = folder + "/main";
    } else {
        text = std::string(GetParam().length, 'x');
    }
    // The source is named with its extension, as the engine would get it; the other texts are
    // named as they stand.
    const std::string named = GetParam().field == &CompileRequest::fileBase ? text + ".c" : text;
    const CompileResult result = compile();

    EXPECT_EQ(result.resultWord, 0);
    EXPECT_FALSE(result.outcome);
    EXPECT_THAT(logLinesOf("COMPILE"), IsEmpty());
    EXPECT_EQ(test::readFile(request.fileBase + ".err"),
              "Error: \"" + named + "\" is too long for the compiler\n");
}
INSTANTIATE_TEST_SUITE_P(Rows, CompileRoutineTooLong, ::testing::ValuesIn(kTooLong),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CompileRoutineTest, TooLongSharedErrorFileNameIsNamedInThatFile)
{
    writeSource("void main() {}\n");
    const std::string folder = project + std::string(250, 'f') + "/";
    std::filesystem::create_directories(folder);
    request.errorFileSpec = ">>" + folder + "proj.err";
    compile();
    EXPECT_EQ(test::readFile(folder + "proj.err"),
              "Error: \"" + request.errorFileSpec + "^\" is too long for the compiler\n");
    EXPECT_THAT(logLinesOf("COMPILE"), IsEmpty());
}

TEST_F(CompileRoutineTest, EchoInABuildGivesOnlyThisCompilesLines)
{
    test::writeFile(projectFile("proj.err"), "*** Error 1 \"a.c\" Line 1: earlier unit\n");
    writeSource("//@ error 3 5 Undefined identifier\n", "b.c");
    request.fileBase = project + "b";
    request.outputKind = "E";
    request.errorFileSpec = ">>" + projectFile("proj.err");
    request.optionBits = 0x87;
    ::testing::internal::CaptureStderr();
    compile();
    // The line of the earlier unit was in the shared file before the compile began, so it must not
    // be echoed again.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "*** Error 5 \"" + project + "b.c\" Line 3: Undefined identifier\n");
}

TEST_F(CompileRoutineTest, EchoOfAMissingErrorFileIsNothing)
{
    writeSource("//@ error 3 5 x\n");
    request.errorFileSpec = projectFile("elsewhere.err"); // the test engine writes it there
    request.optionBits = 0x83;
    ::testing::internal::CaptureStderr();
    compile();
    // The spec has no ">>", so the echo looks for the base's own file, which the engine did not
    // write. That gives no lines and no error.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::filesystem::exists(projectFile("elsewhere.err")));
}

TEST_F(CompileRoutineTest, CancelFromInsideTheProgressEndsTheCompileEarly)
{
    writeSource("//@ work 5000\n");
    bool sent = false;
    // The hook waits until a line count shows that the engine is at work, and the flag keeps it
    // from cancelling more than once.
    view.onPump = [&] {
        if (view.model.lineCounter > 0 && !sent) {
            sent = true;
            SendCompileCancel();
        }
    };
    const CompileResult result = compile();
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(result.outcome->errorText, "Compile cancelled");
    // The cancel reaches the engine as a GET_DLL_VERSION call with both arguments zero, and
    // exactly one is expected.
    EXPECT_THAT(logLinesOf("GET_DLL_VERSION"), ElementsAre("ZKE GET_DLL_VERSION a=0x0000 b=0x0000"));
    EXPECT_LT(view.model.lineCounter, 10u);
}

TEST_F(CompileRoutineTest, ASecondCompileDuringOneIsRefusedAndTheFirstGoesOn)
{
    writeSource("//@ lines 10\n");
    test::RecordingView other;
    bool refused = false;
    // Tries the second compile once, from inside the first one's message processing and only after
    // the engine has reported a line.
    view.onPump = [&] {
        if (view.model.lineCounter == 0 || refused)
            return;
        EXPECT_THROW(runCompile(other, request), std::logic_error);
        refused = true;
    };
    const CompileResult result = compile();
    EXPECT_TRUE(refused);
    // The refusal has to come before the second view is touched, so not even "prepare" may be
    // recorded.
    EXPECT_THAT(other.events, IsEmpty());
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(view.model.lineLabel, "Lines: 10");
    EXPECT_EQ(logLinesOf("COMPILE").size(), 1u);
}

TEST_F(CompileRoutineTest, ProgressOutsideACompileIsIgnored)
{
    // No compile is running, so there is no view to report to. The test passes if both calls
    // return, the second one with a null text.
    CompileProgress(0, "stray", 100);
    CompileProgress(0, nullptr, 151);
    SUCCEED();
}

} // namespace
} // namespace qvx
