/*
 * Checks the table that makeCompilerTable returns before any engine is bound: CompilerIndexOf
 * turns an id into a position in it, and the filled entries give their selector text while the
 * entries behind them stay blank.
 */
#include "common/engine/compilertable.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(CompilerTable, IndexOfAnIdWithoutRegardToCase)
{
    const CompilerTable table = makeCompilerTable();
    EXPECT_EQ(CompilerIndexOf(table, "ZKA"), 0);
    EXPECT_EQ(CompilerIndexOf(table, "zke"), 1);
    EXPECT_EQ(CompilerIndexOf(table, "Zko"), 5);
    EXPECT_EQ(CompilerIndexOf(table, "ZKX"), kUnknownCompiler);
    // Only a whole id matches: "ZK" begins the id of each filled entry and still finds none.
    EXPECT_EQ(CompilerIndexOf(table, "ZK"), kUnknownCompiler);
    // The first empty entry is the reserved one; it has no engine (see the binding's tests).
    EXPECT_EQ(CompilerIndexOf(table, ""), kNoEngineIndex);
}

TEST(CompilerTable, SelectorLinesDropMakerAndCompiler)
{
    const CompilerTable table = makeCompilerTable();
    const char *const expected[kCompilerCount] = {"ZKA 12 bit", "ZKE 14 bit",   "ZKI 16 bit",
                                                  "ZKY Maxim UC", "ZKR Scenix SX", "ZKO 24 bit"};
    for (int index = 0; index < kCompilerCount; ++index)
        EXPECT_EQ(CompilerSelectorText(table[index]), expected[index]);
    // These entries start as kEngineUnknown; a load that is tried and fails turns that into
    // kEngineNotUsable.
    for (int index = kCompilerCount; index < kCompilerTableSize; ++index) {
        EXPECT_TRUE(table[index].Id.empty()) << index;
        EXPECT_EQ(table[index].Status, kEngineUnknown) << index;
        EXPECT_EQ(table[index].Listed, 0) << index;
    }
}

} // namespace
} // namespace qvx
