/*
 * Checks how texts reach the engine's fixed-size character buffers and how they are read back.
 * fillEngineBuffers() copies a set of strings and returns nothing on success, or the text that was
 * too long. engineText() goes the other way and stays within the buffer even when no terminator is
 * there.
 */
#include "common/compile/enginebuffers.h"

#include <cstring>

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(SourceFileName, ExtensionWithOrWithoutItsDot)
{
    EXPECT_EQ(sourceFileName("/p/main", "c"), "/p/main.c");
    EXPECT_EQ(sourceFileName("/p/main", ".c"), "/p/main.c");
    EXPECT_EQ(sourceFileName("/p/proj", ".hex"), "/p/proj.hex");
    // An empty extension adds no dot, and the dot in the folder name plays no part.
    EXPECT_EQ(sourceFileName("dir.x/main", ""), "dir.x/main");
}

EngineTexts fittingTexts()
{
    EngineTexts texts;
    texts.source = "/p/main.c";
    texts.install = "/opt/qvx/";
    texts.include = "/opt/qvx/devices/;";
    texts.outputKind = "hex";
    texts.errorFile = "/p/main.err^";
    texts.defines = "A=1\tB=2\t";
    return texts;
}

TEST(EngineBuffersFill, CopiesEveryTextAndClearsTheRest)
{
    EngineBuffers buffers;
    // Filling the buffers with x first proves that unused ones are emptied and that each copied
    // text gets its own terminator.
    std::memset(static_cast<void *>(&buffers), 'x', sizeof buffers); // left from a call
    ASSERT_EQ(fillEngineBuffers(buffers, fittingTexts()), std::nullopt);
    EXPECT_STREQ(buffers.source, "/p/main.c");
    EXPECT_STREQ(buffers.install, "/opt/qvx/");
    EXPECT_STREQ(buffers.include, "/opt/qvx/devices/;");
    EXPECT_STREQ(buffers.empty, "");
    EXPECT_STREQ(buffers.outputKind, "hex");
    EXPECT_STREQ(buffers.errorFile, "/p/main.err^");
    EXPECT_STREQ(buffers.defines, "A=1\tB=2\t");
    EXPECT_STREQ(buffers.secondLine, "");
    EXPECT_STREQ(buffers.errorText, "");
}

struct TooLongRow {
    const char *name;
    // The member pointer lets one test body lengthen a different text for each row while the
    // others still fit.
    std::string EngineTexts::*field;
    std::size_t size; // the buffer's size: size - 1 characters fit, size do not
};
const TooLongRow kTooLong[] = {
    {"Source", &EngineTexts::source, ENGINE_TEXT_SIZE},
    {"Install", &EngineTexts::install, ENGINE_TEXT_SIZE},
    {"Include", &EngineTexts::include, ENGINE_TEXT_SIZE},
    {"OutputKind", &EngineTexts::outputKind, ENGINE_TEXT_SIZE},
    {"ErrorFile", &EngineTexts::errorFile, ENGINE_TEXT_SIZE},
    {"Defines", &EngineTexts::defines, ENGINE_DEFINES_SIZE},
};
class EngineBuffersTooLong : public ::testing::TestWithParam<TooLongRow> {};
TEST_P(EngineBuffersTooLong, LastFittingLengthFitsOneMoreIsNamed)
{
    EngineBuffers buffers;
    EngineTexts texts = fittingTexts();
    // The slash and size - 2 letters make size - 1 characters, which leaves one place for the
    // terminator. For a size of 256 that is 255 characters, and the letter added below makes it
    // one too many.
    texts.*GetParam().field = "/" + std::string(GetParam().size - 2, 'a');
    EXPECT_EQ(fillEngineBuffers(buffers, texts), std::nullopt);
    texts.*GetParam().field += "b";
    EXPECT_EQ(fillEngineBuffers(buffers, texts), texts.*GetParam().field);
}
INSTANTIATE_TEST_SUITE_P(Rows, EngineBuffersTooLong, ::testing::ValuesIn(kTooLong),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EngineText, ReadsAtMost255CharactersOfAnUnterminatedBuffer)
{
    char buffer[ENGINE_TEXT_SIZE];
    std::memset(buffer, 'e', sizeof buffer);
    EXPECT_EQ(engineText(buffer), std::string(255, 'e'));
    // The bytes after the new terminator are still e, so the result must end at the terminator and
    // not at the length limit.
    std::strcpy(buffer, "Expecting a ;");
    EXPECT_EQ(engineText(buffer), "Expecting a ;");
}

} // namespace
} // namespace qvx
