/*
 * Checks that exportFrame and guardedSlot let no exception out of the body they run. The first
 * then returns the failure result its caller passed in, the second simply returns, and both trace
 * the name and the reason to the debug file.
 */
#include "common/exportframe.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/zdwdbg.h"
#include "platform/paths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

class ExportFrame : public ::testing::Test {
protected:
    ExportFrame()
    {
        // A file left by an earlier run would add its lines to contents(), so it goes before
        // tracing starts.
        std::filesystem::remove_all(file);
        SetDebugTrace(1);
    }
    ~ExportFrame() override
    {
        SetDebugTrace(0);
        std::filesystem::remove_all(file);
    }
    std::string contents() const { return test::readFile(file); }

    const std::string file = tempFolder() + "zdwdbg.txt";
};

TEST_F(ExportFrame, AFailureEndsTheExportWithItsFailureResultAndIsTraced)
{
    const std::int32_t result = exportFrame("DBG_TEST", std::int32_t{-1}, []() -> std::int32_t {
        throw std::runtime_error("no link");
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(contents(), "ZDW debug file\nDBG_TEST: no link\n");
}

TEST_F(ExportFrame, ABodyThatRunsThroughGivesItsOwnResult)
{
    EXPECT_EQ(exportFrame("DBG_TEST", std::int32_t{-1}, [] { return std::int32_t{7}; }), 7);
    guardedSlot("a slot", [] {});
    EXPECT_EQ(contents(), "ZDW debug file\n");
}

TEST_F(ExportFrame, ASlotSurvivesAFailureOfAnyKind)
{
    // An int carries no what() text, hence the fixed words in the trace.
    guardedSlot("Tfzdwcomp.PinClick", [] { throw 3; });
    EXPECT_EQ(contents(), "ZDW debug file\nTfzdwcomp.PinClick: unknown failure\n");
}

} // namespace
} // namespace qvx
