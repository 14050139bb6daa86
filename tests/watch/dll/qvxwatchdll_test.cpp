// qvxwatch.dll loaded from the build tree by watchprobe: the demo's file names, symbol lists,
// #defines and debugger I/O values; every result code of a COD load; nothing answered before a
// load; and a dynamic symbol table that holds the 15 exports and nothing else.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "testing/coff/codwriter.h"
#include "testing/coff/demo.h"
#include "testing/gputils/gputils.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watchdll.h"

namespace qvx::test {
namespace {

// Checks the library from outside, by reading its dynamic symbol table with nm and by running
// probe command lists whose complete output is compared. Each probe call is a new process with its
// own copy of the library, so nothing loaded or defined carries over between calls, while the
// commands inside one call share the library's state and depend on their order. That order is how
// the tests show the state before a load, the effect of a define, and the change from a COD to a
// COFF file.
TEST_F(WatchDll, ExportsTheFifteenFunctionsAndNothingElse)
{
    const auto listing = gputils::runTool("nm", {"-D", "--defined-only", kLibrary});
    ASSERT_TRUE(listing) << listing.error().text();
    ASSERT_EQ(listing->exitCode, 0) << listing->err;
    std::vector<std::string> functions, others;
    for (const std::string &line : lines(listing->out)) {
        // Each line of nm has a value, a type letter and a name. T is global code, W a weak symbol
        // and i an indirect function; data or any other kind lands in others and fails the test.
        std::istringstream fields(line);
        std::string value, type, name;
        fields >> value >> type >> name;
        (type == "T" || type == "W" || type == "i" ? functions : others).push_back(name);
    }
    const std::vector<std::string> expected = {
        "QVXWATCH_ADD_DEFINE",        "QVXWATCH_DEBUGGER_IO",
        "QVXWATCH_EVALUATE",          "QVXWATCH_EVALUATE2",
        "QVXWATCH_FIND_FUNCTION",     "QVXWATCH_FIND_LINE",
        "QVXWATCH_GET_FILENAME",      "QVXWATCH_GET_FUNCTION_ADDR",
        "QVXWATCH_GET_FUNCTION_PARAMETERS", "QVXWATCH_GET_FUNCTION_RETURNTYPE",
        "QVXWATCH_GET_SYMBOL_LIST",   "QVXWATCH_INTERPRET_STACK",
        "QVXWATCH_INTERPRET_STACK2",  "QVXWATCH_LOAD_COD",
        "QVXWATCH_LOAD_COFF"};
    // The expected names are in byte order, which is how std::string compares, so the result does
    // not depend on the order nm prints.
    std::sort(functions.begin(), functions.end());
    EXPECT_EQ(functions, expected);
    EXPECT_EQ(others, std::vector<std::string>{}) << listing->out;
}

TEST_F(WatchDll, BeforeAnyLoadOnlyTheDebuggerIoAnswers)
{
    // One line for each of the thirteen commands, which cover the exports other than the two
    // loads. Result 0 means no answer, and a dash stands where a loaded file would give quoted
    // text. find-line hands back the place it was given, and the missing function address is
    // 0xFFFFFFFF. Only debugger-io returns 1, with both values still 0.
    const std::vector<std::string> expected = {
        "0x0000 -",
        "0x0000 -",
        "0x0000 -",
        "0x0000 -",
        "0x0000 result=255",
        "0x0000 -",
        "0x0000 -",
        "0x0000 end=0xFFFFFFFF - -",
        "0x0000 file=1 line=2 list=3 address=0x0004 exact=255",
        "0x0000 address=0xFFFFFFFF",
        "0x0000 -",
        "0x0000",
        "0x0001 A=0x00000000 B=0x00000000",
    };
    EXPECT_EQ(probe({"filename", "0", "symbols", "0", "0", "15", "100", "evaluate", "0", "0",
                     "0", "100", "1", "evaluate-image", "0", "0", "0", "100", "1", "define", "A",
                     "1", "stack", "0", "16", "100", "stack-image", "0", "-", "100",
                     "find-function", "0", "find-line", "1", "1", "2", "3", "4", "function-addr",
                     "main", "function-params", "f", "100", "function-returntype", "0",
                     "debugger-io"}),
              expected);
}

TEST_F(WatchDll, LoadsTheDemoAndListsItsSymbols)
{
    demo::writeDemoFiles(scratch.path());
    // File number 2 is past the demo's two files and returns 4 with an empty name. The define
    // added at run time joins the list after the file's own two. The last symbol list has a buffer
    // of 10: nine characters, "g_bit", the line end and "g_", plus the terminator, and result 5
    // reports the cut.
    const std::vector<std::string> expected = {
        "0x0001",
        "0x0001 \"main.c\"",
        "0x0001 \"util.c\"",
        "0x0004 \"\"",
        "0x0001 \"g_bit\\r\\ng_u8\\r\\ng_s8\\r\\ng_u16\\r\\ng_s16\\r\\ng_u32\\r\\ng_s32\\r\\n"
        "g_float\\r\\ng_flags\\r\\ng_word\\r\\ng_colour\\r\\ng_text\\r\\ng_table\\r\\ng_grid\\r\\n"
        "g_ptr\\r\\n\"",
        "0x0001 \"a (Local to f)\\r\\nb (Local to f)\\r\\ncalls (Local to f)\\r\\n"
        "sum (Local to f)\\r\\ni (Local to main)\\r\\nvalue (Local to scale)\\r\\n"
        "twice (Local to scale)\\r\\n\"",
        "0x0001 \"#define LIMIT  10\\r\\n#define SQR  (x) ((x)*(x))\\r\\n\"",
        "0x0001 result=0",
        "0x0001 \"#define LIMIT  10\\r\\n#define SQR  (x) ((x)*(x))\\r\\n"
        "#define F  (x) x+1\\r\\n\"",
        "0x0005 \"g_bit\\r\\ng_\"",
        "0x0001 A=0x00000070 B=0x00000071",
    };
    EXPECT_EQ(probe({"load-cod", "2", path(demo::kCodName), "filename", "0", "filename", "1",
                     "filename", "2", "symbols", "0", "0", "1", "4096", "symbols", "0", "36",
                     "2", "4096", "symbols", "0", "0", "8", "4096", "define", "F(x)", "x+1",
                     "symbols", "0", "0", "8", "4096", "symbols", "0", "0", "1", "10",
                     "debugger-io"}),
              expected);
}

TEST_F(WatchDll, TheProbeStopsAtAnUnknownCommand)
{
    // Output of the commands before the unknown one is kept, and the debugger-io after it does not
    // run, so one line is expected with exit code 2.
    EXPECT_EQ(probe({"debugger-io", "no-such-command", "debugger-io"}, 2),
              std::vector<std::string>{"0x0001 A=0x00000000 B=0x00000000"});
    // A command without its argument ends the same way, with nothing printed.
    EXPECT_EQ(probe({"filename"}, 2), std::vector<std::string>{});
}

TEST_F(WatchDll, ReportsEveryLoadResult)
{
    demo::writeDemoFiles(scratch.path());
    writeFile(scratch / "empty.cod", "");
    // A second directory that names itself as the next one.
    CodDirectorySpec head;
    head.messages.push_back(codHeader("QVX Inc. 2"));
    CodImage looped = CodWriter().directory(head).directory(CodDirectorySpec{}).build();
    // The position in the file of the second directory's link to the next one: its block number
    // times the block size, plus the offset of the link field.
    const std::size_t next =
        std::size_t(looped.directories[1].block) * kCodBlockSize + kCodNextDirectory;
    // One byte is stored, so this makes a loop only while the directory's block number is below
    // 256.
    looped.bytes[next] = static_cast<std::uint8_t>(looped.directories[1].block);
    writeFile(scratch / "looped.cod", std::string(looped.bytes.begin(), looped.bytes.end()));
    const std::string gputilsCod = std::string(QVX_BUILD_DIR) + "/testing/coff/gputils/blink.cod";

    // Version 3 and 0, an empty file, a missing one, a COD file of another tool, the looped
    // chain; then a COFF load switches the by-format exports to the COFF file.
    const std::vector<std::string> expected = {"0x0003", "0x0004",   "0x8000", "0x0200",
                                               "0x0002", "0x0001",   "0x0001 \"\"",
                                               "0x0001", "0x0001 \"main.c\""};
    // The looped file must load with result 1, which also shows that following the chain ends. It
    // names no source file, so filename 0 is empty; after the COFF load the same command gives
    // main.c, so the newer load has replaced the COD file as the source of names.
    EXPECT_EQ(probe({"load-cod", "3", path(demo::kCodName), "load-cod", "0",
                     path(demo::kCodName), "load-cod", "2", path("empty.cod"), "load-cod", "2",
                     path("missing.cod"), "load-cod", "2", gputilsCod, "load-cod", "2",
                     path("looped.cod"), "filename", "0", "load-coff", path(demo::kCofName),
                     "filename", "0"}),
              expected);
}

} // namespace
} // namespace qvx::test
