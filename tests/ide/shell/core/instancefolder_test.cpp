/*
 * Checks how the private per-user folder for instance sockets is chosen, created and vetted, and
 * how the sockets in it are listed. Each test builds its cases in a scratch folder, where
 * scratch.dir() is a string ending in a slash and the slash operator joins filesystem paths.
 * Refusals come back as a result holding an error, so the tests look at the result first and then
 * at its text.
 */
#include "ide/shell/core/instancefolder.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

using InstanceFolder = test::ScratchTest;

// Uses lstat, so a symbolic link would give its own mode and not that of its target. The value
// also holds the file type bits, which callers mask off with 0777.
mode_t modeOf(const fs::path &path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST_F(InstanceFolder, RuntimeFolderFirstElseTemporaryFolderWithTheUserId)
{
    EXPECT_EQ(InstanceFolderFor(scratch.dir(), "/tmp/", 1000), scratch.dir() + "qvx/");
    EXPECT_EQ(InstanceFolderFor("", "/tmp/", 1000), "/tmp/qvx-1000/");
    // A relative runtime folder is passed over just as an empty one is, and so is one that does
    // not exist.
    EXPECT_EQ(InstanceFolderFor("relative/run", "/tmp/", 7), "/tmp/qvx-7/");
    EXPECT_EQ(InstanceFolderFor(scratch.dir() + "missing", "/tmp/", 7), "/tmp/qvx-7/");
}

TEST_F(InstanceFolder, MadeForTheUserAlone)
{
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.path().c_str());
    const auto folder = PrepareInstanceFolder();
    ASSERT_TRUE(folder) << folder.error().text();
    EXPECT_EQ(*folder, scratch.dir() + "qvx/");
    EXPECT_EQ(modeOf(scratch / "qvx") & 0777, 0700u);
    EXPECT_TRUE(PrepareInstanceFolder()) << "an existing private folder is used again";
}

TEST_F(InstanceFolder, FolderOthersMayEnterIsNotUsed)
{
    fs::create_directory(scratch / "open");
    // These bits add up to 0700 + 0040 + 0010 = 0750, the mode the error text has to show.
    fs::permissions(scratch / "open", fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec);
    const auto prepared = PreparePrivateFolder(scratch.dir() + "open/", ::getuid());
    ASSERT_FALSE(prepared);
    EXPECT_NE(prepared.error().text().find("mode 750"), std::string::npos)
        << prepared.error().text();
}

TEST_F(InstanceFolder, OtherOwnerLinkOrFileIsNotUsed)
{
    fs::create_directory(scratch / "mine", scratch.path());
    fs::permissions(scratch / "mine", fs::perms::owner_all);
    // The folder belongs to the running user, so asking for the next user id makes it a foreign
    // one without changing its owner.
    EXPECT_FALSE(PreparePrivateFolder(scratch.dir() + "mine/", ::getuid() + 1));

    // The target would pass by itself, so the refusal is due to the link. The name handed over
    // ends in a slash, which makes the system follow a link, and that must not hide it.
    fs::create_directory_symlink(scratch / "mine", scratch / "link");
    const auto linked = PreparePrivateFolder(scratch.dir() + "link/", ::getuid());
    ASSERT_FALSE(linked);
    EXPECT_NE(linked.error().text().find("not a folder"), std::string::npos);

    test::writeFile(scratch / "file", "x");
    EXPECT_FALSE(PreparePrivateFolder(scratch.dir() + "file", ::getuid()));
}

TEST_F(InstanceFolder, SocketsListOldestFirst)
{
    // Two sockets share the time 100, so the process id decides: 3 comes before 9, and 200 comes
    // last. The remaining names do not have the socket form, the longest because its process id is
    // 0.
    test::makeTree(scratch.path(), {InstanceSocketName(200, 7), InstanceSocketName(100, 9),
                                    InstanceSocketName(100, 3), "zdw.lock", "zdw-x-1",
                                    "zdw-0000000000000001-0", "other"});
    const auto sockets = ListInstanceSockets(scratch.dir());
    ASSERT_EQ(sockets.size(), 3u);
    EXPECT_EQ(sockets[0].Name, InstanceSocketName(100, 3));
    EXPECT_EQ(sockets[1].Name, InstanceSocketName(100, 9));
    EXPECT_EQ(sockets[2].Pid, 7);
    // The time is filled up with zeros to 16 digits.
    EXPECT_EQ(InstanceSocketName(1700000000123, 42), "zdw-0001700000000123-42");
}

} // namespace
} // namespace qvx
