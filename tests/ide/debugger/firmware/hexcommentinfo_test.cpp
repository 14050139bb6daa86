// The comment layout and directives of HEX files: header, key block and the rest, device
// lines, burn-time settings with the boxes that refuse them, and the hexadecimal value rule.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ide/debugger/firmware/hexcommentinfo.h"
#include "testing/coff/demo.h"
#include "tests/ide/debugger/support/firmwarefiles.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "ui/messagequery.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;

struct HexValue {
    const char *text;
    std::int32_t value;
};
// Blanks are dropped and anything before a lower-case x is ignored, so ab0x10 gives 16. An
// upper-case X is no prefix but a bad digit. Bad digits and values over 32 bits give -1, and so
// does FFFFFFFF, which is valid but has the same bits; a caller cannot tell the two apart. No
// digits at all give 0.
const HexValue kHexValues[] = {
    {"0x1F", 31},     {"1f", 31},          {"0X1F", -1},        {"0x", 0},
    {"", 0},          {" 0x 2a ", 42},     {"0x0g", -1},        {"ab0x10", 16},
    {"FFFFFFFF", -1}, {"7FFFFFFF", 0x7FFFFFFF}, {"0x123456789", -1}, {"100000000", -1},
};

TEST(ParseHexValue, ReadsTheDigitsAfterTheFirstLowerCaseX)
{
    for (const HexValue &row : kHexValues)
        EXPECT_EQ(ParseHexValue(row.text), row.value) << '"' << row.text << '"';
}

// "{dir}" in a row's texts stands for the folder of the HEX file, with its trailing '/'.
struct HexCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores. A row sets just the fields it cares about; a field left out is still compared,
    // against its default.
    const char *name;
    std::string text;
    bool loads = true;
    // The last device line wins, without its closing semicolon: PIC16F877A followed by
    // dsPIC30F4011; gives dsPIC30F4011. Device lines do not go into the directive lists.
    std::string deviceLine{};
    // The header lines up to the separator, joined by carriage returns. Inner semicolons go and
    // blanks are trimmed only at the ends of the whole text, so the second line of firstpart\r
    // second keeps its leading blank. A file that begins with a data record has no comment text.
    std::string commentText{};
    // The lines of the key block with blanks and tabs removed, so that FIRMWARE_MAJOR = 0x02
    // becomes FIRMWARE_MAJOR=0x02. Without a separator or an empty line before them, keys count as
    // header text and this stays empty.
    std::vector<std::string> keyLines{};
    // Header lines nearly as written: leading blanks, inner semicolons and the separator line
    // itself stay, trailing blanks go.
    std::vector<std::string> headerDirectives{};
    // Comment lines after the header, with blanks kept at both ends. Key lines turn up here as
    // written as well as in keyLines.
    std::vector<std::string> otherDirectives{};
    // A LINKHEX line goes only here and not into the other directives.
    std::vector<std::string> linkHexFiles{};
    // All the text after BURNTIME=, even a tail that is ignored. It stays empty when the directive
    // is refused, and the test derives the expected BurnValid from that.
    std::string burnTimeText{};
    // Either the value after NEXT= as text, or the path of the next or list file, taken beside the
    // HEX file when the name is relative.
    std::string burnSource{};
    std::string burnPrompt{};
    // Quotes are removed, backslashes become slashes and a relative name is put beside the HEX
    // file.
    std::string burnLog{};
    std::string message{}; // the ICD box's text; empty: no box
};

// The header ends at a separator line, an empty line or a data record, and an empty line ends the
// key block too. A refused burn-time line stops the load at once: a.hex, read before it, stays in
// the list while b.hex after it is not reached, and the device line and comment text remain empty.
// Bad values, missing files and empty prompts or logs bring up a box; a malformed directive, such
// as a range without a comma, fails without one.
const HexCase kHexCases[] = {
    {.name = "DataRecordsFirst",
     .text = ":020000000000FE\n:00000001FF\n;LINKHEX=other.hex\n;PIC18F452\n; note \n",
     .deviceLine = "PIC18F452",
     .otherDirectives = {" note "},
     .linkHexFiles = {"other.hex"}},
    {.name = "FirmwareWithoutSeparator",
     .text = ";QVX firmware\n;FIRMWARE_MAJOR=0x02\n:00000001FF\n",
     .commentText = "QVX firmware\rFIRMWARE_MAJOR=0x02",
     .headerDirectives = {"QVX firmware", "FIRMWARE_MAJOR=0x02"}},
    {.name = "FirmwareKeysAfterSeparator",
     .text = ";QVX firmware\n;  $  \n; FIRMWARE_MAJOR = 0x02\n;FIRMWARE_TYPES=0x60,\t0x61\n"
             ":00000001FF\n",
     .commentText = "QVX firmware",
     .keyLines = {"FIRMWARE_MAJOR=0x02", "FIRMWARE_TYPES=0x60,0x61"},
     .headerDirectives = {"QVX firmware", "  $"},
     .otherDirectives = {" FIRMWARE_MAJOR = 0x02", "FIRMWARE_TYPES=0x60,\t0x61"}},
    {.name = "CarriageReturnLineEnds",
     .text = ";QVX\r;$\r;FIRMWARE_MINOR=0x10\r:00000001FF\r",
     .commentText = "QVX",
     .keyLines = {"FIRMWARE_MINOR=0x10"},
     .headerDirectives = {"QVX", "$"},
     .otherDirectives = {"FIRMWARE_MINOR=0x10"}},
    {.name = "EmptyLinesEndHeaderAndKeys",
     .text = ";first\n\n;KEY=1\n\n;later\n",
     .commentText = "first",
     .keyLines = {"KEY=1"},
     .headerDirectives = {"first"},
     .otherDirectives = {"KEY=1", "later"}},
    {.name = "LaterDsPicReplacesPic",
     .text = ";PIC16F877A\n;dsPIC30F4011;\n:00000001FF\n",
     .deviceLine = "dsPIC30F4011",
     .commentText = "PIC16F877A\rdsPIC30F4011"},
    {.name = "InnerSemicolonRemovedBlanksTrimmedAtTheEnds",
     .text = ";  first;part \n; second\n:00000001FF\n",
     .commentText = "firstpart\r second",
     .headerDirectives = {"  first;part", " second"}},
    {.name = "BurnTimeLastTokenWhole",
     .text = ";BURNTIME=10,1F BINARY NEXT=0x05\n:00000001FF\n",
     .commentText = "BURNTIME=10,1F BINARY NEXT=0x05",
     .burnTimeText = "10,1F BINARY NEXT=0x05",
     .burnSource = "0x05"},
    {.name = "BurnTimeQuotedPromptAndLog",
     .text = ":00000001FF\n:00000001FF\n;burntime=0,3 string EEPROM next=1 PROMPT=\"Serial number\" "
             "LOG=\"logs\\serials.txt\" ignored\n",
     .burnTimeText = "0,3 string EEPROM next=1 PROMPT=\"Serial number\" "
                     "LOG=\"logs\\serials.txt\" ignored",
     .burnSource = "1",
     .burnPrompt = "Serial number",
     .burnLog = "{dir}logs/serials.txt"},
    {.name = "BurnTimeNextFileBesideTheHexFile",
     .text = ";BURNTIME=0,F STRING LISTFILE=\"present.txt\"\n",
     .commentText = "BURNTIME=0,F STRING LISTFILE=\"present.txt\"",
     .burnTimeText = "0,F STRING LISTFILE=\"present.txt\"",
     .burnSource = "{dir}present.txt"},
    {.name = "BurnTimeMissingNextFile",
     .text = ";BURNTIME=0,F STRING NEXTFILE=serials.txt\n",
     .loads = false,
     .message = "The file specified does not exist {dir}serials.txt"},
    {.name = "InvalidBurnTimeAfterOtherDirectives",
     .text = ";PIC16F877A\n;LINKHEX=a.hex\n;BURNTIME=0,F BINARY NEXT=0xZZ\n;LINKHEX=b.hex\n",
     .loads = false,
     .linkHexFiles = {"a.hex"},
     .message = "The value specified is not valid 0xZZ"},
    {.name = "BurnTimeEmptyPrompt",
     .text = ";x\n;$\n;BURNTIME=0,F BINARY NEXT=0 PROMPT=\"\"\n",
     .loads = false,
     .headerDirectives = {"x", "$"},
     .message = "The prompt text is not specified "},
    {.name = "BurnTimeEmptyLog",
     .text = ";BURNTIME=0,F BINARY NEXT=0 LOG=\n",
     .loads = false,
     .message = "The log file is not specified "},
    {.name = "BurnTimeRangeWithoutComma", .text = ";BURNTIME=0F BINARY NEXT=1\n", .loads = false},
    {.name = "BurnTimeUnknownFormat", .text = ";BURNTIME=0,F HEX NEXT=1\n", .loads = false},
    {.name = "BurnTimeWithoutValueSource",
     .text = ";BURNTIME=0,F BINARY EEPROM PROMPT=x\n",
     .loads = false},
    {.name = "BurnTimeKeywordAlone", .text = ";BURNTIME\n", .loads = false},
};

// GoogleTest finds this by argument type and prints the row's name in messages instead of its raw
// bytes.
void PrintTo(const HexCase &row, std::ostream *out)
{
    *out << row.name;
}

std::string expand(std::string text, const std::string &dir)
{
    // Replaces each occurrence. The search starts again from the front every time, so dir must not
    // contain the placeholder itself.
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

// The boxes go to ShowMessageQuery, answered by a script.
class HexCommentFiles : public test::ScratchTest {
protected:
    // The query is a setting outside the fixture, so the destructor takes it away again and later
    // tests do not inherit it.
    HexCommentFiles() { SetHexCommentQuery(ShowMessageQuery); }
    ~HexCommentFiles() override { SetHexCommentQuery({}); }

    // Reports a mismatch as a non-fatal failure, so the checks after it still run.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
};

// Adds the table rows as parameters; the tests with files of their own use HexCommentFiles
// directly.
class HexComments : public HexCommentFiles, public ::testing::WithParamInterface<HexCase> {};

TEST_P(HexComments, ReadAsLaidOut)
{
    const HexCase &row = GetParam();
    const std::string dir = scratch.dir();
    // Exists for all rows, so the LISTFILE row finds its file, while serials.txt is never written
    // and brings up the box for a missing file.
    test::writeFile(scratch / "present.txt", "1\n");
    const std::string file = dir + "image.hex";
    test::writeFile(file, row.text);
    // The box shows the full path, which is known only now that the scratch folder exists.
    if (!row.message.empty())
        answers.expectQuestion(expand(row.message, dir), MessageButton::Ok);
    const ScopedDialogs installed(answers);

    THexCommentInfo info;
    EXPECT_EQ(info.LoadHexComments(file), row.loads);
    EXPECT_EQ(info.GetDeviceLine(), row.deviceLine);
    EXPECT_EQ(info.GetCommentText(), row.commentText);
    EXPECT_EQ(info.KeyLines, row.keyLines);
    EXPECT_EQ(info.HeaderDirectives, row.headerDirectives);
    EXPECT_EQ(info.OtherDirectives, row.otherDirectives);
    EXPECT_EQ(info.LinkHexFiles, row.linkHexFiles);
    EXPECT_EQ(info.BurnTimeText, row.burnTimeText);
    EXPECT_EQ(info.BurnValid, !row.burnTimeText.empty());
    EXPECT_EQ(info.BurnSource, expand(row.burnSource, dir));
    EXPECT_EQ(info.BurnPrompt, row.burnPrompt);
    EXPECT_EQ(info.BurnLog, expand(row.burnLog, dir));
    answers.verify();
    // Whatever the message, a box must carry the ICD caption and a lone OK button.
    for (const ShownPrompt &box : answers.shown()) {
        EXPECT_EQ(box.caption, "ICD");
        EXPECT_EQ(box.buttons, MessageButtons(MessageButton::Ok));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HexComments, ::testing::ValuesIn(kHexCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(HexCommentFiles, BurnTimeFieldsOfAValidDirective)
{
    const std::string file = scratch.dir() + "burn.hex";
    // A stored name's '\' is a '/'; an absolute name is not taken beside the HEX file.
    test::writeFile(file, ";BURNTIME=1A0,1AF binary eeprom nextfile=\\data\\serials.txt\n");
    THexCommentInfo info;
    answers.expectQuestion("The file specified does not exist /data/serials.txt",
                           MessageButton::Ok);
    const ScopedDialogs installed(answers);
    EXPECT_FALSE(info.LoadHexComments(file));

    // The same object loads again after the refusal, so the failed attempt must leave nothing that
    // spoils the second one.
    test::writeFile(file, ";BURNTIME=1A0,1AF binary eeprom nextfile=" + scratch.dir() +
                              "list.txt\n");
    // An empty file will do: loading checks that the list exists, not what it holds.
    test::writeFile(scratch / "list.txt", "");
    ASSERT_TRUE(info.LoadHexComments(file));
    // The range is hexadecimal without a prefix: 1A0 is 416 and 1AF is 431.
    EXPECT_EQ(info.BurnStart, 0x1A0);
    EXPECT_EQ(info.BurnEnd, 0x1AF);
    EXPECT_TRUE(info.BurnBinary);
    EXPECT_TRUE(info.BurnEeprom);
    EXPECT_EQ(info.BurnSourceKind, 1);
    EXPECT_EQ(info.BurnSource, scratch.dir() + "list.txt");
    EXPECT_EQ(info.FileName, file);

    // Clearing resets the range and the text along with the valid flag.
    info.ClearBurnInfo();
    EXPECT_FALSE(info.BurnValid);
    EXPECT_EQ(info.BurnStart, 0);
    EXPECT_TRUE(info.BurnTimeText.empty());
}

TEST_F(HexCommentFiles, KeysAreLookedUpWithoutRegardToCase)
{
    const std::string file = scratch.dir() + "qvxicd40.hex";
    test::writeFile(file, test::firmwareHex("QVX ICDV-40", {"0x02", "0x10", "0x60,0x61", "0x03"}));
    THexCommentInfo info;
    ASSERT_TRUE(info.LoadHexComments(file));
    EXPECT_EQ(info.KeyValue("firmware_major"), "0x02");
    EXPECT_EQ(info.KeyValue("FIRMWARE_MINOR"), "0x10");
    EXPECT_EQ(info.KeyValue("Firmware_Types"), "0x60,0x61");
    EXPECT_EQ(info.KeyValue("TARGET_TYPES"), "0x03");
    // The whole key must match; the beginning of FIRMWARE_MAJOR is not enough.
    EXPECT_EQ(info.KeyValue("FIRMWARE"), "");
    EXPECT_EQ(info.GetCommentText(), "QVX ICDV-40");
}

TEST_F(HexCommentFiles, TheCompilersHexFileNamesItsPart)
{
    test::demo::writeDemoFiles(scratch.path());
    THexCommentInfo info;
    ASSERT_TRUE(info.LoadHexComments(scratch.dir() + test::demo::kHexName));
    EXPECT_EQ(info.GetDeviceLine(), "PIC16F877A");
    // A device line in the header is part of the comment text too.
    EXPECT_EQ(info.GetCommentText(), "PIC16F877A");
    EXPECT_TRUE(info.KeyLines.empty());
}

TEST_F(HexCommentFiles, ASecondLoadStartsFromClearedListsAndAFileNotReadKeepsThem)
{
    const std::string first = scratch.dir() + "first.hex";
    const std::string second = scratch.dir() + "second.hex";
    // Fills the device line, the key block, the linked files and the other directives, so that
    // leftovers in any of them would show after the second load.
    test::writeFile(first, ";PIC16F877A\n;$\n;A=1\n:00000001FF\n;LINKHEX=x.hex\n;note\n");
    test::writeFile(second, ":00000001FF\n");
    THexCommentInfo info;
    ASSERT_TRUE(info.LoadHexComments(first));
    EXPECT_THAT(info.KeyLines, ElementsAre("A=1"));

    // A file that cannot be read fails before anything is cleared, so the name and lists of the
    // first load survive.
    EXPECT_FALSE(info.LoadHexComments(scratch.dir() + "missing.hex"));
    EXPECT_FALSE(info.LoadHexComments(scratch.dir())) << "a folder";
    EXPECT_EQ(info.FileName, first);
    EXPECT_THAT(info.LinkHexFiles, ElementsAre("x.hex"));

    // This file can be read but has no comments, so every list must come out empty.
    ASSERT_TRUE(info.LoadHexComments(second));
    EXPECT_EQ(info.GetDeviceLine(), "");
    EXPECT_TRUE(info.KeyLines.empty());
    EXPECT_TRUE(info.LinkHexFiles.empty());
    EXPECT_TRUE(info.OtherDirectives.empty());
}

} // namespace
} // namespace qvx
