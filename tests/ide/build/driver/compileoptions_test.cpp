// The words of one compile from the mode, the project, the options, the debugger and the build.
#include "ide/build/core/compileoptions.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Inputs first, then the expected words. The rows are filled by position and several neighbours
// are plain bools, so a field added or moved here changes the meaning of every row.
struct OptionsRow {
    const char *name;
    // '?' leaves the choice to the project: a linking one gives 'E', one without linking gives
    // 'C', and without a project file it stays '?'.
    char mode;
    const char *fileBase;
    // nullopt stands for no project file, which is a different case from a project that does not
    // link.
    std::optional<bool> projectLink;
    bool building;
    bool debugger;
    // In the option bits callTree adds 0x01, statistics 0x02 and scratch 0x08; the debugger adds
    // 0x40. Scratch with the debugger thus gives 0x48.
    bool scratch, callTree, statistics;
    // expected
    char mode_;
    // For a link the file base holds the link text, so the compiled file is taken from the project
    // base instead: /p/proj with .hex.
    const char *fileCompiled;
    const char *extension;
    const char *outputKind;
    // Units and links carry 0x04 as well, so with call tree and statistics they come to 0x07 where
    // a program has 0x03.
    std::uint16_t optionBits;
    StayUpWord stayUp;
};

// The options' stay-up word for the default "stayupne" 3 (three seconds) is 0x3A0.
const OptionsRow kRows[] = {
    {"DecideWithoutProjectFileCompilesAProgram", '?', "/p/main", std::nullopt, false, false,
     false, true, true, '?', "/p/main", ".c", "hex", 0x03, 0x3A0},
    {"DecideOnALinkingProjectMakesAnObject", '?', "/p/A", true, false, false, false, true, true,
     'E', "/p/A", ".c", "E", 0x07, 0x3A0},
    {"DecideOnAProjectWithoutLinkMakesAProgram", '?', "/p/main", false, false, false, false, true,
     true, 'C', "/p/main", ".c", "hex", 0x03, 0x3A0},
    {"UnitOfABuildHoldsOnlyOnErrors", 'E', "/p/C", true, true, false, false, true, true, 'E',
     "/p/C", ".c", "E", 0x07, 0x40},
    {"UnitOutsideABuildKeepsTheOptionsWord", 'E', "/p/C", true, false, false, false, true, true,
     'E', "/p/C", ".c", "E", 0x07, 0x3A0},
    {"LinkCompilesTheProjectHexWithTheObjects", 'L', "LINK=proj.hex=A,B,C", true, true, false,
     false, true, true, 'L', "/p/proj", ".hex", "Lproj.hex=A,B,C", 0x07, 0x3A0},
    {"ScratchAndDebuggerBits", 'C', "/p/main", std::nullopt, false, true, true, false, false, 'C',
     "/p/main", ".c", "hex", 0x48, 0x3A0},
    {"CallTreeAndStatisticsBits", 'C', "/p/main", std::nullopt, false, false, false, true, false,
     'C', "/p/main", ".c", "hex", 0x01, 0x3A0},
};

class CompileOptionsRows : public ::testing::TestWithParam<OptionsRow> {};

// Feeds the inputs of one row to MakeCompileOptions and compares every word. The checks do not
// stop at the first difference, so a broken row shows all its wrong words together.
TEST_P(CompileOptionsRows, Words)
{
    const OptionsRow &row = GetParam();
    CompileOptionInputs inputs;
    inputs.mode = row.mode;
    inputs.fileBase = row.fileBase;
    inputs.projectBase = "/p/proj";
    inputs.projectLink = row.projectLink;
    // The stay-up choices are not set here and keep their defaults, on which the 0x3A0 of the rows
    // depends.
    inputs.formats.scratch = row.scratch;
    inputs.formats.callTree = row.callTree;
    inputs.formats.statistics = row.statistics;
    inputs.debugger = row.debugger;
    inputs.building = row.building;

    const CompileOptions options = MakeCompileOptions(inputs);
    EXPECT_EQ(options.mode, row.mode_);
    EXPECT_EQ(options.fileCompiled, row.fileCompiled);
    EXPECT_EQ(options.extension, row.extension);
    EXPECT_EQ(options.outputKind, row.outputKind);
    EXPECT_EQ(options.optionBits, row.optionBits);
    EXPECT_EQ(options.stayUp, row.stayUp);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Rows, CompileOptionsRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The rows use the default stay-up choices; this sets both to hold and expects another word, 0xC0,
// outside a build.
TEST(CompileOptions, StayUpFollowsTheProjectOptions)
{
    CompileOptionInputs inputs;
    inputs.mode = 'C';
    inputs.formats.stayUpNoErrors = kStayUpHoldUp;
    inputs.formats.stayUpOnError = kStayUpOnErrorHold;
    EXPECT_EQ(MakeCompileOptions(inputs).stayUp, 0xC0);
}

} // namespace
} // namespace qvx
