/*
 * Checks the sorted address map and the free bisection function that takes the caller's order.
 * Both searches keep one result rule: a hit gives its index, a miss gives the index of the last
 * element below the key, or -1 when there is none. Keys with the top bit set are among the data
 * because a signed compare would sort them first.
 */
#include <gtest/gtest.h>

#include "common/coff/addrmap.h"

namespace qvx {
namespace {

// Reads by index, so comparing the result checks the stored order and the count together.
std::vector<std::pair<std::uint32_t, std::uint32_t>> items(const TAddrMap &map)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::size_t i = 0; i < map.Count(); ++i) {
        std::uint32_t address = 0, value = 0;
        map.Item(static_cast<std::ptrdiff_t>(i), address, value);
        out.emplace_back(address, value);
    }
    return out;
}

TEST(TAddrMap, KeepsAddressesInUnsignedOrderOncePerAddress)
{
    TAddrMap map;
    for (const std::uint32_t address : {0x80000000u, 0x10u, 0xFFFFFFFFu, 0u, 0x7FFFFFFFu, 0x20u})
        map.SetValue(address, address / 2);
    map.SetValue(0x10, 99); // replaces, keeps the count
    EXPECT_EQ(items(map), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                              {0, 0},
                              {0x10, 99},
                              {0x20, 0x10},
                              {0x7FFFFFFF, 0x3FFFFFFF},
                              {0x80000000, 0x40000000},
                              {0xFFFFFFFF, 0x7FFFFFFF}}));
}

struct FindRow {
    std::uint32_t address;
    bool found;
    std::ptrdiff_t index;
};

TEST(TAddrMap, FindGivesTheMatchOrTheLastPairBelow)
{
    TAddrMap map;
    for (const std::uint32_t address : {0x10u, 0x20u, 0x30u, 0x90000000u})
        map.SetValue(address, 1);
    // 0x11 lies between 0x10 and 0x20, so the miss gives index 0; 0x80000000 is above 0x30 when
    // unsigned, so it gives 2.
    const FindRow rows[] = {{0x10, true, 0},        {0x30, true, 2},  {0x90000000, true, 3},
                            {0x0F, false, -1},      {0x11, false, 0}, {0x2F, false, 1},
                            {0x80000000, false, 2}, {0xFFFFFFFF, false, 3}};
    for (const FindRow &row : rows) {
        // 99 is no index of this map, so a Find that left the output unset would show up.
        std::ptrdiff_t index = 99;
        EXPECT_EQ(map.Find(row.address, index), row.found) << std::hex << row.address;
        EXPECT_EQ(index, row.index) << std::hex << row.address;
    }
    std::ptrdiff_t index = 99;
    EXPECT_FALSE(TAddrMap().Find(5, index));
    EXPECT_EQ(index, -1);
}

TEST(TAddrMap, ItemOutsideTheMapThrows)
{
    TAddrMap map;
    map.SetValue(1, 2);
    std::uint32_t address = 0, value = 0;
    // With one pair held, 1 is the first index past the end.
    EXPECT_THROW(map.Item(1, address, value), std::out_of_range);
    EXPECT_THROW(map.Item(-1, address, value), std::out_of_range);
}

// The watch library searches its line list by (file symbol, line), both unsigned.
TEST(BinarySearch, WorksOverAnyElementWithTheCallersOrder)
{
    struct Line {
        std::uint32_t file;
        std::uint16_t line;
    };
    const Line lines[] = {{0, 5}, {0, 9}, {3, 1}, {3, 40}, {0x80000000, 2}};
    // The sign tells where the key lies relative to the element; the line counts only when the
    // files are equal.
    auto compare = [](const Line &key, const Line &element) {
        if (key.file != element.file)
            return key.file < element.file ? -1 : 1;
        return key.line < element.line ? -1 : key.line > element.line ? 1 : 0;
    };
    const std::span<const Line> all(lines);
    const struct {
        Line key;
        bool found;
        // {3, 0} sorts after {0, 9} and before {3, 1}, so the miss gives index 1.
        std::ptrdiff_t index;
    } rows[] = {{{0, 9}, true, 1},  {{3, 40}, true, 3},  {{0, 4}, false, -1},
                {{0, 6}, false, 0}, {{3, 0}, false, 1},  {{0x80000000, 2}, true, 4},
                {{5, 0}, false, 3}, {{0xFFFFFFFF, 0}, false, 4}};
    for (const auto &row : rows) {
        const SearchResult result = BinarySearch(all, row.key, compare);
        EXPECT_EQ(result.found, row.found) << row.key.file << ":" << row.key.line;
        EXPECT_EQ(result.index, row.index) << row.key.file << ":" << row.key.line;
    }
    EXPECT_EQ(BinarySearch(std::span<const Line>(), Line{1, 1}, compare).index, -1);
}

} // namespace
} // namespace qvx
