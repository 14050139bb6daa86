// The rules of file opening without a window: extensions, filter indexes, the routes by
// extension and by open type, the looks at a file's first bytes, the include-path search, the
// dump names, the "Output file" filter, tab images and the hex dump text.
#include "ide/shell/core/fileopening.h"

#include <cerrno>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ide/shell/core/hexdump.h"
#include "tests/ide/shell/support/goldendumps.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "ui/core/actionlist.h"

namespace qvx {

// Declared in qvx itself, outside the unnamed namespace, because argument-dependent lookup
// searches the namespace of OpenPlan. It prints the route as a number beside the other fields, so
// a failing row shows which one differs.
void PrintTo(const OpenPlan &plan, std::ostream *out)
{
    *out << "route " << static_cast<int>(plan.Route) << " class-for '" << plan.ClassFor
         << "' program '" << plan.Program << "' styling-off " << plan.StylingOff << " refresh "
         << plan.RefreshDebugger << " format " << plan.ShowFormat;
}

namespace {

struct NameRow {
    const char *name;
    const char *fileName;
    const char *expected;
};

// Extensions come back in upper case and without the dot. A name ending in a dot gives the same
// empty text as a name with no dot.
const NameRow kExtensions[] = {
    {"Lower", "main.c", "C"},
    {"Mixed", "MAIN.Pjt", "PJT"},
    {"LastDotCounts", "prog.cod.txt", "TXT"},
    {"None", "makefile", ""},
    {"TrailingDot", "odd.", ""},
};

class UpperExt : public ::testing::TestWithParam<NameRow> {};
TEST_P(UpperExt, IsTheTextAfterTheLastDot)
{
    EXPECT_EQ(GetUpperExt(GetParam().fileName), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, UpperExt, ::testing::ValuesIn(kExtensions),
                         [](const auto &row) { return std::string(row.param.name); });

// Here expected is the filter's index counted from 1, and 0 means that no entry matched.
struct FilterRow {
    const char *name;
    const char *fileName;
    int expected;
};

// The match looks for "*." and the extension anywhere inside an entry's pattern list, ignoring
// case. That is why p.s lands on the listing entry, and why the catch-all entry never matches a
// real extension.
const FilterRow kOpenFilterRows[] = {
    {"Source", "a.c", 1},
    {"HeaderAnyCase", "x.H", 1},
    {"Listing", "p.lst", 2},
    {"ShortExtensionMatchesInside", "p.s", 2}, // "*.s" is in "*.sym"
    {"Text", "x.txt", 3},
    {"Cod", "p.cod", 4},
    {"Object", "p.o", 5},
    {"CoffOut", "p.out", 5},
    {"Project", "p.pjt", 6},
    {"RichText", "notes.rvf", 7},
    {"FlowChart", "chart.dgr", 8},
    {"UnknownExtension", "data.bin", 0}, // "*.*" does not hold "*.BIN"
    {"NoDot", "firmware", 0},
    {"PatternAsName", "Text Files|*.txt", 3}, // "As text file" asks with its pattern
};

class FilterIndex : public ::testing::TestWithParam<FilterRow> {};
TEST_P(FilterIndex, OfTheMainOpenFilter)
{
    EXPECT_EQ(FilterIndexOf(GetParam().fileName, kOpenFilter), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, FilterIndex, ::testing::ValuesIn(kOpenFilterRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Twenty-two entries are built, "E|*.e1|E|*.e2" and so on. The 22nd lies beyond the limit and is
// not found. "*.e2" is also contained in "*.e20" and "*.e21", but the earliest entry wins. A
// filter without a bar has no patterns at all.
TEST(FilterIndexOf, TakesAtMostTwentyOneEntries)
{
    std::string filter;
    for (int entry = 1; entry <= 22; ++entry)
        filter += (entry > 1 ? "|" : "") + std::string("E|*.e") + std::to_string(entry);
    EXPECT_EQ(FilterIndexOf("x.e21", filter), 21);
    EXPECT_EQ(FilterIndexOf("x.e22", filter), 0);
    EXPECT_EQ(FilterIndexOf("x.e2", filter), 2) << "the first list holding it";
    EXPECT_EQ(FilterIndexOf("x.c", "Just a description"), 0);
}

// The other fields keep their defaults, so comparing against such a plan also checks that no
// program, class or flag was set.
OpenPlan planned(OpenRoute route)
{
    OpenPlan plan;
    plan.Route = route;
    return plan;
}

// Takes the plan by value and returns the changed copy, which lets a table row set extra flags
// within a single expression.
OpenPlan with(OpenPlan plan, const std::function<void(OpenPlan &)> &change)
{
    change(plan);
    return plan;
}

struct ExtensionRoute {
    const char *name;
    const char *fileName;
    OpenPlan expected;
};

// Extensions not known here, and names without one, are passed on to the choice by type, which is
// tested further down. Letter case does not matter, and p.o takes the same route as p.cof.
const ExtensionRoute kExtensionRoutes[] = {
    {"Source", "a.c", planned(OpenRoute::SourceFile)},
    {"Header", "B.H", planned(OpenRoute::SourceFile)},
    {"Listing", "p.lst", with(planned(OpenRoute::ReadOnly), [](OpenPlan &p) {
         // The listing and the call tree are both read-only without styling, but in this table
         // only the listing also refreshes the debugger.
         p.StylingOff = true;
         p.RefreshDebugger = true;
     })},
    {"Hex", "p.HEX", planned(OpenRoute::ReadOnly)},
    {"Symbols", "p.sym", planned(OpenRoute::ReadOnly)},
    {"CallTree", "p.tre", with(planned(OpenRoute::ReadOnly), [](OpenPlan &p) { p.StylingOff = true; })},
    {"Compare", "other.$$$", planned(OpenRoute::Document)},
    {"Cod", "p.cod", planned(OpenRoute::CodDebugFile)},
    {"Coff", "p.cof", planned(OpenRoute::CoffDebugFile)},
    {"Object", "p.O", planned(OpenRoute::CoffDebugFile)},
    {"Project", "p.pjt", planned(OpenRoute::Project)},
    {"Other", "x.txt", planned(OpenRoute::ByType)},
    {"NoExtension", "firmware", planned(OpenRoute::ByType)},
};

class RouteByExtension : public ::testing::TestWithParam<ExtensionRoute> {};
TEST_P(RouteByExtension, AsTheTableSays)
{
    EXPECT_EQ(PlanOpenByExt(GetParam().fileName), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, RouteByExtension, ::testing::ValuesIn(kExtensionRoutes),
                         [](const auto &row) { return std::string(row.param.name); });

// The look holds what was learned from the file's first bytes; the rows below show for which types
// it counts.
struct TypeRoute {
    const char *name;
    int type;
    FileLook look;
    OpenPlan expected;
};

// The class is chosen by a file pattern and not by the file's own name, so "*.txt" opens any file
// as text. An empty pattern leaves that choice open.
OpenPlan document(const char *classFor, bool stylingOff = false)
{
    OpenPlan plan = planned(OpenRoute::Document);
    plan.ClassFor = classFor;
    plan.StylingOff = stylingOff;
    return plan;
}

OpenPlan launching(const char *program)
{
    OpenPlan plan = planned(OpenRoute::Launch);
    plan.Program = program;
    return plan;
}

// Each look sets one flag, so a row shows the effect of that flag alone.
constexpr FileLook kCompare{.CompareResult = true};
constexpr FileLook kBinary{.Binary = true};

// Types 1 to 8 follow the entries of the open filter tested above. The look decides only for 0, no
// entry, and 9, all files: the rows for types 1 and 42 pass a binary look too and still get no hex
// dump. Asking for 255 opens a document of the hex class, which is not the same as the hex dump
// route.
const TypeRoute kTypeRoutes[] = {
    {"LookCompare", 0, kCompare, document("")},
    {"LookBinary", 0, kBinary, planned(OpenRoute::HexDump)},
    {"LookPlainIsText", 0, {}, document("*.txt", true)},
    {"AllFilesLooksToo", 9, kBinary, planned(OpenRoute::HexDump)},
    {"Source", 1, kBinary, with(planned(OpenRoute::SourceFile), [](OpenPlan &p) { p.ShowFormat = true; })},
    {"Output", 2, {}, planned(OpenRoute::ReadOnly)},
    {"Text", 3, {}, document("*.txt", true)},
    {"Cod", 4, {}, planned(OpenRoute::CodDebugFile)},
    {"Coff", 5, {}, planned(OpenRoute::CoffDebugFile)},
    {"Project", 6, {}, planned(OpenRoute::Project)},
    {"Rtf", 7, {}, launching("vexa.exe")},
    {"FlowChart", 8, {}, launching("kesh.exe")},
    {"AsHex", 255, {}, document("*.hex")},
    {"Unknown", 42, kBinary, document("")},
};

class RouteByType : public ::testing::TestWithParam<TypeRoute> {};
TEST_P(RouteByType, AsTheTableSays)
{
    EXPECT_EQ(PlanOpenByType(GetParam().type, GetParam().look), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, RouteByType, ::testing::ValuesIn(kTypeRoutes),
                         [](const auto &row) { return std::string(row.param.name); });

// Files in a folder whose name holds a blank.
class FileLooks : public test::ScratchTest {
protected:
    // The two long files mark the edge of the 1024 bytes that are examined. A high byte at index
    // 1023 is the last one seen, and a zero at index 1024 is the first one missed. The zero file
    // passes its length, since the string would otherwise end at the zero.
    FileLooks()
    {
        std::string late(1100, 'a');
        late[1023] = '\x80';
        std::string tooLate(1100, 'a');
        tooLate[1024] = '\0';
        const std::pair<const char *, std::string> files[] = {
            {"empty", ""},
            {"zero", std::string("ab\0cd", 5)},
            {"late", late},
            {"too late", tooLate},
            {"utf8.txt", "caf\xC3\xA9"},
            {"compare.$$$", "Comparing a.c and b.c\r\n"},
            {"other.$$$", "plain text\r\n"},
            {"short.$$$", "Comparing"},
            {"ten.$$$", "Comparing\n"},
            {"comparing.txt", "Comparing a.c and b.c\r\n"},
        };
        for (const auto &[name, bytes] : files)
            test::writeFile(scratch / ("with blank/" + std::string(name)), bytes);
    }
    // Does not check that the file exists, so a name left out of the list above serves as the
    // missing file.
    std::string file(const char *name) const { return scratch.dir() + "with blank/" + name; }
};

// One byte is enough, so a text with a single accented letter already counts. Empty and missing
// files both give false, which means the answer cannot be used to tell whether a file is there.
TEST_F(FileLooks, BinaryIsAZeroOrHighByteInTheFirstKilobyte)
{
    EXPECT_FALSE(IsBinaryFile(file("empty")));
    EXPECT_TRUE(IsBinaryFile(file("zero")));
    EXPECT_TRUE(IsBinaryFile(file("late")));
    EXPECT_FALSE(IsBinaryFile(file("too late"))) << "byte 1024 is not looked at";
    EXPECT_TRUE(IsBinaryFile(file("utf8.txt"))) << "a non-ASCII character counts as binary";
    EXPECT_FALSE(IsBinaryFile(file("other.$$$")));
    EXPECT_FALSE(IsBinaryFile(file("missing")));
}

// "Comparing" has nine letters, so a tenth byte of any kind is needed; in ten.$$$ it is the line
// end. The last check shows that a compare result is not also marked binary, which would compete
// for the hex dump route.
TEST_F(FileLooks, CompareResultNeedsTheExtensionAndTenBytesBeginningComparing)
{
    EXPECT_TRUE(IsCompareResult(file("compare.$$$")));
    EXPECT_TRUE(IsCompareResult(file("ten.$$$")));
    EXPECT_FALSE(IsCompareResult(file("short.$$$"))) << "nine bytes";
    EXPECT_FALSE(IsCompareResult(file("other.$$$")));
    EXPECT_FALSE(IsCompareResult(file("comparing.txt")));
    EXPECT_FALSE(IsCompareResult(file("missing.$$$")));
    EXPECT_FALSE(LookAtFile(file("compare.$$$")).Binary);
}

// The set takes the place of the disk, so the search order can be tested without creating folders.
struct SearchRow {
    const char *name;
    const char *fileName;
    std::set<std::string> existing;
    const char *expected;
};

// Each row but the last leaves a file at the expected place, often with a second one later in the
// order that must lose. When nothing exists, the last name tried is returned and not an empty one,
// so a caller still has to check for the file.
const SearchRow kSearches[] = {
    {"ItselfWhenItExists", "/p/a.c", {"/p/a.c", "/cur/a.c"}, "/p/a.c"},
    {"CurrentFolderFirst", "a.c", {"/cur/a.c", "/i1/a.c"}, "/cur/a.c"},
    {"FirstIncludeFolder", "a.c", {"/i1/a.c", "/i2/a.c"}, "/i1/a.c"},
    {"FolderWithoutSlash", "b.h", {"/i2/b.h"}, "/i2/b.h"},
    {"LastCandidateWhenNone", "z.h", {}, "/i2/z.h"},
};

class IncludeSearch : public ::testing::TestWithParam<SearchRow> {};
TEST_P(IncludeSearch, TriesInOrder)
{
    const auto exists = [](const std::string &name) { return GetParam().existing.contains(name); };
    // The folder list has an empty entry, which adds no candidate, and a last folder without a
    // slash, which gets one before the name is joined on.
    EXPECT_EQ(SourceFileCandidate(GetParam().fileName, "/cur/", "/i1/;;/i2", exists),
              GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, IncludeSearch, ::testing::ValuesIn(kSearches),
                         [](const auto &row) { return std::string(row.param.name); });

// The listing name replaces the extension, while the text dump adds .txt to the whole name.
// prog.cod and prog.cof in one folder therefore get different dumps.
TEST(DumpNames, BesideTheDebugFile)
{
    const CodDumpNames cod = CodDumpNamesFor("/my proj/prog.cod");
    EXPECT_EQ(cod.Listing, "/my proj/prog.lst");
    EXPECT_EQ(cod.Text, "/my proj/prog.cod.txt");
    const CodDumpNames bare = CodDumpNamesFor("/v1.2/prog");
    EXPECT_EQ(bare.Listing, "/v1.2/prog.lst") << "a folder's dot is no extension";
    EXPECT_EQ(bare.Text, "/v1.2/prog.txt");
    EXPECT_EQ(CoffDumpNameFor("/p/prog.cof"), "/p/prog.cof.txt");
}

// The project entry repeats the eight patterns in the same order with the project's name in place
// of the star. Without a name there is a single entry, and its label is shorter too.
TEST(OutputFileFilter, PutsTheProjectsFilesFirst)
{
    EXPECT_EQ(OutputFileFilter(""), "Output files|*.lst;*.sta;*.tre;*.sym;*.hex;*.cof;*.cod;*.err");
    EXPECT_EQ(OutputFileFilter("main"),
              "Project Output files|main.lst;main.sta;main.tre;main.sym;main.hex;main.cof;"
              "main.cod;main.err|All Output files|*.lst;*.sta;*.tre;*.sym;*.hex;*.cof;*.cod;*.err");
}

TEST(ImageIndexForFile, IsTheViewActionsImage)
{
    TActionList actions;
    const char *const views[] = {"ViewCOFFAct",          "ViewCODAct",    "ActionViewList",
                                 "ActionViewStatistics", "ActionViewMap", "ActionViewCallTree",
                                 "ViewHexAction"};
    // Images are numbered from 10 in the order of the names, so each expected number below tells
    // which action was asked. -1 means no view action belongs to the extension, and that includes
    // p.o although it opens like p.cof.
    int image = 10;
    for (const char *name : views)
        actions.Add({.Name = name, .ImageIndex = image++});
    EXPECT_EQ(ImageIndexForFile("p.cof", actions), 10);
    EXPECT_EQ(ImageIndexForFile("P.COD", actions), 11);
    EXPECT_EQ(ImageIndexForFile("p.Lst", actions), 12);
    EXPECT_EQ(ImageIndexForFile("p.sta", actions), 13);
    EXPECT_EQ(ImageIndexForFile("p.sym", actions), 14);
    EXPECT_EQ(ImageIndexForFile("p.tre", actions), 15);
    EXPECT_EQ(ImageIndexForFile("p.hex", actions), 16);
    EXPECT_EQ(ImageIndexForFile("a.c", actions), -1);
    EXPECT_EQ(ImageIndexForFile("p.o", actions), -1);
}

// A number the system does not know gives an empty text and not a placeholder such as "Unknown
// error 123456". The first check relies on the system's messages being in English.
TEST(GetSystemErrorText, TheSystemsTextOrNothing)
{
    EXPECT_EQ(GetSystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(GetSystemErrorText(123456), "");
}

using test::kSeventeenBytes;
using test::kSixteenDump;
using test::kSeventeenDump;

// Sixteen bytes fill exactly one line and must not start a second; the seventeenth starts a
// partial one. No bytes give no text at all.
TEST(HexDump, FullAndPartialLines)
{
    EXPECT_EQ(HexDumpText(""), "");
    EXPECT_EQ(HexDumpText(kSeventeenBytes.substr(0, 16)), kSixteenDump);
    EXPECT_EQ(HexDumpText(kSeventeenBytes), kSeventeenDump);
}

// The length of 40 is needed because the data begins with a zero byte. The literals are split so
// that the letters after \x21 are not read as more hex digits of that escape.
TEST(HexDump, EveryClassOfByte)
{
    const std::string bytes("\x00\x09\x1F\x20\x41\x7E\x7F\x80\x9F\xFF\x30\x31\x7A\x0A\x0D\x21"
                            "ABCDEFGHabcdefgh"
                            "\x7F\x80\x20\x7E\x00\x5A\x5B\x5C",
                            40);
    // A full line has two groups of eight bytes, each followed by five blanks, then ten more
    // blanks, the characters in two groups and CR LF. Bytes 0x20 to 0x7E appear as themselves and
    // the rest as a point, so 1F 20 41 7E 7F becomes ". A~.". The last eight bytes do not fill a
    // line, so their text ends after the first gap, with neither characters nor a line end.
    const std::string golden = "00 09 1F 20 41 7E 7F 80 "
                               "     "
                               "9F FF 30 31 7A 0A 0D 21 "
                               "     "
                               "          "
                               "... A~.. "
                               "..01z..! "
                               "\r\n"
                               "41 42 43 44 45 46 47 48 "
                               "     "
                               "61 62 63 64 65 66 67 68 "
                               "     "
                               "          "
                               "ABCDEFGH "
                               "abcdefgh "
                               "\r\n"
                               "7F 80 20 7E 00 5A 5B 5C "
                               "     ";
    EXPECT_EQ(HexDumpText(bytes), golden);
}

TEST_F(FileLooks, HexDumpOfAFileOrWhyNot)
{
    test::writeFile(scratch / "with blank/seventeen", kSeventeenBytes);
    const auto dump = HexDumpOfFile(file("seventeen"));
    // Ends the test on failure, because the result may be dereferenced only when it holds a dump.
    ASSERT_TRUE(dump) << dump.error().text();
    EXPECT_EQ(*dump, kSeventeenDump);
    const auto missing = HexDumpOfFile(file("missing"));
    ASSERT_FALSE(missing);
    // Only the file name is looked for, so the wording of the error may change as long as it says
    // which file failed.
    EXPECT_NE(missing.error().text().find("missing"), std::string::npos) << missing.error().text();
}

} // namespace
} // namespace qvx
