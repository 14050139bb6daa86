// The chip list's line of one device record and the header file a line leads to.
#include "cli/core/chiplines.h"

#include <gtest/gtest.h>

#include "common/devicerecord.h"

namespace qvx {
namespace {

// Builds device records byte by byte and checks the chip list line made from them, then the header
// file name derived from such a line. Byte 0 holds the name's length, the name starts at byte 1,
// and byte 60 selects the compiler shown. A name may have at most 58 characters here, because byte
// 59 is overwritten afterwards.
DeviceRecord deviceRecord(const std::string &name, std::uint8_t compilerId)
{
    DeviceRecord record;
    auto bytes = record.bytes();
    bytes[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    bytes[59] = 'C';
    bytes[60] = compilerId;
    return record;
}

TEST(ChipListLine, NameTabAndCompilerCutAtThirtyThreeCharacters)
{
    // Ten characters get one tab and six get two, so with tab stops every eight columns both
    // compilers start at column 16.
    EXPECT_EQ(ChipListLine(deviceRecord("PIC16F877A", 1)), "PIC16F877A\tZKE");
    EXPECT_EQ(ChipListLine(deviceRecord("SX28AC", 4)), "SX28AC\t\tZKR");
    EXPECT_EQ(ChipListLine(deviceRecord(std::string(32, 'N'), 6)), std::string(32, 'N') + "\tZKO");
    // The cut applies to name and tab together, before the compiler is added: 32 characters plus
    // the tab just fit into 33, while 40 are cut to 33 and the tab is lost.
    EXPECT_EQ(ChipListLine(deviceRecord(std::string(40, 'N'), 3)), std::string(33, 'N') + "ZKI");
    // Ids 5 and 7 give no line at all, not a line with an empty compiler.
    EXPECT_EQ(ChipListLine(deviceRecord("T5", 5)), std::nullopt);
    EXPECT_EQ(ChipListLine(deviceRecord("T7", 7)), std::nullopt);
}

TEST(ChipHeaderFileName, DropsALeadingPicOnly)
{
    // The prefix is dropped in either case but only at the very start, so the "PIC" inside
    // "DSPIC30F4013" stays. The name ends at the first tab.
    EXPECT_EQ(ChipHeaderFileName("PIC16F877A\tZKE"), "16F877A.h");
    EXPECT_EQ(ChipHeaderFileName("pic18f4520\tZKI"), "18f4520.h");
    EXPECT_EQ(ChipHeaderFileName("DSPIC30F4013\tZKO"), "DSPIC30F4013.h");
    EXPECT_EQ(ChipHeaderFileName("SX28AC\t\tZKR"), "SX28AC.h");
}

} // namespace
} // namespace qvx
