/*
 * Runs the file comparison on real files and checks the report it returns and the result file it
 * writes. Most tests put two texts into a scratch folder, call compare() and match the whole
 * result: a heading with both names, then common lines after two blanks, deletes after "D <! " and
 * inserts after "I !> ". Others cover files that cannot be read or created, texts refused as
 * listings, and listing fixtures whose addresses moved. A last test holds the number of edits
 * against GNU diff.
 */
#include "ide/documents/core/compare/filecompare.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::readFile;
using test::ScratchTest;
using test::writeFile;

const std::filesystem::path kData = std::filesystem::path(QVX_TEST_SOURCE_DIR) / "data";

using Options = CompareSettings;

// Spreads the settings over five neighbouring bool parameters. The compiler would not notice two
// of them exchanged, so tests set the options by name and leave the order to this one place.
CompareReport compare(const std::string &file1, const std::string &file2, const std::string &result,
                      const Options &options)
{
    return CompareFiles(file1, file2, result, options.IgnoreCase, options.IgnoreMovlw, options.IgnoreMovlb,
                        options.RamAddresses, options.RomAddresses);
}

// Lines with the given prefix in a result text.
int countPrefixed(const std::string &text, std::string_view prefix)
{
    // Counts at line starts only. In a result file common lines begin with two blanks, so their
    // own text cannot be counted as an edit.
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with(prefix) ? 1 : 0;
    return count;
}

struct GoldenRow {
    const char *name;
    const char *file1;
    const char *file2;
    Options options;
    const char *body; // the result file after its "Comparing ..." line
};

// Common lines are written as they stand in file 1, which shows where case or addresses are
// ignored: MovlbLinesVanish keeps 000002 and 0x20, not 000102 and 0x40. Blanks around a line and
// its line end are dropped, and a last line without a line end still counts. In
// EqualHashesStillAChange the weighted sums are 97 + 2 * 99 = 295 and 101 + 2 * 97 = 295, so only
// comparing the text tells the lines apart.
const GoldenRow kGoldenRows[] = {
    {"IdenticalFilesAllCommon", "a\nb\nc\n", "a\nb\nc\n", {}, "  a\n  b\n  c\n"},
    {"LineOnlyInFile2AtItsPlace", "a\nc\n", "a\nb\nc\n", {}, "  a\nI !> b\n  c\n"},
    {"ChangedLineDeleteThenInsert", "a\nb\nc\n", "a\nB2\nc\n", {}, "  a\nD <! b\nI !> B2\n  c\n"},
    {"IgnoreCaseWritesFile1", "Movlw 5\nx\n", "MOVLW 5\nX\n", {.IgnoreCase = true}, "  Movlw 5\n  x\n"},
    {"CaseCountsByDefault", "abc\n", "ABC\n", {}, "D <! abc\nI !> ABC\n"},
    // "ac" and "ea" have the same position-weighted character sum, so a line hash of it collides.
    {"EqualHashesStillAChange", "x\nac\ny\n", "x\nea\ny\n", {}, "  x\nD <! ac\nI !> ea\n  y\n"},
    {"LeadingBlanksNotKept", "   \tindented  \r\nnext\r\n", "indented\nnext", {}, "  indented\n  next\n"},
    {"CrLineEnds", "a\rb\r", "a\nb\n", {}, "  a\n  b\n"},
    {"BlankLineIsALine", "a\n\nb\n", "a\nb\n", {}, "  a\nD <! \n  b\n"},
    {"BothEmpty", "", "", {}, ""},
    {"SecondEmpty", "a\nb\n", "", {}, "D <! a\nD <! b\n"},
    {"FirstEmpty", "", "a\n", {}, "I !> a\n"},
    {"MovlbLinesVanish",
     "PIC listing\n000000   0101       MOVLB 1\n000002   6F20       MOVWF 0x20\n",
     "PIC listing\n000100   0102       MOVLB 2\n000102   6F40       MOVWF 0x40\n",
     {.IgnoreCase = true, .IgnoreMovlb = true, .RamAddresses = true, .RomAddresses = true},
     "  PIC listing\n  000002   6F20       MOVWF 0x20\n"},
    {"MovlwLinesVanishOutsideListings", "a\nmovlw 5\nb\n", "a\nMOVLW 6\nb\n",
     {.IgnoreCase = true, .IgnoreMovlw = true}, "  a\n  b\n"},
    {"MovlbKeptUnlessAsked", "a\nMOVLB 1\n", "a\nMOVLB 2\n", {.IgnoreMovlw = true},
     "  a\nD <! MOVLB 1\nI !> MOVLB 2\n"},
};

// ScratchTest already is a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CompareGolden : public ScratchTest, public ::testing::WithParamInterface<GoldenRow> {};

TEST_P(CompareGolden, ResultFile)
{
    const GoldenRow &row = GetParam();
    const std::string file1 = (scratch / "one.txt").string();
    const std::string file2 = (scratch / "two.txt").string();
    const std::string result = (scratch / "compare.$$$").string();
    writeFile(file1, row.file1);
    writeFile(file2, row.file2);
    const CompareReport report = compare(file1, file2, result, row.options);
    EXPECT_EQ(report.outcome, CompareOutcome::Done);
    EXPECT_EQ(report.message, "");
    // The whole file is compared, so the heading must repeat the names just as they were passed
    // and nothing may follow the last line.
    EXPECT_EQ(readFile(result), "Comparing " + file1 + " and " + file2 + "\n" + row.body);
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareGolden, ::testing::ValuesIn(kGoldenRows),
                         [](const auto &row) { return std::string(row.param.name); });

using CompareFailure = ScratchTest;

// The outcome tells which of the two files failed, and the message carries its name.
TEST_F(CompareFailure, UnreadableFilesNamedAndNoResult)
{
    const std::string present = (scratch / "present.txt").string();
    const std::string missing = (scratch / "missing.txt").string();
    const std::string result = (scratch / "compare.$$$").string();
    writeFile(present, "a\n");

    CompareReport report = compare(missing, present, result, {});
    EXPECT_EQ(report.outcome, CompareOutcome::File1Unreadable);
    EXPECT_EQ(report.message, missing + ": Error reading the file");

    report = compare(present, missing, result, {});
    EXPECT_EQ(report.outcome, CompareOutcome::File2Unreadable);
    EXPECT_EQ(report.message, missing + ": Error reading the file");

    report = compare(present, scratch.dir(), result, {}); // a folder reads as no file
    EXPECT_EQ(report.outcome, CompareOutcome::File2Unreadable);
    // Holds after all three failed calls, so the result must not be created before both inputs
    // have been read.
    EXPECT_FALSE(std::filesystem::exists(result));
}

// Both inputs are readable here, so the missing folder of the result is the only cause left for
// the failure.
TEST_F(CompareFailure, ResultNotCreatable)
{
    const std::string file = (scratch / "a.txt").string();
    writeFile(file, "a\n");
    const std::string result = (scratch / "no-such-folder" / "compare.$$$").string();
    const CompareReport report = compare(file, file, result, {});
    EXPECT_EQ(report.outcome, CompareOutcome::ResultNotCreatable);
    EXPECT_EQ(report.message, result + ": Error creating the file");
}

TEST_F(CompareFailure, ResultWrittenFromScratch)
{
    const std::string file = (scratch / "a.txt").string();
    const std::string result = (scratch / "compare.$$$").string();
    writeFile(file, "a\n");
    // The old content is much longer than the new, so writing over it without truncating would
    // leave a tail of z's.
    writeFile(result, std::string(1000, 'z'));
    ASSERT_EQ(compare(file, file, result, {}).outcome, CompareOutcome::Done);
    EXPECT_EQ(readFile(result), "Comparing " + file + " and " + file + "\n  a\n");
}

struct NotListingRow {
    const char *name;
    const char *file1;
    const char *file2;
    Options options;
};

// Each row sets at least one address option, as it is these that demand listings; the Movlw and
// case options also work on plain text. Every row fails differently: a mark missing in one file,
// first lines that hold the mark and nothing more, and a file with no first line at all.
const NotListingRow kNotListingRows[] = {
    {"SecondLacksPic", "PIC listing\n0000 x\n", "gpasm listing\n0000 x\n", {.RomAddresses = true}},
    {"FirstLinesTooShort", "PIC\n", "PIC\n", {.RamAddresses = true}},
    {"EmptyFile", "", "PIC listing\n", {.RamAddresses = true, .RomAddresses = true}},
};

class CompareNotListing : public ScratchTest, public ::testing::WithParamInterface<NotListingRow> {};

TEST_P(CompareNotListing, OnlyTheNoticeIsWritten)
{
    const std::string file1 = (scratch / "one.lst").string();
    const std::string file2 = (scratch / "two.lst").string();
    const std::string result = (scratch / "compare.$$$").string();
    writeFile(file1, GetParam().file1);
    writeFile(file2, GetParam().file2);
    const CompareReport report = compare(file1, file2, result, GetParam().options);
    EXPECT_EQ(report.outcome, CompareOutcome::NotListing);
    EXPECT_EQ(report.message, "Error! One of the file is not a compatible list file.");
    // Unlike for an unreadable file, a result is written here, but without the "Comparing"
    // heading. Its text differs from the message in the report.
    EXPECT_EQ(readFile(result), "Files are not list file\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareNotListing, ::testing::ValuesIn(kNotListingRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The listing fixtures: gpasm listings of data/relink.asm with its code and variables moved, as
// after relinking (see data/make-listings.sh), and a hand-written pair of our compiler's form.
class CompareListings : public ScratchTest {
protected:
    // Runs with the fixture folder as working folder, so the names stand as a user enters them.
    std::string compareFixtures(const char *file1, const char *file2, const Options &options)
    {
        // The result's heading repeats the names as given, so relative names keep the expected
        // files independent of where the sources lie. The working folder belongs to the whole
        // process and is put back before anything else is checked. The result path is used under
        // both folders and therefore has to be absolute.
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(kData);
        const CompareReport report = compare(file1, file2, result(), options);
        std::filesystem::current_path(previous);
        EXPECT_EQ(report.outcome, CompareOutcome::Done) << report.message;
        return readFile(result());
    }
    std::string result() const { return (scratch / "compare.$$$").string(); }

    // MOVLW lines still count with these settings, so a changed constant shows up as an edit.
    static constexpr Options kListing{.IgnoreCase = true, .IgnoreMovlb = true, .RamAddresses = true,
                                      .RomAddresses = true};
};

TEST_F(CompareListings, RelinkedListingsIgnoringAddresses)
{
    // The expected file is matched whole, heading included, so the fixture names given here must
    // be the ones it was made with.
    EXPECT_EQ(compareFixtures("relink1.lst", "relink2.lst", kListing), readFile(kData / "relink-compare.expected"));
}

TEST_F(CompareListings, OurCompilerListingsIgnoringAddresses)
{
    EXPECT_EQ(compareFixtures("qvx1.lst", "qvx2.lst", kListing), readFile(kData / "qvx-compare.expected"));
}

// Lines whose first field is a program address or a variable's value (6 or more hex digits)
// moved with the relink; the two BANKED/FAST constants did not.
bool relocated(const std::string &line)
{
    // Takes the text up to the first blank, or the whole line if there is none. A line with
    // leading blanks would give an empty field and never qualify, so the caller strips them first.
    // "000002" qualifies, while "0020" is too short and "0x0020" contains an x.
    const std::string field = line.substr(0, line.find(' '));
    return field.size() >= 6 && field.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
           field != "00000001";
}

TEST_F(CompareListings, PlainTextDiffersOnEveryRelocatedLine)
{
    const std::string text = compareFixtures("relink1.lst", "relink2.lst", {});
    std::istringstream listing(readFile(kData / "relink1.lst"));
    int relocatedLines = 0;
    for (std::string line; std::getline(listing, line);) {
        // Strips the line as the comparison does, or it would not be found in the result. The cast
        // keeps bytes from 0x80 up from being negative and so taken for blanks.
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
            line.erase(0, 1);
        if (!relocated(line))
            continue;
        ++relocatedLines;
        // The line breaks on both sides force a match of the whole line. The heading comes first,
        // so even the first compared line has a break before it.
        EXPECT_NE(text.find("\nD <! " + line + "\n"), std::string::npos) << line;
        EXPECT_EQ(text.find("\n  " + line + "\n"), std::string::npos) << line;
    }
    // Keeps the loop from passing with nothing checked, and shows when the fixture no longer has
    // the lines this test relies on.
    EXPECT_EQ(relocatedLines, 20);
}

struct KindRow {
    const char *name;
    const char *mark;
    ListingKind kind;
};

// The MPASM row puts back the mark that the fixtures already have, so it checks them unchanged.
const KindRow kKindRows[] = {
    {"Qvx", "QVX", ListingKind::Qvx},
    {"Mpasm", "MPASM", ListingKind::Mpasm},
    {"Pic", "PIC", ListingKind::Pic},
};

class ListingKindFromFixtures : public ScratchTest, public ::testing::WithParamInterface<KindRow> {};

TEST_P(ListingKindFromFixtures, FirstLineMark)
{
    std::vector<std::string> names;
    for (const char *fixture : {"relink1.lst", "relink2.lst"}) {
        std::string text = readFile(kData / fixture);
        const std::size_t mark = text.find("MPASM");
        // The mark has to be in the first line. If it is missing, find gives npos, which is not
        // less than anything, and the test stops before the replacement.
        ASSERT_LT(mark, text.find('\n'));
        // The new mark may be shorter: with PIC the rest of the first line moves two places to the
        // left.
        text.replace(mark, 5, GetParam().mark);
        names.push_back((scratch / fixture).string());
        writeFile(names.back(), text);
    }
    CompareSettings settings;
    // One address option is enough to have the files examined as listings.
    settings.RomAddresses = true;
    // Uses the class itself instead of compare(), because the kind is asked of the object once
    // Run() is done.
    CFileCompare compare(names[0], names[1], (scratch / "compare.$$$").string(), settings);
    EXPECT_EQ(compare.Run().outcome, CompareOutcome::Done);
    EXPECT_EQ(compare.ListKind(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Rows, ListingKindFromFixtures, ::testing::ValuesIn(kKindRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Peer: GNU diff. Every minimal script has N - LCS deletes and M - LCS inserts, so the counts
// of "D <! " and "I !> " lines equal those of "<" and ">" lines of diff --minimal on the trimmed
// files.
std::string runDiffMinimal(const std::filesystem::path &file1, const std::filesystem::path &file2)
{
    // The quotes keep paths with blanks together in the shell. Error output is merged in, so that
    // a complaint from diff appears in the failure text.
    const std::string command = "diff --minimal '" + file1.string() + "' '" + file2.string() + "' 2>&1";
    // The pipe is closed on every way out, and a null pipe is not passed to pclose. The exit
    // status is not looked at, since diff returns 1 just for finding differences.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return "popen failed";
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, got);
    return output;
}

using CompareWithDiff = ScratchTest;

TEST_F(CompareWithDiff, EditCountsEqualDiffMinimal)
{
    // Skips the test where the peer is missing, which is no fault of the comparison.
    if (std::system("diff --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "diff is not installed";
    const char *texts[] = {"alpha", "beta", "gamma", "delta", "", "x = 1;", "}"};
    const char *pads[] = {"", " ", "\t", "  \t"};
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string raw[2];
        std::string trimmed[2];
        for (int f = 0; f < 2; ++f) {
            const int lines = static_cast<int>(random() % 80);
            for (int i = 0; i < lines; ++i) {
                // Odd rounds draw from three texts only, which gives many repeats and many equally
                // good scripts. Even rounds use all seven, the empty line among them.
                const std::string text = texts[random() % (round % 2 ? 3 : 7)];
                // Only the raw files get blanks around the text, and an empty text between two
                // pads becomes a line of blanks. diff gets the trimmed copies, as it would count
                // the added blanks as changes.
                raw[f] += std::string(pads[random() % 4]) + text + pads[random() % 4] + "\n";
                trimmed[f] += text + "\n";
            }
        }
        writeFile(scratch / "raw1.txt", raw[0]);
        writeFile(scratch / "raw2.txt", raw[1]);
        writeFile(scratch / "trim1.txt", trimmed[0]);
        writeFile(scratch / "trim2.txt", trimmed[1]);
        const std::string result = (scratch / "compare.$$$").string();
        ASSERT_EQ(compare((scratch / "raw1.txt").string(), (scratch / "raw2.txt").string(), result, {}).outcome,
                  CompareOutcome::Done);
        const std::string ours = readFile(result);
        const std::string theirs = runDiffMinimal(scratch / "trim1.txt", scratch / "trim2.txt");
        // Only the counts are compared, because two minimal scripts may choose different lines.
        // With 5 and 4 lines and 3 in common, both tools must show 2 deletes and 1 insert. None of
        // the texts begins with "<" or ">", and diff's own "---" and position lines do not either.
        ASSERT_EQ(countPrefixed(ours, "D <! "), countPrefixed(theirs, "<")) << "round " << round << "\n" << theirs;
        ASSERT_EQ(countPrefixed(ours, "I !> "), countPrefixed(theirs, ">")) << "round " << round << "\n" << theirs;
    }
}

} // namespace
} // namespace qvx
