/*
 * Builds small folder trees and checks existence tests, time stamps, wildcard matching, sorted
 * listings and name lookup without regard to case. Several trees hold names that differ only in
 * case, so the scratch folder needs a case-sensitive file system. scratch.dir() ends in a slash
 * and can be joined directly with a name, whereas scratch.path() has none.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::makeTree;
using test::ScratchTest;
using Files = ScratchTest;

// ASSERT_EQ returns only from this helper, so a failure here is recorded but the calling test goes
// on.
void setStamp(const std::string &path, std::int64_t seconds, long nanoseconds)
{
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                               {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(Files, ExistsTellsFilesFromFolders)
{
    // A trailing slash in the list asks for a folder, a name without one for a file.
    makeTree(scratch.path(), {"development.qvx", "utils/"});
    EXPECT_TRUE(fileExists(scratch.dir() + "development.qvx"));
    EXPECT_FALSE(folderExists(scratch.dir() + "development.qvx"));
    EXPECT_TRUE(folderExists(scratch.dir() + "utils"));
    EXPECT_TRUE(folderExists(scratch.dir() + "utils/"));
    EXPECT_FALSE(fileExists(scratch.dir() + "utils"));
    EXPECT_FALSE(fileExists(scratch.dir() + "none"));
    EXPECT_FALSE(folderExists(scratch.dir() + "none"));
}

TEST_F(Files, StampsCompareToTheNanosecondAndTiesAreNotOlder)
{
    makeTree(scratch.path(), {"devices4.dat", "devices4p.dat"});
    const std::string database = scratch.dir() + "devices4.dat";
    const std::string patch = scratch.dir() + "devices4p.dat";
    // Both stamps fall in the same second and differ by 100 nanoseconds, so a comparison of whole
    // seconds would see a tie.
    setStamp(database, 1700000000, 100);
    setStamp(patch, 1700000000, 200);
    auto a = modificationTime(database);
    auto b = modificationTime(patch);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(isOlder(*a, *b));
    EXPECT_FALSE(isOlder(*b, *a));

    // With equal stamps neither file is older, whichever way round they are asked.
    setStamp(patch, 1700000000, 100);
    b = modificationTime(patch);
    EXPECT_FALSE(isOlder(*a, *b));
    EXPECT_FALSE(isOlder(*b, *a));
    EXPECT_EQ(*a, *b);

    EXPECT_FALSE(modificationTime(scratch.dir() + "none"));
}

// "*.*" must match a name without a dot, as on Windows. "*abc*abd" against "abcabcabd" needs the
// matcher to step back, since the second star has to swallow the middle "abc" before "abd" fits.
TEST(FilePatterns, MatchWithoutRegardToCase)
{
    struct {
        const char *name;
        const char *pattern;
        bool matches;
    } const cases[] = {
        {"qvxicd.dll", "*.dll", true},      {"QVXICD.DLL", "*.dll", true},
        {"a.dll.bak", "*.dll", false},      {"dll", "*.dll", false},
        {".dll", "*.dll", true},            {"readme", "*.*", true},
        {"x.pdf", "*.PDF", true},           {"ZK?.dll", "zk?.DLL", true},
        {"ZKE.dll", "ZK?.dll", true},       {"ZKEE.dll", "ZK?.dll", false},
        {"abcabcabd", "*abc*abd", true},    {"", "*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST_F(Files, ListingMatchesPatternAndSortsByName)
{
    makeTree(scratch.path(), {"b.dll", "A.DLL", "c.Dll", "a.dll", "notes.txt", "folder.dll/"});
    // Names sort by byte value, so "A.DLL" comes before "a.dll". The folder is left out although
    // its name matches.
    const std::vector<std::string> expected = {"A.DLL", "a.dll", "b.dll", "c.Dll"};
    EXPECT_EQ(listFiles(scratch.dir(), "*.dll"), expected);
    // A folder that does not exist gives an empty list instead of an error.
    EXPECT_TRUE(listFiles(scratch.dir() + "none/", "*.dll").empty());
}

TEST_F(Files, FindNamePrefersExactSpellingThenAnyCase)
{
    makeTree(scratch.path(), {"FE/", "fe/", "Devices/", "dll/", "download/Lumo.EXE"});
    // Both spellings exist, so each request must return its own and not whichever entry the disk
    // lists first.
    EXPECT_EQ(findName(scratch.dir(), "FE"), "FE");
    EXPECT_EQ(findName(scratch.dir(), "fe"), "fe");
    EXPECT_EQ(findName(scratch.dir(), "devices"), "Devices"); // as the disk spells it
    EXPECT_EQ(findName(scratch.dir(), "DLL"), "dll");
    EXPECT_EQ(findName(scratch.dir() + "download", "lumo.exe"), "Lumo.EXE");
    EXPECT_FALSE(findName(scratch.dir(), "Examples"));
}

TEST_F(Files, ResolveNameSpellsEachSegmentAsOnDisk)
{
    makeTree(scratch.path(), {"Debuggers/qvxicd/", "Utils/"});
    const std::string root = scratch.dir();
    EXPECT_EQ(resolveName(root, "debuggers/QVXICD/"), root + "Debuggers/qvxicd/");
    // The known first segment takes the disk's spelling, while the segment not found stays as
    // given. The result can therefore name something still to be created.
    EXPECT_EQ(resolveName(root, "debuggers/SIMDLL/"), root + "Debuggers/SIMDLL/");
    EXPECT_EQ(resolveName(root, "utils"), root + "Utils");
    EXPECT_EQ(resolveName(root, "Drivers/"), root + "Drivers/");
    // A root without a final slash gets one, so the result equals that for scratch.dir().
    EXPECT_EQ(resolveName(scratch.path().string(), "utils/"), root + "Utils/");
}

} // namespace
} // namespace qvx
