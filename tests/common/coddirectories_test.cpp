// The walk along a COD file's directory chain: where and why it stops, on files of blocks whose
// next fields say where to go.
#include "common/coddirectories.h"

#include <map>

#include <gtest/gtest.h>

namespace qvx {
namespace {

using codlayout::Block;
using codlayout::BlockNumber;

// Directory blocks by number, each naming its next; a number missing is not in the file.
struct Chain {
    std::map<BlockNumber, BlockNumber> next;
    std::vector<BlockNumber> walked;

    // With the defaults neither limit comes into play: no chain here reaches block 0xFFFF, so the
    // step never asks to stop.
    CodChainStop walk(std::size_t maxDirectories = kAnyDirectoryCount, BlockNumber stopAt = 0xFFFF)
    {
        return walkCodDirectories(
            [&](BlockNumber number, Block &block) {
                const auto found = next.find(number);
                // False is how the reader reports a block it can't supply; the walk has to end as
                // Unreadable there.
                if (found == next.end())
                    return false;
                // The fill leaves the next field as the only bytes that can be non-zero, so
                // nothing else can steer the walk. The field is stored low byte first: 0x0102
                // becomes 02 01.
                block.fill(0);
                block[codlayout::kNextDirectory] = static_cast<std::uint8_t>(found->second);
                block[codlayout::kNextDirectory + 1] = static_cast<std::uint8_t>(found->second >> 8);
                return true;
            },
            [&](BlockNumber number, const Block &) {
                walked.push_back(number);
                return number != stopAt;
            },
            maxDirectories);
    }
};

TEST(WalkCodDirectories, FollowsTheNextFieldsUntilOneNamesNoBlock)
{
    // 0x0102 needs both bytes of the field. Read in the wrong order it would be 0x0201, which the
    // map lacks, and the walk would end Unreadable.
    Chain chain{{{0, 0x0102}, {0x0102, 7}, {7, 0}}};
    const CodChainStop stop = chain.walk();
    // Block 0 is the start of the chain and, as a next value, its end mark, so naming it again is
    // no loop.
    EXPECT_EQ(stop.end, CodChainEnd::Ends);
    EXPECT_EQ(chain.walked, (std::vector<BlockNumber>{0, 0x0102, 7}));
}

struct StopRow {
    const char *name;
    std::map<BlockNumber, BlockNumber> next;
    std::size_t maxDirectories;
    BlockNumber stopAt;
    CodChainEnd end;
    BlockNumber block;
    std::size_t walked;
};

// In ComesBack, blocks 0, 3 and 5 are walked and 5 names 3 again, so the stop gives block 3 after
// 3 steps. In LongerThanAllowed, 0 and 1 use up the limit of 2, and the block given is 2, the
// first one not walked. A block that stops the step itself still counts as walked.
const StopRow kStops[] = {
    {"ComesBack", {{0, 3}, {3, 5}, {5, 3}}, kAnyDirectoryCount, 0xFFFF, CodChainEnd::ComesBack, 3, 3},
    {"NamesItself", {{0, 0x4000}, {0x4000, 0x4000}}, kAnyDirectoryCount, 0xFFFF,
     CodChainEnd::ComesBack, 0x4000, 2},
    {"NextNotInTheFile", {{0, 3}}, kAnyDirectoryCount, 0xFFFF, CodChainEnd::Unreadable, 3, 1},
    {"FirstNotInTheFile", {}, kAnyDirectoryCount, 0xFFFF, CodChainEnd::Unreadable, 0, 0},
    {"LongerThanAllowed", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 2, 0xFFFF, CodChainEnd::TooLong, 2, 2},
    {"AsLongAsAllowed", {{0, 1}, {1, 0}}, 2, 0xFFFF, CodChainEnd::Ends, 0, 2},
    {"StoppedByTheStep", {{0, 1}, {1, 2}, {2, 0}}, kAnyDirectoryCount, 1, CodChainEnd::Stopped, 1, 2},
};

class WalkCodDirectoriesStops : public ::testing::TestWithParam<StopRow> {};

TEST_P(WalkCodDirectoriesStops, SayingWhyAndWhere)
{
    Chain chain{GetParam().next};
    const CodChainStop stop = chain.walk(GetParam().maxDirectories, GetParam().stopAt);
    EXPECT_EQ(stop.end, GetParam().end);
    EXPECT_EQ(stop.block, GetParam().block);
    EXPECT_EQ(chain.walked.size(), GetParam().walked);
}

INSTANTIATE_TEST_SUITE_P(Rows, WalkCodDirectoriesStops, ::testing::ValuesIn(kStops),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ForEachCodLongSymbol, ReadsEntriesUpToAZeroLengthOrOneThatCrossesTheBlockEnd)
{
    Block block{};
    // "AB", type 0x0102 (low byte first), value 0x11223344 (high byte first).
    const std::uint8_t first[] = {2, 'A', 'B', 0x02, 0x01, 0x11, 0x22, 0x33, 0x44};
    std::copy(std::begin(first), std::end(first), block.begin());
    // The first entry takes 1 + 2 + 2 + 4 = 9 bytes, so the next begins at 9. It ends at byte 16,
    // and the zero at 17 ends the list.
    block[9] = 1;
    block[10] = 'C';
    std::vector<CodLongSymbol> seen;
    const auto collect = [&](const CodLongSymbol &symbol) { seen.push_back(symbol); };
    forEachCodLongSymbol(block, collect);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "AB");
    EXPECT_EQ(seen[0].type, 0x0102);
    EXPECT_EQ(seen[0].value, 0x11223344u);
    EXPECT_EQ(seen[1].name, "C");

    Block crossing{};
    // Each entry takes 1 + 250 + 2 + 4 = 257 bytes. The second doesn't fit and must not be
    // delivered even in part.
    crossing[0] = 250;   // bytes 0-256
    crossing[257] = 250; // would end at byte 513 of 512
    seen.clear();
    forEachCodLongSymbol(crossing, collect);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace qvx
