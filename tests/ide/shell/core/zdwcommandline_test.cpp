/*
 * Checks how start parameters are sorted into files to open, trace levels, the ForceNew flag and a
 * line count, and what the trace levels do when applied. ClassifyParameters gets the parameters
 * and a start folder and returns one ZdwCommandLine, which ApplyTraceLevels then takes. Applying
 * changes trace state for the whole process and can create a file, so the trace test goes back to
 * level 0 and deletes the file between its two halves.
 */
#include "ide/shell/core/zdwcommandline.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/zdwdbg.h"
#include "platform/fileio.h"
#include "platform/files.h"

namespace qvx {
namespace {

using Texts = std::vector<std::string>;

struct CommandLineRow {
    const char *name;
    Texts parameters;
    // Relative names are joined to the start folder and their dots resolved. A parameter that
    // matches no switch, such as +FOO, counts as a name.
    Texts filesToOpen;
    // Kept in the order given, because applying them in another order has another effect.
    std::vector<int> traceLevels;
    bool forceNew;
    // Read from at most two characters after the equals sign: "123" gives 12, while "x" or nothing
    // gives 0. The parameter is used up in each case and does not become a file name.
    int printLines;
};

void PrintTo(const CommandLineRow &row, std::ostream *out)
{
    *out << row.name;
}

// Read in the folder /start/.
const CommandLineRow kCommandLines[] = {
    {"None", {}, {}, {}, false, 0},
    {"LowerCaseDebug", {"+debug"}, {}, {kTraceFile}, false, 0},
    {"DebugLog", {"+DEBUGLOG"}, {}, {kTraceDebugLog}, false, 0},
    {"DebugThenToolbar", {"+DEBUG", "-TOOLBAR"}, {}, {kTraceFile, kTraceToolbar}, false, 0},
    {"ToolbarThenDebug", {"-TOOLBAR", "+DEBUG"}, {}, {kTraceToolbar, kTraceFile}, false, 0},
    {"PrintLines66", {"PRINTLINES=66"}, {}, {}, false, 66},
    {"PrintLinesReadsTwoCharacters", {"printlines=123"}, {}, {}, false, 12},
    {"PrintLinesNotANumberIsConsumed", {"main.c", "PRINTLINES=x"}, {"/start/main.c"}, {}, false, 0},
    {"PrintLinesEmpty", {"PRINTLINES="}, {}, {}, false, 0},
    {"SourceForceNewProject",
     {"main.c", "+FORCE_NEW", "proj/p.pjt"},
     {"/start/main.c", "/start/proj/p.pjt"}, {}, true, 0},
    {"AbsoluteStays", {"/elsewhere/a.c"}, {"/elsewhere/a.c"}, {}, false, 0},
    {"DotsResolved", {"../up/./b.h"}, {"/up/b.h"}, {}, false, 0},
    {"UnknownSwitchIsAName", {"+FOO"}, {"/start/+FOO"}, {}, false, 0},
    {"NameWithABlank", {"my folder/x.c"}, {"/start/my folder/x.c"}, {}, false, 0},
};

class ParameterClassification : public ::testing::TestWithParam<CommandLineRow> {};

TEST_P(ParameterClassification, ByTheTable)
{
    const CommandLineRow &row = GetParam();
    const ZdwCommandLine line = ClassifyParameters(row.parameters, "/start/");
    EXPECT_EQ(line.FilesToOpen, row.filesToOpen);
    EXPECT_EQ(line.TraceLevels, row.traceLevels);
    EXPECT_EQ(line.ForceNew, row.forceNew);
    EXPECT_EQ(line.PrintLines, row.printLines);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParameterClassification, ::testing::ValuesIn(kCommandLines),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ParameterClassification, HandOverSendsSwitchesAsGivenAndFilesAbsolute)
{
    const ZdwCommandLine line =
        ClassifyParameters({"+debug", "main.c", "PRINTLINES=9", "+FORCE_NEW"}, "/b/");
    // The parameters stay in their order, and switches stay as typed even though they were also
    // evaluated. Only file names change, since "main.c" would mean another file to a receiver in
    // another folder.
    EXPECT_EQ(line.Parameters, (Texts{"+debug", "/b/main.c", "PRINTLINES=9", "+FORCE_NEW"}));
}

TEST(TraceSwitches, DebugThenToolbarLeavesTheFileWithItsHeaderOnly)
{
    ApplyTraceLevels(ClassifyParameters({"+DEBUG", "-TOOLBAR"}, "/"));
    // The later level replaces the earlier one, so the file made by +DEBUG gets no more text.
    EXPECT_TRUE(IsDebugTrace(kTraceToolbar));
    DebugTrace("not written");
    const auto written = readFileBytes(zdwdbgFileName());
    ASSERT_TRUE(written) << "the first switch created the trace file";
    EXPECT_EQ(written->find("not written"), std::string::npos);

    // Level 0 comes first and the file goes after it, so that the second half starts without
    // tracing and without text from the first.
    SetDebugTrace(0);
    std::remove(zdwdbgFileName().c_str());
    ApplyTraceLevels(ClassifyParameters({"-TOOLBAR", "+debug"}, "/"));
    EXPECT_TRUE(IsDebugTrace(kTraceFile));
    DebugTrace("written");
    const auto traced = readFileBytes(zdwdbgFileName());
    ASSERT_TRUE(traced);
    EXPECT_NE(traced->find("written"), std::string::npos);
    // Later tests in this process should not go on tracing.
    SetDebugTrace(0);
}

} // namespace
} // namespace qvx
