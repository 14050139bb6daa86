// qvxc's option parser: arguments, option files and typed text against the settings they give.
#include "cli/core/commandline.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Runs the option parser on argument lists, option files and typed text, and compares the settings
// it leaves behind. Fatal errors and help requests go to a host that only records them, so a test
// can check their text, number and order without a window. Most option forms are rows of two
// tables: one expects a setting and no error, the other exactly one error and an ended run. The
// tests after them cover what needs files on disk or several steps. The last test maps a status
// word to a process exit code.
class RecordingHost final : public CommandLineHost {
public:
    void showFatalError(std::string_view text) override { fatal.emplace_back(text); }
    void showCommandLineHelp() override { ++helpShown; }

    std::vector<std::string> fatal;
    int helpShown = 0;
};

// Fixture whose install folder is the scratch folder, so a test that wants default options writes
// qvxc.ini there before it calls parse.
class CommandLine : public test::ScratchTest {
protected:
    // Parses arguments with an install folder that holds qvxc.ini only when one was written.
    const CommandLineSettings &parse(const std::vector<std::string> &arguments)
    {
        // The result is a reference to the fixture's one settings object, so a second parse
        // changes what an earlier reference shows. The host is not reset between calls and its
        // records add up.
        parser.SetDefaultsAndParse(scratch.dir(), arguments);
        return settings;
    }
    std::string writeFile(const std::string &name, const std::string &bytes)
    {
        test::writeFile(scratch / name, bytes);
        return (scratch / name).string();
    }

    CommandLineSettings settings;
    RecordingHost host;
    // Declared after settings and host because it is built from them; members are initialised in
    // declaration order and destroyed in reverse.
    CommandLineParser parser{settings, host};
};

TEST_F(CommandLine, DefaultsWithoutArguments)
{
    const CommandLineSettings &s = parse({});
    EXPECT_EQ(s.sourceFile, "NONAME.C");
    // The default name does not count as a named source, which is why a first file argument is no
    // duplicate.
    EXPECT_FALSE(s.sourceFileNamed());
    EXPECT_EQ(s.compilerId, "ZKE");
    EXPECT_EQ(s.debugFormat, 3);
    EXPECT_EQ(s.errorFileWord, 1);
    EXPECT_EQ(s.objectFormat, 0);
    EXPECT_EQ(s.listFormat, 0);
    EXPECT_EQ(s.level, 9);
    EXPECT_EQ(s.outputKind, "HEX");
    EXPECT_EQ(s.listExtension, "LST");
    EXPECT_EQ(s.OptionBits, 0);
    EXPECT_EQ(s.StayUp, 0);
    EXPECT_FALSE(s.ended);
    EXPECT_TRUE(host.fatal.empty());
}

// One row: arguments, and the field they leave as printed text.
struct Row {
    const char *name;
    std::vector<std::string> arguments;
    // Turns the one setting a row is about into text, so rows on numbers, strings and flags can
    // share one table and one comparison.
    std::string (*field)(const CommandLineSettings &);
    std::string expected;
};

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}
std::string compiler(const CommandLineSettings &s) { return s.compilerId; }
// +EA gives 0xC000. From there -E clears 0x8000 and leaves 0x4000, while -EW clears 0x4000 and
// leaves 0x8000. The plus forms +EO, +EA and a bare +E replace the whole word, whereas +EW adds
// its bit.
std::string errorWord(const CommandLineSettings &s) { return hex(s.errorFileWord); }
// The high byte holds the seconds and the low byte the flags: +P5 gives 0x0520. After +PN, +P3
// gives 0x03A0, because the number sets the high byte and 0x20 but keeps the 0x80 already there. A
// bare +P gives 0x00C0, and -P takes both of those bits away again.
std::string stayUp(const CommandLineSettings &s) { return hex(s.StayUp); }
std::string bits(const CommandLineSettings &s) { return hex(s.OptionBits); }
std::string debug(const CommandLineSettings &s) { return std::to_string(s.debugFormat); }
// Format and extension are checked together because one option sets both: +OWHXX gives format 1
// and "HXX". The extension is cut to three characters, so +LYLSTX gives "LST". -O and -L set the
// format to 255 and leave the extension alone.
std::string formats(const CommandLineSettings &s)
{
    return std::to_string(s.objectFormat) + " " + s.outputKind + " " + std::to_string(s.listFormat) +
           " " + s.listExtension;
}
std::string level(const CommandLineSettings &s) { return std::to_string(s.level); }
// I= replaces the path and I+= appends after a semicolon, with backslashes turned into slashes.
// Quotes around a path stay part of the value.
std::string include(const CommandLineSettings &s) { return s.includePath; }
// Each definition ends with a tab, the last one included. The plus forms are converted to upper
// case, while a plain # keeps the case as typed.
std::string defines(const CommandLineSettings &s) { return s.defines; }
// A leading slash may start an option or an absolute path. The rows expect "/tmp" to be a source
// because that folder exists, and "/T" to be an option because nothing has that name, so they
// depend on the machine's root folder.
std::string source(const CommandLineSettings &s) { return s.sourceFile; }
// EXPORT= and LINK= put their text behind an "E" or "L" in the same field. The 150 characters of
// one row show that the text is not cut.
std::string kind(const CommandLineSettings &s) { return s.outputKind; }
std::string modes(const CommandLineSettings &s)
{
    // The letters come in a fixed order whatever the order of the arguments, so an expected text
    // must follow this one: V, X, Q, S, C.
    return std::string(s.aboutMode ? "V" : "") + (s.openFileMode ? "X" : "") +
           (s.chipListMode ? "Q" : "") + (s.setupMode ? "S" : "") + (s.exitWithErrors ? "C" : "");
}

// Arguments within a row are applied from left to right, so a later one can replace, extend or
// clear what an earlier one set. In the option bits row, +T, +A, +Z, +ICD and +ST set five bits,
// -A takes one back and 0x00C9 remains. Row names become test names, so they must be unique and
// hold only letters, digits or underscores.
const Row kRows[] = {
    {"PlusFamilyLetter", {"+FH", "file.c"}, compiler, "ZKI"},
    {"SlashLowerCaseSameAsPlus", {"/fh", "file.c"}, compiler, "ZKI"},
    {"EveryFamilyLetter", {"+FB"}, compiler, "ZKA"},
    {"FamilyD", {"+FD"}, compiler, "ZKO"},
    {"FamilyG", {"+FG"}, compiler, "ZKS"},
    {"FamilyS", {"+FS"}, compiler, "ZKR"},
    {"FamilyU", {"+FU"}, compiler, "ZKY"},
    {"UnknownFamilyLeavesNoCompiler", {"+FX"}, compiler, ""},
    {"FAloneLeavesNoCompiler", {"+F"}, compiler, ""},
    {"AllErrorsReplacesTheWord", {"+EO", "+EA"}, errorWord, "0xC000"},
    {"LetterFormReplacesTheWord", {"+EA", "+EO"}, errorWord, "0x0001"},
    {"WarningsAddABit", {"+ES", "+EW"}, errorWord, "0x4000"},
    {"EAloneIsOne", {"+ES", "+E"}, errorWord, "0x0001"},
    {"MinusEClearsAllErrors", {"+EA", "-E"}, errorWord, "0x4000"},
    {"MinusEWClearsWarnings", {"+EA", "-EW"}, errorWord, "0x8000"},
    {"PauseSeconds", {"+P5"}, stayUp, "0x0520"},
    {"PauseAlone", {"+P"}, stayUp, "0x00C0"},
    {"PauseKeepsLowByte", {"+PN", "+P3"}, stayUp, "0x03A0"},
    {"PauseOnErrors", {"+PE"}, stayUp, "0x0040"},
    {"MinusPClearsKeepBits", {"+P", "-P"}, stayUp, "0x0000"},
    {"OptionBitsOnAndOff", {"+T", "+A", "+Z", "+ICD", "+ST", "-A"}, bits, "0x00C9"},
    {"MinusJAndMSetBitsPlusClears", {"-J", "-M", "+J"}, bits, "0x0020"},
    {"ExportSetsUnitBit", {"+EXPORT"}, bits, "0x0004"},
    {"DebugLetter", {"+DF"}, debug, "4"},
    {"DebugAloneKeepsDefault", {"+DS", "+D"}, debug, "3"},
    {"MinusDIsZero", {"-D"}, debug, "0"},
    {"ObjectAndListWithExtensions", {"+OWHXX", "+LYLSTX"}, formats, "1 HXX 3 LST"},
    {"ObjectAndListOff", {"-O", "-L"}, formats, "255 HEX 255 LST"},
    {"LevelNumber", {"+Y=12"}, level, "12"},
    {"LevelTakesTwoDigits", {"+Y=123"}, level, "12"},
    {"LevelDigit", {"+Y5"}, level, "5"},
    {"LevelAloneUnchanged", {"+Y"}, level, "9"},
    {"IncludeSetAndAppended", {"I=/a", "i+=/b", "I+=c\\d"}, include, "/a;/b;c/d"},
    {"IncludeQuotedWithBlankStaysOneToken", {"I=\"/my dir\""}, include, "\"/my dir\""},
    {"DefinesPlusUpperHashKeepsCase", {"+#a=1", "+Gb=2", "#c=x"}, defines, "A=1\tB=2\tc=x\t"},
    {"HashWithoutEqualsIsAFile", {"#file"}, source, "#file"},
    {"SourceBackslashesBecomeSlashes", {"dir\\main.c"}, source, "dir/main.c"},
    {"AbsolutePathIsTheSource", {"+FH", "/home/user/main.c"}, source, "/home/user/main.c"},
    {"AbsolutePathMayHoldAnEqualsSign", {"/home/user/a=b.c"}, source, "/home/user/a=b.c"},
    {"ExistingTopFolderIsTheSource", {"/tmp"}, source, "/tmp"},
    {"SlashOptionThatNamesNothingStaysAnOption", {"/T", "main.c"}, bits, "0x0001"},
    {"BuildSetsBuildC", {"file.c", "BUILD=proj.pjt"}, source, "build.c"},
    {"ExportTextWhole", {"EXPORT=" + std::string(150, 'x')}, kind, "E" + std::string(150, 'x')},
    {"LinkTextWholeWithoutTrailingQuote", {"LINK=out.hex=a.o,b.o\""}, kind, "Lout.hex=a.o,b.o"},
    {"LinkNamesTheSource", {"LINK=out.hex=a.o,b.o"}, source, "out"},
    {"Modes", {"+V", "+X", "+Q", "+SETUP", "+CC"}, modes, "VXQSC"},
    {"MinusQuestionShowsChipList", {"-?"}, modes, "Q"},
    {"UnlistedMinusIgnored", {"-X", "-K"}, modes, ""},
};

class CommandLineRows : public CommandLine, public ::testing::WithParamInterface<Row> {};

TEST_P(CommandLineRows, GiveTheSetting)
{
    const CommandLineSettings &s = parse(GetParam().arguments);
    EXPECT_EQ(GetParam().field(s), GetParam().expected);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.fatal.empty()) << host.fatal.front();
    EXPECT_FALSE(s.ended);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

struct FatalRow {
    const char *name;
    std::vector<std::string> arguments;
    const char *expected;
};

// Messages show an option in upper case, whatever was typed (+ice becomes "+ICE"), but file names
// as given. BUILD= counts as naming a source, so a file after it is a duplicate, while BUILD=
// after a file simply replaces the name.
const FatalRow kFatalRows[] = {
    {"UnknownPlusLetter", {"+K"}, "Invalid option: +K"},
    {"CWithoutSecondC", {"+CX"}, "Invalid option: +CX"},
    {"BadDebugLetter", {"+DQ"}, "Invalid option: +DQ"},
    {"BadErrorLetter", {"+EQ"}, "Invalid option: +EQ"},
    {"BadListLetter", {"+LQ"}, "Invalid option: +LQ"},
    {"BadObjectLetter", {"+OQ"}, "Invalid option: +OQ"},
    {"IOtherThanIcd", {"+ice"}, "Unknown option: +ICE"},
    {"PauseLetter", {"+PX"}, "Invalid pause setting."},
    {"PauseNotANumber", {"+P1X"}, "Invalid pause number"},
    {"LevelNotANumber", {"+Y=ab"}, "Invalid option: +Y=AB"},
    {"UnknownAssignment", {"X=1"}, "Invalid option: X=1"},
    {"SecondSourceFile", {"a.c", "b.c"}, "Duplicate filename on command line. \"a.c\" and \"b.c\""},
    {"FileAfterBuild", {"BUILD=proj.pjt", "file.c"},
     "Duplicate filename on command line. \"build.c\" and \"file.c\""},
    {"MissingOptionFile", {"@/no/such/file"}, "File not found: /no/such/file"},
    {"OptionFileThatIsADevice", {"@/dev/zero"}, "/dev/zero: not a regular file"},
    {"AbsolutePathAfterASource", {"a.c", "/home/user/b.c"},
     "Duplicate filename on command line. \"a.c\" and \"/home/user/b.c\""},
};

class CommandLineFatal : public CommandLine, public ::testing::WithParamInterface<FatalRow> {};

TEST_P(CommandLineFatal, ShowsTheTextAndEndsTheRun)
{
    const CommandLineSettings &s = parse(GetParam().arguments);
    // Must be an ASSERT: with no message recorded, front() on the next line would be undefined.
    ASSERT_EQ(host.fatal.size(), 1u);
    EXPECT_EQ(host.fatal.front(), GetParam().expected);
    EXPECT_TRUE(s.ended);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineFatal, ::testing::ValuesIn(kFatalRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CommandLine, ParsingGoesOnAfterAFatalErrorAndEachOneIsShown)
{
    const CommandLineSettings &s = parse({"+K", "+FH", "+ICE", "+T"});
    EXPECT_EQ(host.fatal, (std::vector<std::string>{"Invalid option: +K", "Unknown option: +ICE"}));
    // +FH and +T come after the first bad option and still take effect, but the run stays marked
    // as ended.
    EXPECT_EQ(s.compilerId, "ZKI");
    EXPECT_EQ(s.OptionBits, kOptionCallTree);
    EXPECT_TRUE(s.ended);
}

TEST_F(CommandLine, QuestionMarkOpensHelpAtOnce)
{
    parse({"+?"});
    EXPECT_EQ(host.helpShown, 1);
    // The minus form opens help as well as choosing the chip list. The count reaches 2 because the
    // host keeps its records over both calls.
    parse({"-?"});
    EXPECT_EQ(host.helpShown, 2);
}

TEST_F(CommandLine, OptionFileSeparatesAtBlanksLineBreaksAndTabs)
{
    // One option per line, CRLF and LF, a tab between two, no blank at any line end.
    const std::string file = writeFile("opts.txt", "+FM\r\n+T\n+A\t+Z\nmain.c");
    const CommandLineSettings &s = parse({"@" + file});
    EXPECT_TRUE(host.fatal.empty()) << host.fatal.front();
    EXPECT_EQ(s.compilerId, "ZKE");
    // If one of the separators were missed, two options would run together into one token and a
    // bit would be absent here.
    EXPECT_EQ(s.OptionBits, kOptionCallTree | kOptionStatistics | kOptionScratchFile);
    EXPECT_EQ(s.sourceFile, "main.c");
}

TEST_F(CommandLine, OptionFileKeepsQuotedBlanksAndNonAsciiBytes)
{
    // The closing quote is followed by a control byte, which must not end up in the name. The
    // bytes above 0x7F must stay, so they may not be mistaken for control characters where char is
    // signed.
    const std::string file = writeFile("opts.txt", "I=\"/my dir/inc\" \"/s\xC3\xBC\xC3\x9F/main.c\"\x01");
    const CommandLineSettings &s = parse({"@" + file});
    EXPECT_EQ(s.includePath, "\"/my dir/inc\"");
    EXPECT_EQ(s.sourceFile, "\"/s\xC3\xBC\xC3\x9F/main.c\"");
}

// A fifo without a writer would wait for ever, a huge file would be read whole.
TEST_F(CommandLine, OptionFileThatIsAFifoOrTooLargeIsAnErrorAtOnce)
{
    const std::string fifo = (scratch / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = writeFile("large.txt", std::string(kMaxOptionFileBytes + 1, ' '));
    // Blanks plus the two characters of +T make exactly the greatest allowed size, so this file
    // must still be read; the one above is a single byte too long.
    const std::string fits = writeFile("fits.txt", std::string(kMaxOptionFileBytes - 2, ' ') + "+T");
    const CommandLineSettings &s = parse({"@" + fifo, "@" + large, "@" + fits});
    EXPECT_EQ(host.fatal, (std::vector<std::string>{fifo + ": not a regular file",
                                                    large + ": larger than 1048576 bytes"}));
    EXPECT_EQ(s.OptionBits, kOptionCallTree);
}

// An @ inside an option file is not followed, so option files cannot nest or loop. The +FH of the
// inner file has no effect and the name is kept with its @.
TEST_F(CommandLine, OptionFileInsideAnOptionFileIsASourceName)
{
    const std::string inner = writeFile("inner.txt", "+FH");
    const std::string outer = writeFile("outer.txt", "@" + inner);
    const CommandLineSettings &s = parse({"@" + outer});
    EXPECT_EQ(s.compilerId, "ZKE");
    EXPECT_EQ(s.sourceFile, "@" + inner);
}

TEST_F(CommandLine, DefaultsFileIsReadFirstAndArgumentsOverrideIt)
{
    writeFile("qvxc.ini", "+FH +P5 +CC");
    // +FB replaces the compiler chosen by the defaults file, while the pause and +CC, which no
    // argument touches, keep the values from that file.
    const CommandLineSettings &s = parse({"+FB"});
    EXPECT_EQ(s.compilerId, "ZKA");
    EXPECT_EQ(s.StayUp, 0x0520);
    EXPECT_TRUE(s.exitWithErrors);
}

TEST_F(CommandLine, TypedTextIsTokenisedLikeAnOptionFile)
{
    // Sets the defaults first; the typed text is then applied on top of the existing settings.
    parse({});
    parser.ParseCommandText("+FH  \"my file.c\"");
    EXPECT_EQ(settings.compilerId, "ZKI");
    EXPECT_EQ(settings.sourceFile, "\"my file.c\"");
}

TEST(OptionTokens, EmptyAndBlankTextsGiveNoToken)
{
    EXPECT_TRUE(OptionTokens("").empty());
    EXPECT_TRUE(OptionTokens(" \r\n\t ").empty());
    EXPECT_EQ(OptionTokens("\"a\tb\"").front(), "\"ab\""); // a tab inside quotes is dropped
}

TEST(ExitCodeOfStatus, AFailedStatusNeverReadsAsSuccess)
{
    // A process keeps only the low eight bits of its exit code. 0x0100 and 0x1200 would turn into
    // 0 there and are replaced by 1; 0x1234 keeps 0x34 and passes unchanged.
    const std::pair<std::uint16_t, int> cases[] = {
        {0, 0}, {1, 1}, {0x00FF, 0xFF}, {0x0100, 1}, {0x1200, 1}, {0x1234, 0x1234}};
    for (const auto &[status, code] : cases) {
        EXPECT_EQ(ExitCodeOfStatus(status), code) << status;
        EXPECT_EQ((ExitCodeOfStatus(status) & 0xFF) != 0, status != 0) << "what a process keeps";
    }
}

} // namespace
} // namespace qvx
