/*
 * Checks how chosen files are named inside a zip archive, where the archive is placed and what it
 * holds once written. The naming rules run as a table of made-up paths through
 * SupportArchiveMembers. The fixture then writes real archives from a scratch folder, with
 * XDG_CACHE_HOME pointing into it so that the user's own cache is left alone. A failed write comes
 * back as an error value, and its text is checked too.
 */
#include "ide/shell/core/supportattachment.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "tests/support/ziplisting.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

struct MemberRow {
    const char *name;
    std::vector<std::string> chosen;
    std::vector<std::string> entryNames;
};

// GoogleTest finds this function by its name and prints a row by it, so a failure shows the row's
// name.
void PrintTo(const MemberRow &row, std::ostream *out)
{
    *out << row.name;
}

// Names clash without regard to case. In the fourth row "Config.h" meets "config.h" and
// "config-2.h", so it becomes "Config-3.h" and keeps its own spelling; a name without an extension
// gets the number at its end.
const MemberRow kMemberRows[] = {
    {"InsideKeepTheirPath",
     {"/p/main.c", "/p/inc/config.h", "/p/config.h"},
     {"main.c", "inc/config.h", "config.h"}},
    {"RelativeNamesAreTheProjectFolders", {"inc/a.h", "./b.c"}, {"inc/a.h", "b.c"}},
    {"OutsideGetTheirBareName", {"/usr/share/x/lib.h", "/p/../q/d.c"}, {"lib.h", "d.c"}},
    {"ClashesGetANumberBeforeTheExtension",
     {"/p/config.h", "/o/config.h", "/r/Config.h", "/o/Makefile", "/r/makefile"},
     {"config.h", "config-2.h", "Config-3.h", "Makefile", "makefile-2"}},
    {"SuffixAvoidsANameTakenAlready",
     {"/p/a.c", "/p/a-2.c", "/o/a.c"},
     {"a.c", "a-2.c", "a-3.c"}},
    {"DottedFolderIsNoExtension", {"/p/v1.2/x", "/p/V1.2/X"}, {"v1.2/x", "V1.2/X-2"}},
    {"AFileChosenTwiceIsStoredOnce", {"/p/main.c", "main.c", "/p/./main.c"}, {"main.c"}},
};

class SupportArchiveMembers_ : public ::testing::TestWithParam<MemberRow> {};

TEST_P(SupportArchiveMembers_, NameEachFileOnce)
{
    std::vector<std::string> names;
    for (const ArchiveMember &member : SupportArchiveMembers(GetParam().chosen, "/p/"))
        names.push_back(member.entryName);
    EXPECT_EQ(names, GetParam().entryNames);
}

INSTANTIATE_TEST_SUITE_P(Rows, SupportArchiveMembers_, ::testing::ValuesIn(kMemberRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(SupportArchiveFile, LivesInTheUsersCacheFolder)
{
    {
        test::ScopedEnv cache("XDG_CACHE_HOME", "/c/cache");
        EXPECT_EQ(SupportArchiveFile(), "/c/cache/qvx/attachment.zip");
    }
    // An empty or a relative value counts as no value, and the path falls back to .cache below
    // HOME.
    for (const char *unusable : {"", "relative/cache"}) {
        test::ScopedEnv cache("XDG_CACHE_HOME", unusable);
        test::ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(SupportArchiveFile(), "/home/u/.cache/qvx/attachment.zip") << unusable;
    }
    // With neither variable there is no folder to use: the path is empty and writing fails with a
    // text that names HOME.
    test::ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    test::ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(SupportArchiveFile(), "");
    const auto written = WriteSupportArchive({"/p/main.c"}, "/p/");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().text().find("HOME"), std::string::npos) << written.error().text();
}

class SupportArchive : public test::ScratchTest {
protected:
    SupportArchive()
    {
        test::makeTree(scratch.path(), {"proj/main.c=void main(void) {}\n",
                                        "proj/inc/config.h=#define A 1\n",
                                        "other/config.h=#define B 2\n", "cache/"});
        project = scratch.dir() + "proj/";
    }
    std::string project;
    // Initialised after the base class, which owns scratch, and before the constructor body runs.
    test::ScopedEnv m_cache{"XDG_CACHE_HOME", (scratch.dir() + "cache").c_str()};
};

TEST_F(SupportArchive, HoldsTheChosenFilesSkipsMissingOnesAndIsReplacedNextTime)
{
    // gone.hex does not exist and is left out without an error. The config.h from outside keeps
    // its bare name, because the project's own is stored as inc/config.h.
    const auto first = WriteSupportArchive(
        {"main.c", "inc/config.h", scratch.dir() + "other/config.h", "gone.hex"}, project);
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_EQ(*first, scratch.dir() + "cache/qvx/attachment.zip");
    EXPECT_THAT(test::unzipNames(*first),
                UnorderedElementsAre("main.c", "inc/config.h", "config.h"));
    EXPECT_EQ(test::unzipContent(*first, "config.h"), "#define B 2\n");
    EXPECT_EQ(test::unzipContent(*first, "inc/config.h"), "#define A 1\n");

    const auto second = WriteSupportArchive({"main.c"}, project);
    ASSERT_TRUE(second) << second.error().text();
    EXPECT_EQ(*second, *first);
    EXPECT_THAT(test::unzipNames(*second), ElementsAre("main.c"));
    // The second archive has the same path as the first, and no file with the added suffix may
    // stay beside it.
    EXPECT_FALSE(std::filesystem::exists(*second + ".part"));
}

TEST_F(SupportArchive, UnwritableCacheFolderIsAnError)
{
    // A plain file stands where the folder is expected, so nothing can be created below it. That
    // fails for root as well, which missing write permission would not.
    test::writeFile(scratch / "blocked", "a file where the folder should be");
    test::ScopedEnv cache("XDG_CACHE_HOME", (scratch.dir() + "blocked").c_str());
    const auto written = WriteSupportArchive({"main.c"}, project);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().text().find("blocked"), std::string::npos)
        << written.error().text();
}

} // namespace
} // namespace qvx
