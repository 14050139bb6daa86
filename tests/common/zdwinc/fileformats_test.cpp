// The output options: where they are read from, the older and forced keys, and the two words
// the engine is given.
#include "common/zdwinc.h"

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "projecttree.h"

namespace qvx {
namespace {

using test::crlf;

class FileFormatsTest : public test::ProjectTree {};

TEST_F(FileFormatsTest, ProjectFileWithAnErrorKeyWins)
{
    // The settings file has other values for error and list, so the results show that the project
    // file was the one used.
    writeSettings("[fileformats]\nerror=0\nlist=3\n");
    write("p.pjt", crlf("[fileformats]\nforcecoff=0\ndebug=3\nerror=1\nobject=2\nlist=1\n"
                        "scratch=1\nsta=0\ntre=0\nallerrors=0\nallwarnings=1\n"
                        "stayupne=8\nstayupoe=1\n"));
    LoadFileFormatOptions(path("p.pjt"));
    const FileFormatOptions &options = FileFormats();
    EXPECT_EQ(options.debug, DebugFormat::ExpandedCod);
    EXPECT_EQ(DebugFileFormat(), 3);
    EXPECT_EQ(options.error, ErrorFormat::Standard);
    EXPECT_EQ(options.object, ObjectFormat::Binary);
    EXPECT_EQ(options.list, ListFormat::WithOpcodes);
    EXPECT_TRUE(options.scratch);
    EXPECT_FALSE(options.statistics);
    EXPECT_FALSE(options.callTree);
    EXPECT_FALSE(options.allErrors);
    EXPECT_TRUE(options.allWarnings);
    EXPECT_EQ(options.stayUpNoErrors, 8);
    EXPECT_EQ(options.stayUpOnError, 1);
    EXPECT_FALSE(options.forceCoff);
}

TEST_F(FileFormatsTest, WithoutAnErrorKeyTheSettingsFileGivesTheDefaults)
{
    // The error key decides for the whole section: without it the project's list=2 and debug=3 are
    // ignored too, and the 3 and 1 from here are used.
    writeSettings("[fileformats]\nforcecoff=0\ndebug=1\nerror=0\nlist=3\n");
    write("p.pjt", "[fileformats]\nlist=2\ndebug=3\n");
    LoadFileFormatOptions(path("p.pjt"));
    EXPECT_EQ(FileFormats().error, ErrorFormat::Original);
    EXPECT_EQ(FileFormats().list, ListFormat::Symbolic);
    EXPECT_EQ(FileFormats().debug, DebugFormat::StandardCod);

    LoadFileFormatOptions(path("missing.pjt"));
    EXPECT_EQ(FileFormats().list, ListFormat::Symbolic);
}

TEST_F(FileFormatsTest, NoFileAtAllGivesTheBuiltInDefaults)
{
    // FileFormats gives the shared options themselves, so the load must replace the value set here
    // for the comparison below to hold.
    FileFormats().list = ListFormat::Symbolic;
    LoadFileFormatOptions("");
    EXPECT_EQ(FileFormats(), FileFormatOptions{});
    // The word for index 3 with on-error 0; the next one is that of MultiLines with both boxes on.
    EXPECT_EQ(GetStayUpWord(), 0x3A0);
    EXPECT_EQ(GetErrorFileWord(), 0xC000);
}

TEST_F(FileFormatsTest, ForceCoffOverridesDebugAndMeansCodInSxMode)
{
    struct Row {
        const char *text;
        bool sx;
        DebugFormat expected;
    };
    // An absent forcecoff counts as 1, so debug=0 still gives Coff, or StandardCod in SX mode.
    // With forcecoff=0 the debug key counts, and if that is absent too the result is Coff.
    const Row rows[] = {
        {"[fileformats]\nerror=2\ndebug=0\n", false, DebugFormat::Coff},
        {"[fileformats]\nerror=2\ndebug=0\n", true, DebugFormat::StandardCod},
        {"[fileformats]\nerror=2\nforcecoff=1\ndebug=3\n", false, DebugFormat::Coff},
        {"[fileformats]\nerror=2\nforcecoff=0\ndebug=0\n", true, DebugFormat::None},
        {"[fileformats]\nerror=2\nforcecoff=0\n", false, DebugFormat::Coff},
    };
    for (const Row &row : rows) {
        write("p.pjt", row.text);
        // Set before the load, which picks the debug format by this mode; the mode outlives a
        // load, so each row sets its own.
        SetSxCompilerSelected(row.sx);
        LoadFileFormatOptions(path("p.pjt"));
        EXPECT_EQ(FileFormats().debug, row.expected) << row.text << " sx " << row.sx;
    }
}

TEST_F(FileFormatsTest, StayUpIndexesAndTheOlderBoolean)
{
    struct Row {
        const char *text;
        int noErrors;
        int onError;
    };
    // A stayupne that is not negative wins, and only then does stayupoe count. Otherwise stayup
    // decides: 1 gives 8, and 0 or no key gives 3, with on-error 0 in both cases.
    const Row rows[] = {
        {"stayup=1\nstayupoe=1\n", 8, 0},
        {"stayup=0\n", 3, 0},
        {"", 3, 0},
        {"stayup=1\nstayupne=2\n", 2, 0},
        {"stayupne=4\nstayupoe=1\n", 4, 1},
        {"stayupne=-1\nstayupoe=1\nstayup=1\n", 8, 0},
    };
    for (const Row &row : rows) {
        // Without the error key the project file's section would not be used at all.
        write("p.pjt", crlf(std::string("[fileformats]\nerror=2\n") + row.text));
        LoadFileFormatOptions(path("p.pjt"));
        EXPECT_EQ(FileFormats().stayUpNoErrors, row.noErrors) << row.text;
        EXPECT_EQ(FileFormats().stayUpOnError, row.onError) << row.text;
    }
}

TEST(StayUpWord, ByTheTwoIndexes)
{
    struct Row {
        int noErrors;
        int onError;
        std::uint16_t word;
    };
    // Indexes 1 to 5 go into the upper byte as they are, 6 as 0A and 7 as 0F, with A0 below; 8
    // gives 080. On-error 1 adds 40, so 4 with 1 is 4A0+40 = 4E0. Indexes 9 and -3 count as 0, and
    // an on-error of 2 adds nothing.
    const Row rows[] = {
        {0, 0, 0x000}, {1, 0, 0x1A0}, {3, 0, 0x3A0}, {5, 0, 0x5A0}, {6, 0, 0xAA0},
        {7, 0, 0xFA0}, {8, 0, 0x080}, {4, 1, 0x4E0}, {8, 1, 0x0C0}, {0, 1, 0x040},
        {9, 0, 0x000}, {-3, 1, 0x040}, {2, 2, 0x2A0},
    };
    for (const Row &row : rows) {
        FileFormatOptions options;
        options.stayUpNoErrors = row.noErrors;
        options.stayUpOnError = row.onError;
        EXPECT_EQ(GetStayUpWord(options), row.word) << row.noErrors << "/" << row.onError;
    }
}

TEST(ErrorFileWord, FormatsZeroAndOneAsTheyAreMultiLinesByTheShowBoxes)
{
    struct Row {
        ErrorFormat format;
        bool allErrors;
        bool allWarnings;
        std::uint16_t word;
    };
    // For MultiLines the errors box gives 8000 and the warnings box 4000, together C000; with both
    // off the word is 0, the same as for Original. The first two formats ignore the boxes.
    const Row rows[] = {
        {ErrorFormat::Original, true, true, 0},
        {ErrorFormat::Standard, true, true, 1},
        {ErrorFormat::MultiLines, true, true, 0xC000},
        {ErrorFormat::MultiLines, false, true, 0x4000},
        {ErrorFormat::MultiLines, true, false, 0x8000},
        {ErrorFormat::MultiLines, false, false, 0},
    };
    for (const Row &row : rows) {
        FileFormatOptions options;
        options.error = row.format;
        options.allErrors = row.allErrors;
        options.allWarnings = row.allWarnings;
        EXPECT_EQ(GetErrorFileWord(options), row.word) << static_cast<int>(row.format);
    }
}

} // namespace
} // namespace qvx
