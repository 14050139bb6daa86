// The RAM map's dependency resolution and the read grouping, on hand-written maps whose
// expected entries follow from the rules by hand.
#include "driver/chips/aliaslist.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "driver/chips/optimizealiases.h"

namespace qvx {

// Tests two independent classes on small address maps. TOptimizeAliases collects groups with Add
// and merges or cuts them when Optimize is called; TAliasList collects ranges and mirrors, and
// ResolveDependancies must run before a mirrored address can be looked up. The comparison
// operators and PrintTo functions stand outside the unnamed namespace, in the namespace of the
// types, where argument-dependent lookup finds them for the test macros.
bool operator==(const TAliasEntry &a, const TAliasEntry &b)
{
    return a.Address == b.Address && a.Target == b.Target && a.Count == b.Count;
}
void PrintTo(const TAliasEntry &entry, std::ostream *out)
{
    *out << std::hex << "{0x" << entry.Address << " -> 0x" << entry.Target << ", 0x" << entry.Count << "}";
}
bool operator==(const TMemoryGroup &a, const TMemoryGroup &b)
{
    return a.Address == b.Address && a.Count == b.Count;
}
void PrintTo(const TMemoryGroup &group, std::ostream *out)
{
    *out << std::hex << "{0x" << group.Address << ", 0x" << group.Count << "}";
}

namespace {

// Copies the groups out by index, so that one comparison checks their number, order and bounds
// together.
std::vector<TMemoryGroup> groupsOf(const TOptimizeAliases &groups)
{
    std::vector<TMemoryGroup> found;
    for (int i = 0; i < groups.Count(); ++i)
        found.push_back(groups.Items(i));
    return found;
}

// The gap is the longest hole, in addresses, that is read through; maxSize is the most addresses
// one group may cover.
struct GroupingRow {
    const char *name;
    std::vector<TMemoryGroup> added;
    int gap;
    int maxSize;
    std::vector<TMemoryGroup> expected;
};

class ReadGrouping : public ::testing::TestWithParam<GroupingRow> {};

TEST_P(ReadGrouping, MergesHolesUpToTheGapAndCutsAtTheMaximum)
{
    TOptimizeAliases groups;
    for (const TMemoryGroup &group : GetParam().added)
        groups.Add(group.Address, group.Count);
    groups.Optimize(GetParam().gap, GetParam().maxSize);
    EXPECT_EQ(groupsOf(groups), GetParam().expected);
}

// One group for each address, as a caller gives them when it adds cells one by one.
std::vector<TMemoryGroup> singles(std::uint32_t from, std::uint32_t count)
{
    std::vector<TMemoryGroup> added;
    for (std::uint32_t i = 0; i < count; ++i)
        added.push_back({from + i, 1});
    return added;
}

// From 0x20 to 0x26 five addresses lie unread, which the gap of 5 allows; to 0x27 there are six,
// so the groups stay apart. The overlapping row covers 0x30-0x49, 26 addresses with 0x3C-0x3D as
// its hole, and is cut into 12, 12 and 2.
const GroupingRow kGroupingRows[] = {
    {"HoleOfThreeReadThrough", {{0x20, 1}, {0x21, 1}, {0x25, 1}}, 5, 64, {{0x20, 6}}},
    {"HoleOfFiveReadThrough", {{0x20, 1}, {0x26, 1}}, 5, 64, {{0x20, 7}}},
    {"HoleOfSixSplits", {{0x20, 1}, {0x27, 1}}, 5, 64, {{0x20, 1}, {0x27, 1}}},
    {"FarApart", {{0x30, 1}, {0x20, 1}}, 5, 64, {{0x20, 1}, {0x30, 1}}},
    {"LongRunCut", singles(0x20, 100), 5, 64, {{0x20, 64}, {0x60, 36}}},
    // Groups given out of order and overlapping make one run; a hole inside it is read too.
    {"OverlapsAndHoleCutAtTwelve", {{0x40, 10}, {0x30, 12}, {0x3E, 4}}, 5, 12,
     {{0x30, 12}, {0x3C, 12}, {0x48, 2}}},
    {"Nothing", {}, 5, 64, {}},
};
// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ReadGrouping, ::testing::ValuesIn(kGroupingRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(AliasList, ABankOneMirrorResolvesToTheRealCell)
{
    TAliasList map;
    map.AddAlias(0x20, 0x20, 16);
    map.AddDependancy(0xA0, 0x20, 16);
    map.ResolveDependancies();
    std::uint32_t real = 0;
    // 0xA5 is five past the mirror's start, hence cell 0x25. 0xB0 is the first address after the
    // 16 mirrored ones and must not resolve.
    ASSERT_TRUE(map.Resolve(0xA5, real));
    EXPECT_EQ(real, 0x25u);
    EXPECT_FALSE(map.Resolve(0xB0, real));
    EXPECT_TRUE(map.Dependancies().empty());
}

TEST(AliasList, AMirrorFollowsEachSourceEntryOnlyAsFarAsItReaches)
{
    // The source entry starts before the mirrored range and ends inside it; the rest of the
    // range lies in another entry whose cells are elsewhere.
    TAliasList map;
    map.AddAlias(0x10, 0x10, 0x18);  // 0x10-0x27
    map.AddAlias(0x28, 0x228, 0x08); // 0x28-0x2F read 0x228-0x22F
    // The mirrored range is 0x20-0x2F. Its first eight addresses fall in the first entry and its
    // last eight in the second, so one mirror becomes two entries.
    map.AddDependancy(0x90, 0x20, 0x10);
    map.ResolveDependancies();
    const std::vector<TAliasEntry> expected = {
        {0x10, 0x10, 0x18}, {0x28, 0x228, 0x08}, {0x90, 0x20, 0x08}, {0x98, 0x228, 0x08}};
    EXPECT_EQ(map.Aliases(), expected);
    std::uint32_t real = 0;
    ASSERT_TRUE(map.Resolve(0x9A, real));
    // 0x9A is two past 0x98, which reads 0x228.
    EXPECT_EQ(real, 0x22Au);
}

TEST(AliasList, ZeroAndProgramCounterRangesAreMirroredAndHolesLeftOut)
{
    TAliasList map;
    map.AddZeroRange(0x00, 1);
    map.AddAlias(0x01, 0x01, 1);
    map.AddPcRange(0x02, 1);
    map.AddAlias(0x03, 0x03, 0x0D); // 0x10-0x1F: nothing
    // Mirrors 0x00-0x1F at 0x80-0x9F. The zero and program counter addresses go to their own
    // ranges, 0x80 and 0x82, and get no alias entry; 0x90-0x9F mirrors nothing.
    map.AddDependancy(0x80, 0x00, 0x20);
    map.ResolveDependancies();
    const std::vector<TAliasEntry> aliases = {
        {0x01, 0x01, 1}, {0x03, 0x03, 0x0D}, {0x81, 0x01, 1}, {0x83, 0x03, 0x0D}};
    EXPECT_EQ(map.Aliases(), aliases);
    EXPECT_TRUE(map.IsZero(0x80));
    EXPECT_TRUE(map.IsPc(0x82));
    EXPECT_FALSE(map.IsPc(0x83));
    std::uint32_t real = 0;
    EXPECT_FALSE(map.Resolve(0x90, real));
}

TEST(AliasList, AMirrorOfAMirrorResolvesThroughTheEntriesMadeBeforeIt)
{
    TAliasList map;
    map.AddAlias(0x00, 0x00, 0x80);
    map.AddDependancy(0xF0, 0x70, 0x10);
    // Its source is itself a mirror, so this line must come after the one that makes 0xF0. Address
    // 0x1F3 leads to 0xF3 and on to 0x73.
    map.AddDependancy(0x1F0, 0xF0, 0x10);
    map.ResolveDependancies();
    std::uint32_t real = 0;
    ASSERT_TRUE(map.Resolve(0x1F3, real));
    EXPECT_EQ(real, 0x73u);

    // Every address that reads cell 0x73, one call after another.
    std::vector<std::uint32_t> found;
    std::uint32_t alias = 0;
    // The returned value is where the next search starts, and a negative one ends the loop. The
    // search starts at 0.
    for (int next = map.FindAliasOf(0x73, alias, 0); next >= 0; next = map.FindAliasOf(0x73, alias, next))
        found.push_back(alias);
    EXPECT_EQ(found, (std::vector<std::uint32_t>{0x73, 0xF3, 0x1F3}));
    // Three entries were found, so a start of 3 is past the end; a negative start finds nothing
    // either.
    EXPECT_EQ(map.FindAliasOf(0x73, alias, 3), -1);
    EXPECT_EQ(map.FindAliasOf(0x73, alias, -1), -1);
}

} // namespace
} // namespace qvx
