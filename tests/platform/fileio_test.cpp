#include "platform/fileio.h"

#include <sys/stat.h>

#include <string>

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

// Files from outside with limits: what is no regular file is refused at once (a fifo without
// a writer would wait for ever, /dev/zero never ends), and so is a file past the size limit.
TEST_F(FileIo, LimitedReadRefusesWhatIsNoRegularFileWithoutReadingIt)
{
    const std::string fifo = (scratch / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ReadLimits regular{true, 1024};
    for (const std::string &name : {fifo, std::string("/dev/zero"), scratch.path().string()}) {
        const auto back = readFileBytes(name, regular);
        ASSERT_FALSE(back) << name;
        EXPECT_EQ(back.error().text(), name + ": not a regular file");
    }
}

TEST_F(FileIo, LimitedReadTakesAFileUpToTheLimitAndRefusesALargerOne)
{
    const std::string name = (scratch / "f.txt").string();
    ASSERT_TRUE(writeFileBytes(name, std::string(100000, 'x')));
    const auto whole = readFileBytes(name, {true, 100000});
    ASSERT_TRUE(whole) << whole.error().text();
    EXPECT_EQ(whole->size(), 100000u);
    const auto larger = readFileBytes(name, {true, 99999});
    ASSERT_FALSE(larger);
    EXPECT_EQ(larger.error().text(), name + ": larger than 99999 bytes");
}

} // namespace
} // namespace qvx
