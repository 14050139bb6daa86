/*
 * Writes and reads whole files in a scratch folder, then makes writes fail part-way to show that a
 * target is either fully replaced or left as it was. A guard object lowers the process's file size
 * limit for one scope, so checks on the outcome come after that scope has closed. The last tests
 * read with limits and check the refusal texts.
 */
#include "platform/fileio.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchTest;

using FileIo = ScratchTest;

TEST_F(FileIo, BytesRoundTripUnchanged)
{
    // The explicit length 9 is needed because the text holds a zero byte, at which a plain C
    // string would end.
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

// The process may write files of at most the given size while it lives; a longer write stops
// part-way with EFBIG, as a full disk stops it.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not just for one file, so the object should live only
    // around the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Both old settings are kept so that later tests in the same process run unaffected.
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(FileIo, AWriteFailingPartWayLeavesTheOldFileWhole)
{
    const std::string name = (scratch / "source.c").string();
    const std::string old = "int main(void) { return 0; }\n";
    ASSERT_TRUE(writeFileBytes(name, old));
    {
        // The old text has 29 bytes, so the limit is 39: some of the 4096 bytes fit and the
        // failure comes in the middle.
        const FileSizeLimit limit(old.size() + 10);
        const auto written = writeFileBytes(name, std::string(4096, 'x'));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().text(), name + ": File too large");
    }
    EXPECT_EQ(readFileBytes(name).value(), old);
    // The folder may hold nothing but the target, so a helper file left by the failed write shows
    // up here.
    for (const auto &entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename(), "source.c") << "a temporary file was left";
}

TEST_F(FileIo, ANewFileFailingPartWayIsNotLeftShort)
{
    const std::string name = (scratch / "new.hex").string();
    {
        const FileSizeLimit limit(10);
        ASSERT_FALSE(writeFileBytes(name, std::string(4096, 'x')));
    }
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(FileIo, TheTargetKeepsItsModeAndALinkStaysALink)
{
    namespace fs = std::filesystem;
    const fs::path real = scratch / "real.c";
    const fs::path link = scratch / "link.c";
    ASSERT_TRUE(writeFileBytes(real.string(), "old"));
    ::chmod(real.c_str(), 0640);
    // The link target is relative and is resolved from the folder of the link, where real.c lies.
    fs::create_symlink("real.c", link);
    ASSERT_TRUE(writeFileBytes(link.string(), "new text"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(real.string()).value(), "new text");
    struct stat info{};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions with the set-id
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Files from outside with limits: what is no regular file is refused at once (a fifo without
// a writer would wait for ever, /dev/zero never ends), and so is a file past the size limit.
TEST_F(FileIo, LimitedReadRefusesWhatIsNoRegularFileWithoutReadingIt)
{
    const std::string fifo = (scratch / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ReadLimits regular{true, 1024};
    // A pipe, a device and a folder stand for three kinds of non-regular file, which must share
    // one error text.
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
    // One byte less than the file's size is the smallest limit that must fail; the read above with
    // exactly 100000 must pass.
    const auto larger = readFileBytes(name, {true, 99999});
    ASSERT_FALSE(larger);
    EXPECT_EQ(larger.error().text(), name + ": larger than 99999 bytes");
}

} // namespace
} // namespace qvx
