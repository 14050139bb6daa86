// The searching behind find in files: result lines, whole files read in blocks, the folder
// walk against GNU grep, the history and the search sets' names.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ide/build/core/errorlines.h"
#include "ide/documents/core/search/findinfiles.h"
#include "platform/inifile.h"
#include "tests/ide/documents/core/search/searchtree.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> scan(std::string_view bytes, std::string_view text, bool ignoreCase,
                              long *linesAfter = nullptr, const std::string &name = "f.c")
{
    std::vector<std::string> lines;
    const long after = LineSearcher(text, ignoreCase)
                           .ScanLines(bytes, 1, name, [&](const std::string &line,
                                                          const std::string &file) {
                               EXPECT_EQ(file, name);
                               lines.push_back(line);
                           });
    if (linesAfter)
        *linesAfter = after;
    return lines;
}

// A row is one buffer searched in memory; expected holds the complete result lines in order, and
// an empty list means no match.
struct ResultRow {
    const char *name;
    std::string bytes;
    const char *text;
    bool ignoreCase;
    std::vector<std::string> expected;
};

const ResultRow kResultRows[] = {
    {"TwiceInALineGivesTheFirst", "a\n  PORTB = PORTB;\n", "PORTB", false,
     {"... \"f.c\" Line 2(3,8):   PORTB = PORTB;"}},
    {"CaseMatters", "x PORTB\n", "portb", false, {}},
    {"CaseIgnored", "x PORTB\nportb\n", "portb", true,
     {"... \"f.c\" Line 1(3,8): x PORTB", "... \"f.c\" Line 2(1,6): portb"}},
    {"LineEndsOfEveryKind", "a\r\nb\rc\nPORTB\r\nd", "PORTB", false,
     {"... \"f.c\" Line 4(1,6): PORTB"}},
    {"LastLineWithoutEnd", "a\nb PORTB", "PORTB", false, {"... \"f.c\" Line 2(3,8): b PORTB"}},
    {"EmptyTextMatchesNothing", "abc\n", "", false, {}},
    {"ALineEndIsInNoLine", "ab\ncd\n", "b\nc", false, {}},
    {"OnlyAsciiLettersFold", "x\xc9t\n", "\xe9t", true, {}},
    {"BytesOfAnyValue", std::string("\0\xffPORTB\0", 8) + "\n", "portb", true,
     {"... \"f.c\" Line 1(3,8): " + std::string("\0\xffPORTB\0", 8)}},
};

class FindResultLines : public ::testing::TestWithParam<ResultRow> {};

TEST_P(FindResultLines, AreTheFirstOccurrencePerLine)
{
    const ResultRow &row = GetParam();
    EXPECT_EQ(scan(row.bytes, row.text, row.ignoreCase), row.expected);
    for (const std::string &line : row.expected)
        EXPECT_TRUE(FindResultRange(line)) << "the Output window reads it back: " << line;
}

INSTANTIATE_TEST_SUITE_P(Rows, FindResultLines, ::testing::ValuesIn(kResultRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The text is about 2.6 million bytes, so SearchFile has to carry line numbers and unfinished
// lines over block edges. Scanning the same bytes in one piece gives the answer it must match.
TEST(FindLineNumbers, CountPastSixteenBitsAndAcrossReadBlocks)
{
    test::ScratchDir scratch;
    // Mixed line ends, so that CRLF pairs and lone CRs fall on the 1 MiB block edges too.
    std::string bytes;
    const char *const ends[] = {"\n", "\r\n", "\r"};
    for (int line = 1; line <= 100000; ++line) {
        bytes += "line " + std::to_string(line) + " of some length";
        // Multiples of 997 up to 100000 give 100 matching lines, and 70000, which is not one of
        // them, makes the 101 expected below. It also puts a known match beyond 65535.
        if (line % 997 == 0 || line == 70000)
            bytes += " PORTB";
        bytes += ends[line % 3];
    }
    const std::string name = (scratch / "big.c").string();
    test::writeFile(name, bytes);

    long after = 0;
    const std::vector<std::string> whole = scan(bytes, "portb", true, &after, name);
    // ScanLines returns the number the next line would have: it starts at 1 and passes 100000 line
    // ends.
    EXPECT_EQ(after, 100001);
    std::vector<std::string> read;
    int polls = 0;
    // The last callback is called while the file is being read, so a caller gets control during a
    // long search. An empty return value means that no failure is reported.
    const std::string failure = LineSearcher("portb", true).SearchFile(
        name, [&](const std::string &line, const std::string &) { read.push_back(line); },
        [&] { ++polls; });
    EXPECT_EQ(failure, "");
    EXPECT_GT(polls, 0);
    ASSERT_EQ(read.size(), 101u);
    EXPECT_EQ(read, whole);
    const auto at70000 = std::find_if(read.begin(), read.end(), [](const std::string &line) {
        return line.find("line 70000 ") != std::string::npos;
    });
    ASSERT_NE(at70000, read.end());
    EXPECT_EQ(*at70000,
              "... \"" + name + "\" Line 70000(27,32): line 70000 of some length PORTB");
}

TEST(FindInFiles, AnUnreadableFileIsNamedAndAMissingOneSkipped)
{
    test::ScratchDir scratch;
    const LineSearcher searcher("PORTB", false);
    const FindResultSink none = [](const std::string &, const std::string &) {};
    EXPECT_EQ(searcher.SearchFile((scratch / "gone.c").string(), none), "");
    // A regular file whose reading fails, for any user.
    EXPECT_EQ(searcher.SearchFile("/proc/self/mem", none),
              "Cannot read /proc/self/mem: Input/output error");

    const std::string name = (scratch / "locked.c").string();
    test::writeFile(name, "PORTB\n");
    ::chmod(name.c_str(), 0);
    // Mode 0 does not keep root from reading, so the check asks about actual access before it
    // expects a refusal.
    if (::access(name.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads every file";
    EXPECT_EQ(searcher.SearchFile(name, none), "Cannot read " + name + ": Permission denied");
}

class FolderSearch : public test::ScratchTest {
protected:
    // Builds a new tree for each test, so the pipe that one test adds is not there for another.
    // The 300 generated files and image.bin make 301.
    FolderSearch()
    {
        root = scratch.path().string() + "/tree";
        test::makeSearchTree(root, 300);
    }

    // Every file of the tree searched as the dialog does, as (file, line) -> line text.
    test::GrepHits search(const std::string &text, bool ignoreCase, std::string folder)
    {
        test::GrepHits hits;
        const LineSearcher searcher(text, ignoreCase);
        WalkFolder(SearchFolderName(folder), true, [&](const std::string &file) {
            const std::string failure = searcher.SearchFile(
                file, [&](const std::string &line, const std::string &name) {
                    // FindResultRange gives 0-based values although the text shows 1-based ones.
                    // That is why firstColumn compares directly with find(), and why the line gets
                    // 1 added to match grep's numbering.
                    const auto range = FindResultRange(line);
                    EXPECT_TRUE(range) << line;
                    // Skips the three characters "): " that end the position, leaving the source
                    // line as it was shown.
                    const std::string shown = line.substr(line.find("): ") + 3);
                    // The columns point at the first occurrence.
                    std::string folded = shown, wanted = text;
                    if (ignoreCase)
                        for (std::string *s : {&folded, &wanted})
                            std::transform(s->begin(), s->end(), s->begin(), ::toupper);
                    EXPECT_EQ(static_cast<std::size_t>(range->firstColumn),
                              folded.find(wanted))
                        << line;
                    hits[{name, range->line + 1}] = shown;
                });
            EXPECT_EQ(failure, "");
            return true;
        });
        return hits;
    }

    // grep ends lines at LF alone and leaves the CR of a CRLF file in its text, while the search
    // drops it. Without this step the hits from CRLF files would differ.
    static test::GrepHits withoutCr(test::GrepHits hits)
    {
        for (auto &hit : hits)
            if (!hit.second.empty() && hit.second.back() == '\r')
                hit.second.pop_back();
        return hits;
    }

    std::string root;
};

TEST_F(FolderSearch, FindsWhatGrepFindsWithAndWithoutCase)
{
    for (const bool ignoreCase : {false, true}) {
        const test::GrepHits expected = withoutCr(test::grepHits(root, "portb", ignoreCase));
        // grepHits returns an empty map when its pipe cannot be opened, so a minimum count is
        // required before the comparison.
        ASSERT_GT(expected.size(), 100u) << "grep ran";
        EXPECT_EQ(search("portb", ignoreCase, root), expected) << "ignore case " << ignoreCase;
    }
    // A trailing separator of either kind names the same folder.
    const test::GrepHits plain = search("PORTB", false, root);
    EXPECT_EQ(search("PORTB", false, root + "/"), plain);
    EXPECT_EQ(search("PORTB", false, root + "\\"), plain);
}

TEST_F(FolderSearch, VisitsHiddenFilesAndStopsWhenAsked)
{
    // A pipe is neither visited nor waited on when named.
    const std::string pipe = root + "/d3/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(LineSearcher("x", false).SearchFile(pipe, [](const auto &, const auto &) {}), "");

    std::vector<std::string> visited;
    EXPECT_TRUE(WalkFolder(root, true, [&](const std::string &file) {
        visited.push_back(file);
        return true;
    }));
    EXPECT_EQ(visited.size(), 301u) << "every file once, the loop not followed";
    // File 0 meets the conditions for a subfolder, a hidden folder and a hidden name at once, so
    // its path shows that the walk enters and lists hidden entries.
    EXPECT_NE(std::find(visited.begin(), visited.end(), root + "/d0/Sub0/.hidden/.h0.c"),
              visited.end());

    std::vector<std::string> top;
    // With false as the second argument the walk stays in the folder itself, so files under d1's
    // subfolders must not appear.
    WalkFolder(root + "/d1", false, [&](const std::string &file) {
        top.push_back(file);
        return true;
    });
    EXPECT_TRUE(std::all_of(top.begin(), top.end(), [&](const std::string &file) {
        return fs::path(file).parent_path() == root + "/d1";
    }));

    int seen = 0;
    // The callback returns false on its tenth call. The walk must make no further call and must
    // itself return false to show that it was cut short.
    EXPECT_FALSE(WalkFolder(root, true, [&](const std::string &) { return ++seen < 10; }));
    EXPECT_EQ(seen, 10);
}

TEST(FindHistoryList, KeepsTenTextsMostRecentFirst)
{
    FindHistory history;
    for (int i = 1; i <= 11; ++i)
        EXPECT_TRUE(history.Add("text" + std::to_string(i)));
    ASSERT_EQ(history.Texts().size(), 10u);
    EXPECT_EQ(history.Texts().front(), "text11");
    EXPECT_EQ(history.Texts().back(), "text2") << "the oldest went";

    // A text differing only in case is refused and not moved to the front: text11 stays first.
    EXPECT_FALSE(history.Add("TEXT5")) << "the same text in other case";
    EXPECT_FALSE(history.Add(""));
    EXPECT_EQ(history.Texts().front(), "text11");
}

TEST(FindHistoryList, ReadsAndWritesItsSection)
{
    test::ScratchDir scratch;
    IniFile settings((scratch / "zdw.ini").string());
    settings.WriteString("findhistory", "0", "first");
    settings.WriteString("findhistory", "1", "");
    settings.WriteString("findhistory", "2", "third");
    settings.WriteString("findhistory", "9", "tenth");
    FindHistory history;
    // Loading passes over the empty entry 1 and the missing numbers 3 to 8 without stopping, so
    // the text under 9 is still read, as the third one.
    history.Load(settings);
    EXPECT_EQ(history.Texts(), (std::vector<std::string>{"first", "third", "tenth"}));

    history.Add("new");
    history.Save(settings);
    FindHistory again;
    again.Load(settings);
    EXPECT_EQ(again.Texts(), (std::vector<std::string>{"new", "first", "third", "tenth"}));
    // Four texts are saved now, and the old key 9 must be gone, or a later load would read a
    // leftover entry.
    EXPECT_FALSE(settings.ValueExists("findhistory", "9"));
}

TEST(SearchSets, FolderNamesAndIncludeParts)
{
    // Backslashes become slashes and a trailing separator is dropped, but the root "/" keeps its
    // only character.
    EXPECT_EQ(SearchFolderName("/p/src/"), "/p/src");
    EXPECT_EQ(SearchFolderName("c:\\p\\src\\"), "c:/p/src");
    EXPECT_EQ(SearchFolderName("/"), "/");
    // Empty parts are kept, so "/a;;b" gives three parts and an empty path gives one empty part.
    EXPECT_EQ(SplitIncludePath("/a;;b"), (std::vector<std::string>{"/a", "", "b"}));
    EXPECT_EQ(SplitIncludePath(""), (std::vector<std::string>{""}));
}

TEST(SearchSets, ProjectFilesAreMadeAbsolute)
{
    test::ScratchDir scratch;
    test::writeFile(scratch / "main.sym", "Project Files:\n    main.c\n    src\\io.c\n"
                                          "    /abs/lib.c (link)\n\nUnits:\n");
    // Relative names get the folder put in front and their backslashes turned, the absolute one
    // stays, and the " (link)" mark is cut off. The Units heading contributes no file.
    EXPECT_EQ(ProjectSearchFiles(scratch.dir() + "main.sym", scratch.dir()),
              (std::vector<std::string>{scratch.dir() + "main.c", scratch.dir() + "src/io.c",
                                        "/abs/lib.c"}));
}

} // namespace
} // namespace qvx
