// From a list line to the main window: which file opens with which option, and what is selected.
#include "ide/build/core/errorjump.h"

#include <gtest/gtest.h>

#include "tests/ide/build/errors/recordinghost.h"

namespace qvx {
namespace {

using test::RecordingHost;
using Opened = RecordingHost::Opened;
using Selected = RecordingHost::Selected;

TEST(GotoErrorLine, FormBOpensTheFileAndSelectsTheColumns)
{
    RecordingHost host;
    ASSERT_TRUE(GotoErrorLine(R"(*** Error 12 "/p/main.c" Line 5(3,8): Undefined identifier)", host));
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/main.c", 82}}));
    EXPECT_EQ(host.selected, (std::vector<Selected>{{3, {4, 2}, {4, 7}}}));
    EXPECT_EQ(host.pumped, 1);
}

// Form A names no columns. The start column is then -1 and the end column comes from the length of
// the message line itself, not from the source text.
TEST(GotoErrorLine, FormASelectsTheWholeLine)
{
    RecordingHost host;
    const std::string line = "Error[113] /p/main.asm 12 : Symbol not previously defined";
    ASSERT_TRUE(GotoErrorLine(line, host));
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/main.asm", 82}}));
    EXPECT_EQ(host.selected,
              (std::vector<Selected>{{3, {11, -1}, {11, static_cast<int>(line.size()) - 1}}}));
}

TEST(GotoErrorLine, LineWithoutColumnsGivesMinusTwo)
{
    RecordingHost host;
    ASSERT_TRUE(GotoErrorLine(R"(>>> Warning 203 "/p/main.c" Line 17: Condition always TRUE)", host));
    EXPECT_EQ(host.selected, (std::vector<Selected>{{3, {16, -2}, {16, -2}}}));
}

// The call still returns true, because the result tells that the line named a place, not that the
// file opened. An index of -1 stops the jump before the selection, but after pending events were
// processed.
TEST(GotoErrorLine, FileThatDoesNotOpenSelectsNothing)
{
    RecordingHost host;
    host.editorIndex = -1;
    ASSERT_TRUE(GotoErrorLine(R"(*** Error 12 "/p/gone.c" Line 5(3,8): x)", host));
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_TRUE(host.selected.empty());
    EXPECT_EQ(host.pumped, 1);
}

TEST(GotoErrorLine, LineThatFitsNoFormOpensNothing)
{
    RecordingHost host;
    // The first line has four dots, which moves the quote from the fifth character to the sixth.
    for (const char *line : {".... \"/p/main.c\" Line 3(1,2): x", "*** Error 1 \"/p/a.c\" Line x(1,2): x",
                             "Compiling /p/main.c", "- Try ZKE"})
        EXPECT_FALSE(GotoErrorLine(line, host)) << line;
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.pumped, 0);
}

// The name inside the line is not used: the file to open is the second argument.
TEST(OpenFindResult, OpensTheParallelFileAndSelectsTheFoundText)
{
    RecordingHost host;
    ASSERT_TRUE(OpenFindResult(R"(... "C:\old\name.c" Line 12(5,9): int   x;)", "/p/main.c", host));
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/main.c", 82}}));
    EXPECT_EQ(host.selected, (std::vector<Selected>{{3, {11, 4}, {11, 8}}}));
    EXPECT_EQ(host.pumped, 1);
}

// Unlike GotoErrorLine, an unreadable position does not prevent the open, since the file name
// comes from the caller.
TEST(OpenFindResult, PositionThatDoesNotReadStillOpensTheFile)
{
    RecordingHost host;
    ASSERT_TRUE(OpenFindResult(R"(... "/p/main.c" Line twelve: x)", "/p/main.c", host));
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_TRUE(host.selected.empty());
}

TEST(OpenFindResult, UnmarkedLineOpensNothing)
{
    RecordingHost host;
    EXPECT_FALSE(OpenFindResult("Searching for \"x\"", "/p/main.c", host));
    EXPECT_FALSE(OpenFindResult("", "/p/main.c", host));
    EXPECT_TRUE(host.opened.empty());
}

} // namespace
} // namespace qvx
