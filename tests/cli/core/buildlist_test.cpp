// qvxc's names and build lists: the source file split, StripExtension, a build list file with
// its up-to-date test, and the error-line scan.
#include "cli/core/buildlist.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Checks how file names and build lists are taken apart, from plain string functions up to
// ReadBuildFile working on real files in a scratch folder. The BuildFile tests lay out units with
// chosen modification times, write a list file naming them, and compare the lists that come back.
// Whether a unit is compiled again depends on those times and on which output files exist, while
// linking takes in up-to-date units too. HasErrorLine and StripExtension are tested on literal
// text alone.
TEST(SplitSourceFile, BaseAndUpToThreeCharactersOfExtension)
{
    // The extension is looked for in the last path component only, so the dot in "dir.x/main" does
    // not count. A longer extension is cut and its rest is lost: "main.cpp1" gives "main" and
    // "cpp", and the "1" appears in neither part.
    struct Case {
        const char *file, *base, *extension;
    } const cases[] = {
        {"main.c", "main", "c"},
        {"dir.x/main", "dir.x/main", ""},
        {"main.cpp1", "main", "cpp"},
        {"a.b.c", "a.b", "c"},
        {"main.", "main", ""},
    };
    for (const Case &c : cases) {
        const SourceFileParts parts = SplitSourceFile(c.file);
        EXPECT_EQ(parts.base, c.base) << c.file;
        EXPECT_EQ(parts.extension, c.extension) << c.file;
    }
}

// The removal has a fixed greatest length, so an extension longer than nine characters leaves its
// tail behind. Shorter ones such as ".osym" go whole, and "dir/a.b.osym" loses only the part after
// its last dot.
TEST(StripExtension, RemovesTheLastExtensionOfTheLastComponent)
{
    EXPECT_EQ(StripExtension("a.c"), "a");
    EXPECT_EQ(StripExtension("dir.x/a"), "dir.x/a");
    EXPECT_EQ(StripExtension("dir/a.b.osym"), "dir/a.b");
    EXPECT_EQ(StripExtension("a.123456789xy"), "axy"); // the dot and nine characters go
    EXPECT_EQ(StripExtension(""), "");
}

TEST(HasErrorLine, StarOrErrorAtTheStartOfALine)
{
    // The marker stands on the second line here, so a scan that looked only at the start of the
    // text would miss it.
    EXPECT_TRUE(HasErrorLine("ok\n*** Error 3 \"a.c\" Line 1: x\n"));
    EXPECT_TRUE(HasErrorLine("Error: The selected compiler: \"\" is not installed on this PC\r\n"));
    EXPECT_FALSE(HasErrorLine(">>> Warning 202 \"a.c\" Line 1: x\n\n"));
    // Three near misses: an indented word, a lower-case one and an upper-case one. The match is
    // case-sensitive and tied to the first column.
    EXPECT_FALSE(HasErrorLine(" Error indented\nerror lower case\nERROR [x] a.c 5: form A\n"));
    EXPECT_FALSE(HasErrorLine(""));
}

class BuildFile : public test::ScratchTest {
protected:
    std::string path(const std::string &name) const { return (scratch / name).string(); }
    // A unit compiled some time ago from its source: .o, and .osym listing the source.
    void compiledUnit(const std::string &unit, long osymAge, long sourceAge)
    {
        // The three files are written before any time is set, because writing a file moves its
        // modification time to now. The ages are seconds from now, so -200 is older than -100. The
        // object keeps the time of writing.
        test::writeFile(path(unit + ".c"), "");
        test::writeFile(path(unit + ".o"), "");
        test::writeFile(path(unit + ".osym"), "Project Files:\n    " + path(unit + ".c") + "\n\n");
        test::setModifiedSecondsFromNow(path(unit + ".osym"), osymAge);
        test::setModifiedSecondsFromNow(path(unit + ".c"), sourceAge);
    }
};

TEST_F(BuildFile, CompilesOnlyOutOfDateUnitsAndLinksAll)
{
    // a and c have symbols (-100) newer than their source (-200) and are up to date. For b the two
    // are swapped, so it alone must be compiled.
    compiledUnit("a", -100, -200);
    compiledUnit("b", -200, -100); // source newer than its symbols
    compiledUnit("c", -100, -200);
    const std::string list = path("list.txt");
    // The list mixes names with and without an extension: "c" is still matched to its unit and
    // linked as c.o. The CR of each line end must not stay in the names.
    test::writeFile(list, path("a.c") + "\r\n" + path("b.c") + "\r\n" + path("c") + "\r\n\r\n");
    const BuildLists lists = ReadBuildFile(list);
    EXPECT_EQ(lists.toCompile, std::vector<std::string>{path("b.c")});
    const std::vector<std::string> objects{path("a.o"), path("b.o"), path("c.o")};
    EXPECT_EQ(lists.linkList, objects); // the blank lines at the end add nothing
    EXPECT_EQ(lists.allUnits, objects);
    EXPECT_EQ(lists.outputName, path("list.hex"));
}

TEST_F(BuildFile, MissingObjectMakesAUnitOutOfDate)
{
    compiledUnit("a", -100, -200);
    compiledUnit("b", -100, -200);
    // The symbols of a are still newer than its source, so the missing object is the only thing
    // that can make it out of date.
    std::filesystem::remove(scratch / "a.o");
    // Two units are listed on purpose: a list with a single name is tested against .sym and .hex
    // instead of .osym and .o.
    test::writeFile(path("list.txt"), path("a.c") + "\n" + path("b.c") + "\n");
    EXPECT_EQ(ReadBuildFile(path("list.txt")).toCompile, std::vector<std::string>{path("a.c")});
}

TEST_F(BuildFile, OneLineIsAProgramTestedByItsSymAndHex)
{
    test::writeFile(path("m.c"), "");
    test::writeFile(path("m.hex"), "");
    test::writeFile(path("m.sym"), "Project Files:\n    " + path("m.c") + "\n\n");
    test::setModifiedSecondsFromNow(path("m.c"), -200);
    test::setModifiedSecondsFromNow(path("m.sym"), -100);
    // The blank first line does not count as a unit, so this is still a one-line list. No m.o
    // exists, yet the program is up to date, since m.sym (-100) is newer than m.c (-200) and m.hex
    // is there.
    test::writeFile(path("one.txt"), "\n" + path("m.c") + "\n");
    EXPECT_TRUE(ReadBuildFile(path("one.txt")).toCompile.empty());
    // The source is now at -50, newer than the symbols at -100, which turns the same list into one
    // with work to do.
    test::setModifiedSecondsFromNow(path("m.c"), -50);
    const BuildLists lists = ReadBuildFile(path("one.txt"));
    EXPECT_EQ(lists.toCompile, std::vector<std::string>{path("m.c")});
    EXPECT_EQ(lists.linkList, std::vector<std::string>{path("m.o")});
}

TEST_F(BuildFile, MissingOrBlankFileNamesNoUnit)
{
    EXPECT_TRUE(ReadBuildFile(path("none.txt")).allUnits.empty());
    test::writeFile(path("blank.txt"), "\n  \r\n\t\n");
    EXPECT_TRUE(ReadBuildFile(path("blank.txt")).allUnits.empty());
}

TEST_F(BuildFile, DeviceFifoOrHugeFileNamesNoUnitAndSaysWhy)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit. Line feeds alone would name no unit anyway, so it is the error text
    // below that proves the size check.
    test::writeFile(path("huge.txt"), std::string(kMaxBuildFileBytes + 1, '\n'));
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {fifo, fifo + ": not a regular file"},
        {path("huge.txt"), path("huge.txt") + ": larger than 1048576 bytes"},
    };
    for (const auto &[file, error] : cases) {
        const BuildLists lists = ReadBuildFile(file);
        EXPECT_TRUE(lists.allUnits.empty()) << file;
        EXPECT_EQ(lists.error, error);
    }
    // A missing list file is no error: it gives empty lists and no message, unlike the three cases
    // above.
    EXPECT_EQ(ReadBuildFile(path("none.txt")).error, "");
}

} // namespace
} // namespace qvx
