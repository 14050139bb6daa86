#include "platform/fileio.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchTest;

using FileIo = ScratchTest;

TEST_F(FileIo, BytesRoundTripUnchanged)
{
    const std::string bytes("a\r\nb\rc\n\0\xff", 9);
    const std::string name = (scratch / "f.bin").string();
    ASSERT_TRUE(writeFileBytes(name, bytes));
    const auto back = readFileBytes(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
}

TEST_F(FileIo, MissingFileNamesFileAndReason)
{
    const std::string name = (scratch / "none.txt").string();
    const auto back = readFileBytes(name);
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().text(), name + ": No such file or directory");
}

} // namespace
} // namespace qvx
