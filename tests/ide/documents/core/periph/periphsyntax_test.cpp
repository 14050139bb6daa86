// The number forms of the description language.
#include "ide/documents/core/periph/periphsyntax.h"

#include <gtest/gtest.h>

namespace qvx::periph {
namespace {

// These tests pin down which texts the two number parsers accept and what the comment and blank
// strippers leave; a refused text gives std::nullopt, and no error text is checked.
TEST(PeriphSyntax, HexFieldsTakeEitherCaseAndNothingElse)
{
    EXPECT_EQ(parseHexField(" 1fF "), 0x1FFu);
    EXPECT_EQ(parseHexField("FFFFFFFF"), 0xFFFFFFFFu);
    // The limit is on the value, not the digit count: ten digits with leading zeros give 0xA,
    // while the nine digits of 100000000 are refused because they need 33 bits.
    EXPECT_EQ(parseHexField("000000000A"), 0xAu);
    for (const char *bad : {"", "  ", "100000000", "0x10", "$10", "1G", "-1", "1 2"})
        EXPECT_EQ(parseHexField(bad), std::nullopt) << bad;
}

TEST(PeriphSyntax, IntegersAreDecimalOrDollarHex)
{
    EXPECT_EQ(parseInteger(" 12 "), 12);
    EXPECT_EQ(parseInteger("+7"), 7);
    EXPECT_EQ(parseInteger("-3"), -3);
    EXPECT_EQ(parseInteger("$1f"), 31);
    EXPECT_EQ(parseInteger("-$10"), -16);
    EXPECT_GT(*parseInteger("123456789012345678901234567890"), 65535);
    for (const char *bad : {"", "-", "$", "1A", "0x10", "one", "1 2", "1.0"})
        EXPECT_EQ(parseInteger(bad), std::nullopt) << bad;
}

TEST(PeriphSyntax, CommentsAndBlanks)
{
    EXPECT_EQ(withoutComment("0: off // stopped"), "0: off ");
    EXPECT_EQ(withoutComment("http://x"), "http:");
    EXPECT_EQ(withoutBlanks(" :A, 0 1,\tFF\r\n"), ":A,01,FF");
}

} // namespace
} // namespace qvx::periph
