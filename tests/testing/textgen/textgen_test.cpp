// The text generator: options added later leave the bytes of the earlier ones alone (tests and
// benchmarks compare runs over them), and the conditional blocks come balanced.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/textgen/textgen.h"

namespace qvx {
namespace {

// Order counts here, since each byte is mixed in by xor before the multiplication. The recorded
// hashes in the first test hold only for these two constants and this order of steps.
std::uint64_t fnv1a(const std::string &bytes)
{
    std::uint64_t hash = 1469598103934665603ull;
    // Read as unsigned char so that a byte above 0x7F does not sign-extend and flip the upper bits
    // of the hash.
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

TEST(TextGen, EarlierOptionsKeepTheirBytes)
{
    // Recorded before the conditional blocks came.
    EXPECT_EQ(fnv1a(textgen::generateC({})), 0xb31160bf1f23d0bdull);
    textgen::Options options;
    options.seed = 7;
    options.lines = 5000;
    options.lineBreak = "\r\n";
    options.tabs = false;
    options.highBytes = false;
    options.utf8 = false;
    EXPECT_EQ(fnv1a(textgen::generateC(options)), 0x43994e325ebcc50dull);
}

TEST(TextGen, ConditionalBlocksUseEveryDirectiveAndCloseEachBlock)
{
    textgen::Options options;
    options.conditionals = true;
    options.lines = 3000;
    const std::string text = textgen::generateC(options);
    EXPECT_EQ(text, textgen::generateC(options));
    int depth = 0;
    int deepest = 0;
    int lines = 0;
    bool seen[5] = {};
    // The trailing space keeps "#if " from being marked as seen by an #ifdef or #ifndef line.
    const char *const kinds[5] = {"#if ", "#ifdef ", "#ifndef ", "#elif ", "#else"};
    std::istringstream in(text);
    for (std::string line; std::getline(in, line); ++lines) {
        for (int k = 0; k < 5; ++k)
            seen[k] = seen[k] || line.starts_with(kinds[k]);
        // The bare "#if" prefix matches #if, #ifdef and #ifndef alike, so one branch counts all
        // three openers. #elif and #else leave the depth as it is.
        if (line.starts_with("#if"))
            deepest = std::max(deepest, ++depth);
        else if (line.starts_with("#endif"))
            --depth;
        EXPECT_GE(depth, 0) << "line " << lines;
        // A #region line may stand only outside the conditional blocks, at depth 0.
        EXPECT_FALSE(depth > 0 && line.starts_with("#region")) << "line " << lines;
    }
    EXPECT_EQ(lines, 3000);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(seen[k]) << kinds[k];
    EXPECT_GE(deepest, 2);
}

} // namespace
} // namespace qvx
