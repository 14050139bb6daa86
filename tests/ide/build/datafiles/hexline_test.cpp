// The HEX line reader both data-file readers share: its fields, and the lines it refuses.
#include "common/hexline.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(ReadHexLine, FieldsOfEitherCase)
{
    const auto line = ReadHexLine(":0207fE0070a455\r");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->colon);
    EXPECT_EQ(line->address, 0x07FE);
    EXPECT_EQ(line->type, kHexDataRecord);
    EXPECT_EQ(line->data, (std::vector<std::uint8_t>{0x70, 0xA4}));
    const auto address = ReadHexLine(";020000040001");
    ASSERT_TRUE(address) << "the checksum is not needed";
    EXPECT_FALSE(address->colon);
    EXPECT_EQ(address->type, kHexLinearAddressRecord);
}

TEST(ReadHexLine, RefusesWhatItCannotReadWhole)
{
    for (const char *bad : {"", ":", ":02000000", ":020000007", ":0200000070", ":0G00000070A4",
                            ":020000007XA4", ":02 000000AA55"})
        EXPECT_FALSE(ReadHexLine(bad)) << bad;
}

} // namespace
} // namespace qvx
