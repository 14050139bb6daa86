#include "ide/shell/core/crlflines.h"

#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(CrLfLines, EveryLineEndsInCrLfWhateverEndedIt)
{
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\n\r\nb", "a\r\n\r\nb\r\n"},       // LF, then an empty line ended by CR LF
        {std::string("x\0y\n", 4), std::string("x\0y\r\n", 5)}, // bytes kept as they are
    };
    for (const auto &row : cases)
        EXPECT_EQ(CrLfLines(row.bytes), row.expected) << row.bytes;
}

} // namespace
} // namespace qvx
