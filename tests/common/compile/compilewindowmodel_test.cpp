/*
 * Checks the state behind the compile window without any window. start() takes the output kind and
 * resets the model, then applyProgress() turns each engine report of value, text and code into
 * model changes. The returned effect says whether nothing changed, something changed, or something
 * changed and a pump is wanted as well. The tests therefore check both the effect and the fields
 * it stands for.
 */
#include "common/compile/compilewindowmodel.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct KindRow {
    const char *name;
    const char *outputKind;
    const char *extension;
};
// The text is cut at the first equals sign before the last dot is sought, so Lout.cof=a.x.o gives
// cof and not o. Folders are not treated specially: L/p/v1.2/proj has its last dot inside v1.2,
// which leaves 2/proj. Text without a dot, such as hex, comes back whole.
const KindRow kKinds[] = {
    {"Program", "hex", "hex"},
    {"Unit", "E", "E"},
    {"Link", "L/p/proj.hex=/p/a.o,/p/b.o", "hex"},
    {"LinkWithDottedObjects", "Lout.cof=a.x.o", "cof"},
    {"LinkOutputWithoutExtension", "L/p/v1.2/proj=a.o", "2/proj"},
    {"Empty", "", ""},
};
class OutputKindExtension : public ::testing::TestWithParam<KindRow> {};
TEST_P(OutputKindExtension, CutsAtTheFirstEqualsAndTheLastDot)
{
    EXPECT_EQ(outputKindExtension(GetParam().outputKind), GetParam().extension);
}
INSTANTIATE_TEST_SUITE_P(Rows, OutputKindExtension, ::testing::ValuesIn(kKinds),
                         [](const auto &row) { return std::string(row.param.name); });

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // start() clears the status lines, so the marker texts must be set after it. They show
        // which lines a report left alone.
        model.start("L/p/proj.hex=a.o");
        model.statusLines = {"one", "two", "three", "four"};
    }
    ProgressEffect report(unsigned code, const char *text = "", unsigned value = 0)
    {
        return applyProgress(model, static_cast<std::uint8_t>(value), text,
                             static_cast<std::uint8_t>(code));
    }
    CompileWindowModel model;
};

TEST_F(ProgressTest, StatusTextsGoToTheirLines)
{
    EXPECT_EQ(report(100, "Compiling main.c"), ProgressEffect::Changed);
    EXPECT_EQ(report(70, "Pass 1"), ProgressEffect::Changed);
    EXPECT_EQ(report(20, "  Complete"), ProgressEffect::Changed);
    EXPECT_EQ(model.statusLines, (std::array<std::string, 4>{"Compiling main.c", "Pass 1",
                                                             "  Complete", "four"}));
    report(75, "Pass 2");
    EXPECT_EQ(model.statusLine(2), "Pass 2");
    EXPECT_EQ(model.outputFiles, "Output files: ERR");
}

TEST_F(ProgressTest, OutputFilesAddTheirKindAndShowTheFileWithoutLeadingBlanks)
{
    EXPECT_EQ(report(80, "  /p/proj.hex"), ProgressEffect::ChangedAndPump);
    EXPECT_EQ(model.statusLine(3), "/p/proj.hex");
    EXPECT_EQ(model.statusLine(4), "Output files: ERR  HEX");
    // These ten codes add the ten kinds from SYM to COF in order, after the HEX that code 80
    // added.
    for (unsigned code = 90; code <= 99; ++code)
        report(code, " \t x");
    const std::string all =
        "Output files: ERR  HEX  SYM  TRE  STA  LST  O  $$$  PJT  MAP  COD  COF";
    EXPECT_EQ(model.outputFiles, all);
    EXPECT_EQ(model.statusLine(4), all);
    EXPECT_EQ(model.statusLine(3), "x");
}

TEST_F(ProgressTest, OtherOutputFilesShowTheFileButAddNoKind)
{
    EXPECT_EQ(report(85, "   /p/proj.xyz"), ProgressEffect::ChangedAndPump);
    EXPECT_EQ(model.statusLine(3), "/p/proj.xyz");
    EXPECT_EQ(model.statusLine(4), "Output files: ERR");
    EXPECT_EQ(model.outputFiles, "Output files: ERR");
}

TEST_F(ProgressTest, UsageAndLines)
{
    EXPECT_EQ(report(101, "", 40), ProgressEffect::Changed);
    EXPECT_EQ(report(102, "", 255), ProgressEffect::Changed);
    EXPECT_EQ(model.romPosition, 40);
    EXPECT_EQ(model.ramPosition, 255);
    EXPECT_EQ(report(151), ProgressEffect::ChangedAndPump);
    EXPECT_EQ(report(255), ProgressEffect::ChangedAndPump);
    // Codes above 150 advance the counter by the code less 150: 151 adds 1 and 255 adds 105, which
    // makes 106.
    EXPECT_EQ(model.lineCounter, 106u);
    EXPECT_EQ(model.lineLabel, "Lines: 106");
}

TEST_F(ProgressTest, CodesTheTableDoesNotNameChangeNothing)
{
    const CompileWindowModel before = model;
    // Several of these sit right beside handled codes, such as 19 and 21 around 20, 79 below 80
    // and 150 below 151, so a range that is off by one shows up.
    for (unsigned code : {0u, 1u, 19u, 21u, 50u, 79u, 103u, 150u})
        EXPECT_EQ(report(code, "text", 7), ProgressEffect::None) << code;
    EXPECT_EQ(model.statusLines, before.statusLines);
    EXPECT_EQ(model.outputFiles, before.outputFiles);
    EXPECT_EQ(model.lineCounter, 0u);
    EXPECT_EQ(model.romPosition, 0);
}

TEST_F(ProgressTest, StartClearsTheLinesAndTheCounter)
{
    // The two reports leave a counter, a file line and an added kind behind, so that start() has
    // something to clear.
    report(151);
    report(80, "x");
    model.start("hex");
    EXPECT_EQ(model.statusLines, (std::array<std::string, 4>{}));
    EXPECT_EQ(model.lineLabel, "");
    EXPECT_EQ(model.lineCounter, 0u);
    EXPECT_EQ(model.outputFiles, "Output files: ERR");
    EXPECT_EQ(model.outputKindExtension, "hex");
}

} // namespace
} // namespace qvx
