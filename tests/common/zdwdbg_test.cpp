/*
 * Checks the debug trace: a level kept for the whole process, and a text file in the temporary
 * folder that is written at level 1 but not at 0, 2 or 3. The fixture removes the file before and
 * after each test; in between, a test sets a level, traces lines and looks at what is on disk.
 */
#include "common/zdwdbg.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// The trace file sits in this process's scratch temporary folder.
class Trace : public ::testing::Test {
protected:
    Trace() { fs::remove_all(file); }
    ~Trace() override
    {
        // Level 0 comes first, so that tracing is off before the file goes and the next test does
        // not inherit the level.
        SetDebugTrace(0);
        fs::remove_all(file);
    }
    std::string contents() const { return test::readFile(file); }

    const std::string file = tempFolder() + "zdwdbg.txt";
};

TEST_F(Trace, LevelOneWritesEveryLineAtOnce)
{
    EXPECT_EQ(zdwdbgFileName(), file);
    test::writeFile(file, "old run\n");
    SetDebugTrace(1);
    EXPECT_TRUE(IsDebugTrace(1));
    EXPECT_EQ(contents(), "ZDW debug file\n");
    DebugTrace("A");
    DebugTrace("B");
    EXPECT_EQ(contents(), "ZDW debug file\nA\nB\n"); // read while the file is still open

    // Setting level 1 again starts the file anew, so A and B are gone.
    SetDebugTrace(1);
    EXPECT_EQ(contents(), "ZDW debug file\n");
}

TEST_F(Trace, OtherLevelsWriteNothing)
{
    for (int level : {0, 2, 3}) {
        SetDebugTrace(level);
        EXPECT_TRUE(IsDebugTrace(level));
        EXPECT_FALSE(IsDebugTrace(1));
        DebugTrace("not written");
        EXPECT_FALSE(fs::exists(file)) << level;
    }
}

TEST_F(Trace, UnwritableFileIsIgnored)
{
    fs::create_directories(file); // a folder where the file should be
    SetDebugTrace(1);
    DebugTrace("lost");
    EXPECT_TRUE(IsDebugTrace(1));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(Trace, LinkPlantedAtTheNameIsNotFollowed)
{
    const std::string victim = tempFolder() + "victim.txt";
    test::writeFile(victim, "precious\n");
    fs::create_symlink(victim, file);
    SetDebugTrace(1);
    DebugTrace("A");
    EXPECT_EQ(test::readFile(victim), "precious\n");
    // The fixture removes the link only, so its target is removed here.
    fs::remove(victim);
}

} // namespace
} // namespace qvx
