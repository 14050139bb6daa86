/*
 * Checks the path helpers, first those that work on text alone, then those that read the
 * environment or the state of the process. Tests that touch TMPDIR or HOME hold a ScopedEnv around
 * the calls, since the helpers look the variables up when called. The current folder belongs to
 * the whole process, so the one test that changes it also sets it back.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchDir;
using test::ScratchTest;

// Sets an environment variable for one test, then puts the old value back.
using test::ScopedEnv;

TEST(Paths, StoredNamesAndFolderTexts)
{
    EXPECT_EQ(fromStoredName("src\\drivers\\lcd.c"), "src/drivers/lcd.c");
    // A leading slash counts as the drive part, so this amounts to asking whether a name is
    // absolute.
    EXPECT_TRUE(hasDrivePart("/p/x.c"));
    EXPECT_FALSE(hasDrivePart("x.c"));
    EXPECT_FALSE(hasDrivePart(""));
    EXPECT_EQ(withTrailingSlash("/p"), "/p/");
    EXPECT_EQ(withTrailingSlash("/p/"), "/p/");
    // An empty folder stays empty: a slash added here would turn "no folder" into the root.
    EXPECT_EQ(withTrailingSlash(""), "");
    EXPECT_EQ(withoutTrailingSlash("/p//"), "/p");
    EXPECT_EQ(withoutTrailingSlash("/"), "/");
    EXPECT_EQ(joinPath("/p", "x.c"), "/p/x.c");
    EXPECT_EQ(joinPath("/p/", "x.c"), "/p/x.c");
    // An absolute name wins over the folder it is joined to.
    EXPECT_EQ(joinPath("/p/", "/q/x.c"), "/q/x.c");
    EXPECT_EQ(joinPath("", "x.c"), "x.c");
}

struct RelativeCase {
    const char *folder;
    const char *name;
    const char *expected;
};

// None of these folders needs to exist. From "/p/q/" to "/r/s/x.c" only the root is shared, so two
// "../" climb out of q and p, and "r/s/x.c" follows.
TEST(Paths, RelativePathIsLexical)
{
    const RelativeCase cases[] = {
        {"/p/", "/p/x.c", "x.c"},
        {"/p", "/p/sub/x.c", "sub/x.c"},
        {"/p/q/", "/p/x.c", "../x.c"},
        {"/p/q/", "/r/s/x.c", "../../r/s/x.c"},
        {"/p/q/", "/p/qq/x.c", "../qq/x.c"},  // a common prefix of text is no common folder
        {"/p/./q/../", "/p/x.c", "x.c"},
        {"/P/", "/p/x.c", "../p/x.c"},        // the file system tells case apart
        {"/p/", "/p/sub/", "sub/"},
        {"/p/", "/p/", ""},
        {"/p/", "x.c", "x.c"},                // already relative
        {"", "/p/x.c", "/p/x.c"},
    };
    for (const RelativeCase &c : cases)
        EXPECT_EQ(relativePath(c.folder, c.name), c.expected) << c.folder << " " << c.name;
}

TEST(Paths, LexicallyNormalNeverClimbsAboveRoot)
{
    EXPECT_EQ(lexicallyNormal("/p/./q//../x.c"), "/p/x.c");
    EXPECT_EQ(lexicallyNormal("/../../x"), "/x");
    // "a/.." cancels out, but the first ".." has nothing before it to cancel and must stay in a
    // relative path.
    EXPECT_EQ(lexicallyNormal("../a/../b/"), "../b/");
    EXPECT_EQ(lexicallyNormal("/"), "/");
}

// The drive and a leading "windows" folder, in either case, are dropped and the rest is put below
// TMPDIR. "windowsxp" is a different folder name, so it is kept.
TEST(Paths, FixedWindowsPathsLiveInTheTemporaryFolder)
{
    ScratchDir tmp;
    const ScopedEnv env("TMPDIR", tmp.path().c_str());
    struct {
        const char *windows;
        const char *underTmp;
    } const cases[] = {
        {"c:\\", ""},
        {"C:\\WINDOWS\\", ""},
        {"c:\\windows", ""},
        {"c:\\zdwdbg.txt", "zdwdbg.txt"},
        {"c:\\c.log", "c.log"},
        {"c:\\zdw.ini", "zdw.ini"},
        {"c:\\windows\\icepic32.ini", "icepic32.ini"},
        {"D:/logs/today.txt", "logs/today.txt"},
        {"c:\\windowsxp\\a.txt", "windowsxp/a.txt"},
        {"c:\\..\\..\\etc\\passwd", "etc/passwd"}, // never out of the temporary folder
    };
    for (const auto &c : cases)
        EXPECT_EQ(mapFixedWindowsPath(c.windows), tmp.dir() + c.underTmp) << c.windows;
    EXPECT_EQ(mapFixedWindowsPath("/home/u/x.txt"), "/home/u/x.txt");
}

TEST(Paths, TemporaryFolderFallsBackToTmp)
{
    {
        const ScopedEnv env("TMPDIR", nullptr);
        EXPECT_EQ(tempFolder(), "/tmp/");
    }
    {
        // A TMPDIR that names no existing folder counts as unset.
        const ScopedEnv env("TMPDIR", "/no/such/folder");
        EXPECT_EQ(tempFolder(), "/tmp/");
    }
}

TEST(Paths, HomeFolder)
{
    {
        const ScopedEnv env("HOME", "/home/someone");
        EXPECT_EQ(homeFolder(), "/home/someone/");
    }
    {
        const ScopedEnv env("HOME", nullptr);
        EXPECT_EQ(homeFolder(), "");
    }
}

using CurrentFolder = ScratchTest;

TEST_F(CurrentFolder, SetAndRead)
{
    const std::string before = currentFolder();
    ASSERT_TRUE(setCurrentFolder(scratch.dir()));
    // The system reports the folder with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_EQ(currentFolder(), std::filesystem::canonical(scratch.path()).string() + "/");
    const auto missing = setCurrentFolder(scratch.dir() + "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), scratch.dir() + "none: No such file or directory");
    ASSERT_TRUE(setCurrentFolder(before));
}

TEST(Paths, ProgramFileIsTheRunningProgram)
{
    const std::string self = programFile();
    EXPECT_TRUE(hasDrivePart(self)) << self;
    // Ties the test to the name of its executable: renaming the target means changing this line.
    EXPECT_TRUE(self.ends_with("/platform_test")) << self;
}

} // namespace
} // namespace qvx
