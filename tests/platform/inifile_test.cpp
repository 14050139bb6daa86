/*
 * Checks INI reading and editing mostly by comparing the exact bytes on disk, so that an edit may
 * touch only the lines it has to. Lookups ignore case, trim names and take the first match, while
 * deletions remove the duplicates too. Further tests change the file behind an open IniFile, from
 * another object, process or thread, and expect the next read to see it. The last ones edit text
 * in memory and queue changes in an IniBatch, which reach the disk at Commit.
 */
#include "platform/inifile.h"
#include "platform/initext.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ioerror.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using namespace std::string_literals;
using test::readFile;
using test::writeFile;

// The path starts at the source folder, so the tests do not depend on the directory they are
// started from.
const fs::path kFixture = fs::path(QVX_TEST_SOURCE_DIR) / "fixtures" / "windows.ini";

// The text with its one occurrence of `from` replaced by `to`.
std::string replacedOnce(std::string text, const std::string &from, const std::string &to)
{
    // These are EXPECT checks, so the function goes on after a miss. at + 1 then wraps to 0, the
    // second search misses as well, and no false "occurs twice" is reported.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
    // The guard is needed because replace() throws when the position is npos.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A copy of the hand-written Windows file in the test's own folder.
class WindowsIni : public test::ScratchTest {
protected:
    // Members are initialised in the order they are declared, so name is ready when ini takes it.
    // The file itself is written only in the body, after ini has been made.
    WindowsIni() : original(readFile(kFixture)), name((scratch / "zdw.ini").string()), ini(name)
    {
        writeFile(name, original);
    }
    // Reads the disk directly and not through ini, so a change held only in memory would not pass.
    std::string bytes() const { return readFile(name); }

    // Expected results are derived from this text, which keeps them right for the lines a test
    // does not mention.
    const std::string original;
    const std::string name;
    IniFile ini;
};

struct Lookup {
    const char *section;
    const char *key;
    const char *expected; // "<default>" when the default comes back
};

const Lookup kLookups[] = {
    {"zdwform", "left", "120"},                  // first of two "ZdwForm" sections wins
    {"ZDWFORM", "TOP", "80"},                    // blanks around "=" and at the ends
    {"  ZdwForm ", " Top", "80"},                // names trimmed before comparing
    {"ZdwForm", "Caption", "QVX C Compiler"},    // double quotes removed
    {"ZdwForm", "Single", "a b"},                // single quotes removed
    {"ZdwForm", "Mixed", "\"unbalanced'"},       // quotes that do not match stay
    {"ZdwForm", "Extra", "<default>"},           // only in the second copy of the section
    {"ZdwForm", "; Hidden", "<default>"},        // a comment is no key
    {"ZdwForm", "NoEqualsHere", "<default>"},    // a line without "=" is no key
    {"EditOptiosn", "TabWidth", "4"},            // the misspelt section under its own name
    {"EditOptions", "TabWidth", "8"},            // ... is not the one spelt right
    {"Recent", "FILE1", "C:\\Projects\\main.c"}, // first of two keys wins
    {"last", "Bool", "1"},                       // blanks around the header; no line end at the end
    {"", "stray", "<default>"},                  // lines before the first section are no keys
    {"Nowhere", "Left", "<default>"},
    {"Empty", "Left", "<default>"},
};

void PrintTo(const Lookup &row, std::ostream *out)
{
    *out << "[" << row.section << "] " << row.key;
}

// ScratchTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class WindowsIniLookup : public WindowsIni, public ::testing::WithParamInterface<Lookup> {};

TEST_P(WindowsIniLookup, FindsValue)
{
    const Lookup &row = GetParam();
    EXPECT_EQ(ini.ReadString(row.section, row.key, "<default>"), row.expected)
        << "[" << row.section << "] " << row.key;
    // ValueExists must agree with ReadString in each row, including those where only a later copy
    // of a section holds the key.
    EXPECT_EQ(ini.ValueExists(row.section, row.key), std::string(row.expected) != "<default>");
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsIniLookup, ::testing::ValuesIn(kLookups));

TEST_F(WindowsIni, ListsSectionsAndKeysOnceInFileOrder)
{
    // A repeated section is listed once, in the spelling of its first header. "EditOptiosn" and
    // "editoptions" differ in their letters and so stay apart.
    EXPECT_THAT(ini.ReadSections(),
                ElementsAre("ZdwForm", "EditOptiosn", "editoptions", "Recent", "Empty", "Last"));
    // "Extra" is missing because only the first copy of the section is read, the same rule that
    // ReadString follows.
    EXPECT_THAT(ini.ReadSection("ZDWFORM"),
                ElementsAre("Left", "Top", "Caption", "Single", "Mixed", "Color"));
    EXPECT_THAT(ini.ReadSection("recent"), ElementsAre("File1"));
    EXPECT_THAT(ini.ReadSection("Empty"), ElementsAre());
    EXPECT_THAT(ini.ReadSectionValues("zdwform"),
                ElementsAre("Left=120", "Top=80", "Caption=QVX C Compiler", "Single=a b",
                            "Mixed=\"unbalanced'", "Color=$1FFFFFFF"));
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    EXPECT_TRUE(ini.SectionExists("editoptiosn"));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
}

// A list's count reaches no further than the keys the file holds, however large it says it is.
TEST_F(WindowsIni, ListCountsAndNumberedKeysStopAtTheKeysTheFileHolds)
{
    writeFile(name, "[List]\nCount=2000000000\n3=c\n1=a\nx=y\n[Less]\nCount=1\n1=a\n2=b\n"
                    "[Negative]\nCount=-5\n1=a\n");
    // [List] holds four keys, Count among them, so the huge count is cut to 4. This keeps a
    // damaged count from driving a loop two thousand million times.
    EXPECT_EQ(ReadListCount(ini, "List", "Count"), 4);
    EXPECT_EQ(ReadListCount(ini, "Less", "Count"), 1);
    EXPECT_EQ(ReadListCount(ini, "Negative", "Count"), 0);
    // The default is cut as well: 7 is asked for, but a missing section holds no keys.
    EXPECT_EQ(ReadListCount(ini, "Nowhere", "Count", 7), 0);
    // The numbers come back ascending although the file has 3 before 1, and names that are no
    // numbers are left out. In [Less] the key 2 lies beyond the count of 1.
    EXPECT_THAT(NumberedKeys(ini, "List", 2000000000), ElementsAre("1", "3"));
    EXPECT_THAT(NumberedKeys(ini, "Less", 1), ElementsAre("1"));
}

TEST_F(WindowsIni, ReadsNumbersAndBooleans)
{
    EXPECT_EQ(ini.ReadInteger("ZdwForm", "Left", -1), 120);
    // A "$" marks hexadecimal, so the text $1FFFFFFF is read as a number and not refused.
    EXPECT_EQ(ini.ReadInteger("ZdwForm", "Color", -1), 0x1FFFFFFF);
    EXPECT_EQ(ini.ReadInteger("Last", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("ZdwForm", "Caption", -1), -1);
    EXPECT_EQ(ini.ReadInteger("ZdwForm", "Missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Last", "Bool", false));
    // A number other than zero counts as true, here 120.
    EXPECT_TRUE(ini.ReadBool("ZdwForm", "Left", false));
    EXPECT_FALSE(ini.ReadBool("ZdwForm", "Caption", false)); // no number: the default
    EXPECT_TRUE(ini.ReadBool("ZdwForm", "Caption", true));
}

struct Number {
    const char *text;
    // An empty optional means that the text is refused, which keeps a refusal apart from a real 0.
    std::optional<std::int32_t> expected;
};

// Decimal must fit the signed range, so 2147483648 is refused. Hexadecimal may fill all 32 bits
// and wraps: $FFFFFFFF gives -1, but $100000000 needs a 33rd bit. The whole text must be used up,
// so "12a" and " 5" fail, and a sign or prefix without digits is no number.
const Number kNumbers[] = {
    {"0", 0},
    {"-5", -5},
    {"+7", 7},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"$1F", 31},
    {"$1fffffff", 0x1FFFFFFF},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$FFFFFFFF", -1},
    {"-$10", -16},
    {"$100000000", std::nullopt},
    {"", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"12a", std::nullopt},
    {"1.5", std::nullopt},
    {" 5", std::nullopt},
    {"true", std::nullopt},
    {"99999999999999999999", std::nullopt},
};

void PrintTo(const Number &row, std::ostream *out)
{
    *out << '"' << row.text << '"';
}

class IniInteger : public ::testing::TestWithParam<Number> {};

TEST_P(IniInteger, ParsesOrRefuses)
{
    EXPECT_EQ(parseIniInteger(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Rows, IniInteger, ::testing::ValuesIn(kNumbers));

TEST_F(WindowsIni, ExistingKeyChangesOnlyItsLine)
{
    // The key keeps the file's spelling "Top" although "top" was passed, and the blanks around the
    // name and value go.
    ini.WriteString("ZDWFORM", "top", "81");
    EXPECT_EQ(bytes(), replacedOnce(original, "  Top = 80 \r\n", "Top=81\r\n"));

    ini.WriteString("Last", "Bool", "0"); // the last line keeps having no line end
    // The file still carries the first edit, so both replacements are needed in the expected text.
    EXPECT_EQ(bytes(), replacedOnce(replacedOnce(original, "  Top = 80 \r\n", "Top=81\r\n"),
                                    "\r\nBool=1", "\r\nBool=0"));
}

TEST_F(WindowsIni, MisspeltSectionIsWrittenUnderItsOwnName)
{
    ini.WriteString("EditOptiosn", "TabWidth", "2");
    EXPECT_EQ(bytes(), replacedOnce(original, "TabWidth=4\r\n", "TabWidth=2\r\n"));
    EXPECT_EQ(ini.ReadInteger("EditOptiosn", "TabWidth", 0), 2);
    EXPECT_EQ(ini.ReadInteger("EditOptions", "TabWidth", 0), 8);
}

TEST_F(WindowsIni, NewKeyGoesAfterTheLastKeyLineOfItsSection)
{
    // The new line goes above the blank line that closes the section, and into the first copy of
    // it; in the second copy a lookup would not find it.
    ini.WriteString("zdwform", "Width", "640");
    EXPECT_EQ(bytes(), replacedOnce(original, "Color=$1FFFFFFF\r\n",
                                    "Color=$1FFFFFFF\r\nWidth=640\r\n"));
}

TEST_F(WindowsIni, NewKeyInAnEmptySectionFollowsItsHeader)
{
    ini.WriteString("EMPTY", "One", "1");
    EXPECT_EQ(bytes(), replacedOnce(original, "[Empty]\r\n", "[Empty]\r\nOne=1\r\n"));
}

TEST_F(WindowsIni, NewKeyAfterALastLineWithoutLineEnd)
{
    // The last line has no line end, so one is added first; otherwise the new key would run on as
    // part of the value of Bool.
    ini.WriteString("Last", "New", "x");
    EXPECT_EQ(bytes(), original + "\r\nNew=x\r\n");
}

TEST_F(WindowsIni, NewSectionIsAppended)
{
    ini.WriteInteger("Fresh Section", "Count", -3);
    EXPECT_EQ(bytes(), original + "\r\n[Fresh Section]\r\nCount=-3\r\n");
    // The second write must find the section just made and add to it, not append another header of
    // the same name.
    ini.WriteBool("Fresh Section", "On", true);
    EXPECT_EQ(bytes(), original + "\r\n[Fresh Section]\r\nCount=-3\r\nOn=1\r\n");
    EXPECT_EQ(ini.ReadInteger("fresh section", "count", 0), -3);
}

TEST_F(WindowsIni, DeleteKeyRemovesEveryLineOfTheKey)
{
    // Had only the first line gone, the duplicate would become the first match and the key would
    // seem to come back with another value.
    ini.DeleteKey("RECENT", "file1");
    EXPECT_EQ(bytes(), replacedOnce(original,
                                    "[Recent]\r\nFile1=C:\\Projects\\main.c\r\nfile1=duplicate key\r\n",
                                    "[Recent]\r\n"));
    EXPECT_FALSE(ini.ValueExists("Recent", "File1"));
    EXPECT_TRUE(ini.SectionExists("Recent"));
}

TEST_F(WindowsIni, EraseSectionRemovesEveryCopyWithItsLines)
{
    ini.EraseSection("zdwform");
    // A section reaches to the next header, so comments, lines without "=" and the closing blank
    // line go with it.
    const std::string firstCopy = "[ZdwForm]\r\nLeft=120\r\n  Top = 80 \r\n"
                                  "Caption=\"QVX C Compiler\"\r\nSingle='a b'\r\n; Hidden=1\r\n"
                                  "NoEqualsHere\r\nMixed=\"unbalanced'\r\nColor=$1FFFFFFF\r\n\r\n";
    // If this copy stayed, Left would read as 999 after the erase.
    const std::string secondCopy = "[ZDWFORM]\r\nLeft=999\r\nExtra=second copy\r\n\r\n";
    EXPECT_EQ(bytes(), replacedOnce(replacedOnce(original, firstCopy, ""), secondCopy, ""));
    EXPECT_FALSE(ini.SectionExists("ZdwForm"));
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", "gone"), "gone");
}

TEST_F(WindowsIni, ReadOnlyFileIsLeftUnchanged)
{
    // Renaming a new file over this one needs rights to the folder only, so the refusal has to
    // come from the mode of the file itself.
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
    // Only an IoError with the right file name counts as a refusal; an exception of another type
    // leaves the lambda and fails the test.
    const auto refused = [&](auto write) {
        try {
            write();
        } catch (const IoError &error) {
            EXPECT_EQ(error.fileName(), name);
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { ini.WriteString("ZdwForm", "Left", "1"); }));
    EXPECT_TRUE(refused([&] { ini.WriteString("New", "Key", "1"); }));
    EXPECT_TRUE(refused([&] { ini.DeleteKey("ZdwForm", "Left"); }));
    EXPECT_TRUE(refused([&] { ini.EraseSection("ZdwForm"); }));
    EXPECT_EQ(bytes(), original);
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "120");
}

TEST_F(WindowsIni, SeesWhatAnotherObjectWrote)
{
    IniFile other(name);
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "120");
    // ini has already read the file, and "121" is as long as "120", so the size alone cannot
    // reveal the change.
    other.WriteString("ZdwForm", "Left", "121"); // same size as before
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "121");
    other.EraseSection("Recent");
    EXPECT_FALSE(ini.SectionExists("Recent"));
}

TEST_F(WindowsIni, SeesWhatAnotherProcessWrote)
{
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "120");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit whatever happens, so it never runs the fixture's clean-up on
    // the folder that the parent still uses. The code starts at 1 and turns 0 only after the write
    // has returned.
    if (child == 0) {
        int code = 1;
        try {
            IniFile(name).WriteString("ZdwForm", "Left", "122");
            code = 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    // Waiting for the child puts its write before the read below, and the exit code shows that the
    // write worked.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "122");
}

TEST_F(WindowsIni, SeesAnInPlaceRewriteThatKeptSizeAndTime)
{
    // An old time stamp, so that the first read trusts it; the rewrite then puts the same
    // stamp back, as a copy tool keeping times would.
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), old, 0), 0);
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "120");
    // "777" replaces "120" at equal length, so size and modification time both match the earlier
    // read. The change time still moves, as utimensat cannot set it.
    writeFile(name, replacedOnce(original, "Left=120", "Left=777"));
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), old, 0), 0);
    EXPECT_EQ(ini.ReadString("ZdwForm", "Left", ""), "777");
}

TEST_F(WindowsIni, SeesQuickRewritesOfTheSameSize)
{
    // Rewrites in place right after a read, mostly within one tick of the file system's clock,
    // so that size and time stamps often stay as they were.
    for (int round = 10; round < 60; ++round) {
        // The numbers run from 10 to 59 and have two digits each, which keeps the file at the same
        // size in every round.
        writeFile(name, "[s]\nk=" + std::to_string(round) + "\n");
        ASSERT_EQ(ini.ReadInteger("s", "k", 0), round);
    }
}

TEST_F(WindowsIni, RefusesWhatWouldNotReadBack)
{
    const auto refused = [&](const char *section, const char *key, std::string_view value) {
        try {
            ini.WriteString(section, key, value);
        } catch (const IoError &error) {
            return error.fileName() == name;
        }
        return false;
    };
    // Written as it stands, this value would end its line and start a section of its own.
    EXPECT_TRUE(refused("ZdwForm", "Left", "1\r\n[Evil]\r\nKey=1"));
    EXPECT_TRUE(refused("ZdwForm", "Left", "1\n"));
    EXPECT_TRUE(refused("Zdw\nForm", "Left", "1"));
    // The line "a=b=1" would read back as key "a" with the value "b=1".
    EXPECT_TRUE(refused("ZdwForm", "a=b", "1"));
    // Names are trimmed before comparing, so a key of blanks would become an empty name.
    EXPECT_TRUE(refused("ZdwForm", "  ", "1"));
    // A line starting with ";" is a comment, so the key could never be found again.
    EXPECT_TRUE(refused("ZdwForm", ";Left", "1"));
    EXPECT_TRUE(refused("ZdwForm", "[Left", "1"));
    // The refusals must come before anything is written, so not even a part of the edit may show.
    EXPECT_EQ(bytes(), original);
}

using IniFileOnDisk = test::ScratchTest;

struct Edit {
    const char *name;
    // before and after are std::string because one row holds a zero byte, which a C string would
    // cut off.
    std::string before;
    const char *section;
    const char *key;
    const char *value;
    std::string after;
};

// Added lines take the kind of line end that comes first in the file, and an empty file gets LF.
// So in FirstLineEndDecides the new line ends in CRLF although the line above it ends in LF. A new
// key follows the last key line, not a comment below it, and a byte order mark must not hide the
// first header.
const Edit kEdits[] = {
    {"LfNewKey", "[a]\nx=1\n\n[b]\ny=2", "A", "z", "3", "[a]\nx=1\nz=3\n\n[b]\ny=2"},
    {"CrNewKey", "[a]\rx=1\r[b]\r", "a", "z", "3", "[a]\rx=1\rz=3\r[b]\r"},
    {"CrNewSection", "[a]\rx=1", "c", "k", "v", "[a]\rx=1\r[c]\rk=v\r"},
    {"FirstLineEndDecides", "[a]\r\nx=1\ny=2\n", "a", "z", "3", "[a]\r\nx=1\ny=2\nz=3\r\n"},
    {"CommentsBeforeKeysStayBelow", "[a]\n;note\nx=1\n;tail\n", "a", "z", "3",
     "[a]\n;note\nx=1\nz=3\n;tail\n"},
    {"EmptyFile", "", "s", "k", "v", "[s]\nk=v\n"},
    {"QuotedValueReplacedAsGiven", "[a]\nx = \"old\" \n", "a", "X", "'new'", "[a]\nx='new'\n"},
    {"BytesKept", "[a]\nb=\xff\0z\n"s, "a", "c", "\xe9t\xe9", "[a]\nb=\xff\0z\nc=\xe9t\xe9\n"s},
    {"BomBeforeFirstSection", "\xEF\xBB\xBF[a]\r\nx=1\r\n", "a", "x", "2",
     "\xEF\xBB\xBF[a]\r\nx=2\r\n"},
};

void PrintTo(const Edit &row, std::ostream *out)
{
    *out << row.name;
}

class IniFileEdit : public test::ScratchTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(IniFileEdit, WritesExactly)
{
    const std::string name = (scratch / "edit.ini").string();
    writeFile(name, GetParam().before);
    // The object is gone at the end of this statement, so the edit must be on disk by then.
    IniFile(name).WriteString(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(readFile(name), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, IniFileEdit, ::testing::ValuesIn(kEdits),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(IniFileOnDisk, BytesComeBackAsBytes)
{
    const std::string name = (scratch / "bytes.ini").string();
    // The quotes keep the blank at the end of the value, and the s suffix carries the zero byte
    // into the file.
    writeFile(name, "[\xc4\xe4]\nk\xff=\"\0\x80 \"\n"s);
    EXPECT_EQ(IniFile(name).ReadString("\xc4\xe4", "k\xff", ""), "\0\x80 "s);
}

TEST_F(IniFileOnDisk, MissingFileGivesDefaultsAndIsMadeByTheFirstWrite)
{
    const std::string name = (scratch / "new.ini").string();
    IniFile ini(name);
    EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("s", "k", 5), 5);
    EXPECT_TRUE(ini.ReadSections().empty());
    // Deleting from a file that does not exist is no error and must not create one as a side
    // effect.
    ini.DeleteKey("s", "k");
    ini.EraseSection("s");
    EXPECT_FALSE(fs::exists(name)); // nothing to remove: nothing written
    ini.WriteString("s", "k", "v");
    EXPECT_EQ(readFile(name), "[s]\nk=v\n");
}

TEST_F(IniFileOnDisk, WriteIntoMissingFolderFailsNamingTheFile)
{
    // The folder "no" is never made, and the write must report that instead of creating it.
    const std::string name = (scratch / "no" / "such.ini").string();
    try {
        IniFile(name).WriteString("s", "k", "v");
        FAIL() << "no error";
    } catch (const IoError &error) {
        EXPECT_EQ(error.fileName(), name);
    }
}

TEST_F(IniFileOnDisk, KeepsModeLinksAndLongLines)
{
    const std::string name = (scratch / "kept.ini").string();
    // A value of 200000 bytes shows that reading does not cut lines at some fixed buffer size.
    const std::string longValue(200000, 'v');
    writeFile(name, "[s]\nk=" + longValue + "\n");
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    fs::create_symlink(name, scratch / "link.ini");
    fs::create_hard_link(name, scratch / "hard.ini");

    IniFile(name).WriteString("s", "n", "1");
    EXPECT_EQ(IniFile(name).ReadString("S", "K", ""), longValue);
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The other hard link shows the new key too, so the write must have kept the same inode. A
    // file renamed over the name would have left this link with the old text.
    EXPECT_EQ(readFile(scratch / "hard.ini"), "[s]\nk=" + longValue + "\nn=1\n");

    // Writing through the symbolic link must change its target; replacing the link by a file would
    // leave the target at n=1.
    IniFile((scratch / "link.ini").string()).WriteString("s", "n", "2");
    EXPECT_TRUE(fs::is_symlink(scratch / "link.ini"));
    EXPECT_EQ(IniFile(name).ReadString("s", "n", ""), "2");
    EXPECT_EQ(readFile(scratch / "hard.ini"), readFile(name));
}

TEST_F(IniFileOnDisk, ReplacedFileKeepsModeAndLeavesNoTemporaryFile)
{
    const std::string name = (scratch / "mode.ini").string();
    writeFile(name, "[s]\r\nk=1\r\n");
    // 0604 is a mode that a newly created file is unlikely to get by itself, so keeping it must be
    // deliberate.
    ASSERT_EQ(::chmod(name.c_str(), 0604), 0);
    IniFile(name).WriteString("s", "k", "2");
    EXPECT_EQ(readFile(name), "[s]\r\nk=2\r\n");
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The one entry is the INI file, so no helper file may remain after a successful write.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

TEST_F(IniFileOnDisk, WritesFromSeveralThreadsAllLand)
{
    const std::string name = (scratch / "threads.ini").string();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; name may be a
        // reference, as it outlives the joins.
        writers.emplace_back([&name, t] {
            // Each thread has its own object, so the writes have to be coordinated between objects
            // and not just inside one.
            IniFile ini(name);
            for (int k = 0; k < 25; ++k)
                ini.WriteInteger("T" + std::to_string(t), "K" + std::to_string(k), k);
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    IniFile ini(name);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(ini.ReadSection("T" + std::to_string(t)).size(), 25u) << t;
}

TEST_F(IniFileOnDisk, RelativeNameIsFixedWhenTheObjectIsMade)
{
    // The current folder belongs to the whole process, so it is put back before the checks.
    const fs::path before = fs::current_path();
    fs::create_directories(scratch / "a");
    fs::create_directories(scratch / "b");
    fs::current_path(scratch / "a");
    IniFile ini("rel.ini");
    // The move to "b" comes between making the object and its first write, so a name resolved only
    // on writing would land in the wrong folder.
    fs::current_path(scratch / "b");
    ini.WriteString("s", "k", "v");
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(scratch / "a" / "rel.ini"));
    EXPECT_FALSE(fs::exists(scratch / "b" / "rel.ini"));
}

} // namespace
} // namespace qvx

// A file that ends in a lone CR: the line end must not reach past the file when lines are
// removed.
TEST(IniTextEdits, RemovingASectionOfAFileEndingInALoneCr)
{
    // In this text a lone CR ends each line, and the last one is also the final byte, so looking
    // for an LF behind it would go past the end.
    const qvx::IniText text("[a]\rk=1\r[b]\rv=2\r");
    EXPECT_EQ(text.withoutSections([](std::string_view name) { return name == "a"; }),
              "[b]\rv=2\r");
    // Removing the last section takes the path where the cut runs right up to the end of the text.
    EXPECT_EQ(text.withoutSections([](std::string_view name) { return name == "b"; }),
              "[a]\rk=1\r");
}

namespace qvx {
namespace {

class IniBatchWrites : public test::ScratchTest {
protected:
    // scratch belongs to the base class and is therefore ready when this initialiser runs.
    std::string name = (scratch / "desktops.ini").string();
};

TEST_F(IniBatchWrites, ReplacedSectionsTakeEverySpellingAndKeepTheRestOfTheFile)
{
    test::writeFile(name, "; kept\r\n[X-Buttons]\r\nold=1\r\n[other]\r\na=1\r\n[x-buttons]\r\nCOUNT=9\r\n");
    IniFile ini(name);
    IniBatch batch(ini);
    // Both spellings of the section go and one new copy is added at the end. T-COUNT and t-count
    // are the same key, and the first value, 1, is kept.
    batch.ReplaceSection("X-Buttons", {{"T-BUTTON-0", "a"}, {"T-COUNT", "1"}, {"t-count", "2"}});
    batch.WriteString("other", "b", "2");
    batch.WriteString("Shortcuts", "File Save", "Ctrl+S");
    // Queued changes must stay off the disk, so a reader never meets a half-finished set.
    EXPECT_EQ(test::readFile(name).find("T-BUTTON-0"), std::string::npos) << "nothing before Commit";
    batch.Commit();
    // The order shows how the batch was applied: "b" joins its existing section, while the
    // replaced section and then the new one are appended.
    EXPECT_EQ(test::readFile(name), "; kept\r\n[other]\r\na=1\r\nb=2\r\n[X-Buttons]\r\nT-BUTTON-0=a\r\n"
                                    "T-COUNT=1\r\n[Shortcuts]\r\nFile Save=Ctrl+S\r\n");
}

TEST_F(IniBatchWrites, EraseAndBadNames)
{
    test::writeFile(name, "[a]\nk=1\n[b]\nk=2");
    IniFile ini(name);
    IniBatch batch(ini);
    // Bad names and values are refused when they are queued, before Commit, and the batch stays
    // usable afterwards.
    EXPECT_THROW(batch.WriteString("a", "bad=key", "v"), IoError);
    EXPECT_THROW(batch.ReplaceSection("a", {{"k", "two\nlines"}}), IoError);
    batch.EraseSection("A");
    // A replacement without keys still leaves its header, so the section exists but is empty. The
    // old last line had no line end and gets one before "[c]".
    batch.ReplaceSection("c", {});
    batch.Commit();
    EXPECT_EQ(test::readFile(name), "[b]\nk=2\n[c]\n");
}

} // namespace
} // namespace qvx
