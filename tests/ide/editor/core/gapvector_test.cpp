// The line store's gap vector against std::vector: inserts and removals at places that jump
// back and forth, so that the gap moves both ways, grows, and is reserved into.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ide/editor/core/gapvector.h"

namespace qvx::test {
namespace {

std::vector<int> contents(const GapVector<int> &gap)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < gap.size(); ++i)
        out.push_back(gap[i]);
    return out;
}

TEST(GapVector, FollowsAPlainVectorThroughJumpingEdits)
{
    GapVector<int> gap;
    std::vector<int> plain;
    gap.reserve(8);
    std::uint32_t state = 7;
    const auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return n ? (state >> 8) % n : 0;
    };
    for (int step = 0; step < 2000; ++step) {
        const std::size_t at = next(static_cast<std::uint32_t>(plain.size() + 1));
        if (next(3) != 0 || plain.empty()) {
            const std::vector<int> items(next(5) + 1, step);
            gap.insert(at, items);
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
        } else {
            const std::size_t from = std::min(at, plain.size() - 1);
            const std::size_t count = std::min<std::size_t>(next(4) + 1, plain.size() - from);
            gap.erase(from, count);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(from),
                        plain.begin() + static_cast<std::ptrdiff_t>(from + count));
        }
        ASSERT_EQ(gap.size(), plain.size()) << "step " << step;
    }
    EXPECT_EQ(contents(gap), plain);
    gap[3] = -1;
    plain[3] = -1;
    EXPECT_EQ(contents(gap), plain);
    gap.clear();
    EXPECT_TRUE(gap.empty());
}

} // namespace
} // namespace qvx::test
