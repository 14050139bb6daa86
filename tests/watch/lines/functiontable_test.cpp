// The COD function table: the Shell sort's order for equal first addresses, the fix-up of
// nested entries without code, the function of an address among nested entries, return types
// and parameters.
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "watch/lines/functiontable.h"

namespace qvx::watch {
namespace {

// The sort as the table's design gives it, 1-based, for comparison.
void referenceShellSort(std::vector<CodFunctionEntry> &table)
{
    auto e = [&](std::size_t k) -> CodFunctionEntry & { return table[k - 1]; };
    const std::size_t n = table.size();
    for (std::size_t g = n / 2; g >= 1; g /= 2) {
        for (std::size_t i = 1; i <= n - g; ++i) {
            std::size_t j = i;
            for (;;) {
                if (e(j).first <= e(j + g).first)
                    break;
                std::swap(e(j), e(j + g));
                if (j < g + 1)
                    break;
                j -= g;
            }
        }
    }
}

TEST(FunctionTable, ShellSortKeepsTheOrderOfItsDesignForEqualFirstAddresses)
{
    // A stable sort would put 25 first; the Shell sort puts 26 first, and a lookup of address 1
    // finds the entry that comes first.
    std::vector<CodFunctionEntry> table = {{24, 0, 2, 9}, {25, 0, 1, 9}, {26, 0, 1, 9}, {27, 0, 1, 9}};
    shellSortByFirst(table);
    std::vector<SymbolId> order;
    for (const CodFunctionEntry &entry : table)
        order.push_back(entry.symbol);
    EXPECT_EQ(order, (std::vector<SymbolId>{26, 25, 27, 24}));

    std::mt19937 random(22);
    for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 999u, 1000u}) {
        std::vector<CodFunctionEntry> entries;
        for (std::size_t k = 0; k < n; ++k)
            entries.push_back({SymbolId(24 + k), 0, std::uint32_t(random() % 8), 0}); // equal firsts
        std::vector<CodFunctionEntry> expected = entries;
        referenceShellSort(expected);
        shellSortByFirst(entries);
        EXPECT_EQ(entries, expected) << n << " entries";
    }
}

TEST(FunctionTable, FinishRemovesNestedEntriesWithoutCodeAndSorts)
{
    FunctionTable table;
    table.finish(std::vector<CodFunctionEntry>{{24, 0x8000 | 30, 0x50, 0x4F},
                                               {25, 0, 0x40, 0x3F}, // not nested: kept
                                               {26, 0, 0x10, 0x20}});
    EXPECT_EQ(table.entries(), (std::vector<CodFunctionEntry>{{26, 0, 0x10, 0x20},
                                                              {25, 0, 0x40, 0x3F},
                                                              {24, 0x8000 | 30, 0xFFFF, 0xFFFF}}));
    for (std::uint32_t address : {0x4Fu, 0x50u, 0x51u})
        EXPECT_EQ(table.functionOf(address), nullptr) << address;
}

TEST(FunctionTable, TheFunctionOfAnAddress)
{
    constexpr SymbolId kMain = 24, kF = 25, kG = 26, kIsr = 27, kOther = 28, kLast = 29;
    FunctionTable table;
    table.finish(std::vector<CodFunctionEntry>{
        {kMain, 0, 0x100, 0x1FF},
        {kF, 0x8000 | kMain, 0x120, 0x12F},
        {kG, 0x8000 | kMain, 0x128, 0x12B}, // nested inside f: the last one scanned wins
        {kOther, 0, 0x140, 0x14F},          // not nested: main, found first, stays
        {kIsr, 0x2000, 0x004, 0x00F},
        {kLast, 0x8000, 0x300, 0x2FF}, // removed by the fix-up
    });
    const std::vector<std::pair<std::uint32_t, SymbolId>> cases = {
        {0x003, 0},    {0x004, kIsr}, {0x00F, kIsr},  {0x0FF, 0},     {0x100, kMain},
        {0x125, kF},   {0x128, kG},   {0x12B, kG},    {0x12C, kF},    {0x130, kMain},
        {0x145, kMain}, {0x1FF, kMain}, {0x200, 0},   {0x2FF, 0},     {0x300, 0},
    };
    for (const auto &[address, symbol] : cases) {
        const CodFunctionEntry *found = table.functionOf(address);
        EXPECT_EQ(found ? found->symbol : 0, symbol) << std::hex << address;
    }
}

// A symbol table from (type, class) pairs, ids from 24.
SymbolTable symbolsOf(const std::vector<std::pair<std::uint16_t, std::uint8_t>> &entries)
{
    SymbolTable symbols;
    symbols.reset();
    for (const auto &[type, cls] : entries) {
        SymbolEntry entry;
        entry.type = type;
        entry.cls = cls;
        symbols.storeNext(entry);
    }
    return symbols;
}

TEST(FunctionTable, ReturnTypes)
{
    const std::vector<std::tuple<std::uint16_t, std::uint8_t, const char *>> cases = {
        {8, 1, "int8"},         {9, 5, "signed int8"}, {10, 2, "int16"},
        {11, 6, "signed int16"}, {12, 3, "int32"},      {13, 4, "signed int32"},
        {14, 7, "float"},       {0, 8, "int8"},        {7, 8, "int8"},
        {15, 8, "int8"},        {23, 8, "int8"},       {0x8008, 8, "int8"},
    };
    for (const auto &[type, code, name] : cases) {
        EXPECT_EQ(returnTypeCode(type), code) << type;
        EXPECT_EQ(returnTypeName(type), name) << type;
    }

    // 24 a typedef of signed int16, 25 a function returning it; 26 and 27 name each other.
    const SymbolTable symbols = symbolsOf({{11, kClassTypedef}, {24, kClassFunction},
                                           {27, kClassTypedef}, {26, kClassTypedef},
                                           {26, kClassFunction}, {40, kClassFunction}});
    EXPECT_EQ(returnWatch(symbols, 25), "*((signed int16 *)_return_)");
    EXPECT_EQ(returnBaseType(symbols, 28), 0); // a loop of types ends
    EXPECT_EQ(returnBaseType(symbols, 29), 0); // a type without an entry
    EXPECT_EQ(returnWatch(symbols, 100), "*((int8 *)_return_)");
}

TEST(FunctionTable, ParametersAreTheAutomaticLocalsRightAfterTheFunction)
{
    // f(a, b) with a static local and an automatic local after it, then g(c).
    const SymbolTable symbols =
        symbolsOf({{8, kClassFunction}, {8, kClassAuto}, {8, kClassAuto}, {8, kClassVariable},
                   {8, kClassAuto}, {8, kClassFunction}, {8, kClassAuto}});
    EXPECT_EQ(parametersOf(symbols, 24), (std::vector<SymbolId>{25, 26}));
    EXPECT_EQ(parametersOf(symbols, 29), (std::vector<SymbolId>{30}));
    EXPECT_EQ(parametersOf(symbols, 30), (std::vector<SymbolId>{})); // the table's end
    EXPECT_EQ(parametersOf(symbols, 0), (std::vector<SymbolId>{}));
}

} // namespace
} // namespace qvx::watch
