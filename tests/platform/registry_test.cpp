/*
 * Exercises Registry, which keeps keys and values under several roots in one INI-style text file.
 * The RegistryStore fixture gives each test a file name in its own scratch folder and a Registry
 * on it. Tests write through that object and read back through it, through a second object on the
 * same file, or straight from the file's bytes and permissions. A table of awkward texts is sent
 * through as value, value name and key name.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ioerror.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using namespace std::string_literals;

constexpr auto kUser = RegistryRoot::CurrentUser;
constexpr auto kClasses = RegistryRoot::ClassesRoot;
constexpr auto kMachine = RegistryRoot::LocalMachine;

class RegistryStore : public test::ScratchTest {
protected:
    // Must stay declared before registry: members are initialised in the order of their
    // declaration, and registry is built from this name.
    std::string fileName = (scratch / "registry.ini").string();
    Registry registry{fileName};
};

std::string allBytes()
{
    std::string bytes;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

struct Text {
    const char *name;
    std::string text;
};

// Texts that could be mistaken for INI syntax, be trimmed or be cut short. The row with a NUL
// needs the s suffix, since a plain literal would end at the NUL when turned into a string.
const Text kTexts[] = {
    {"Empty", ""},
    {"Plain", "C:\\Program Files\\QVX\\zdw.exe"},
    {"BlanksAtEnds", "  both ends  "},
    {"OnlyBlanks", "   "},
    {"Quotes", "\"/opt/qvx/zdw\" \"%1\""},
    {"SingleQuotes", "'x'"},
    {"EqualsAndSemicolon", "a=b;c"},
    {"Brackets", "[Section]"},
    {"LineBreaks", "one\r\ntwo\nthree\r"},
    {"TabsAndNul", "\t\0\t"s},
    {"Percent", "%41%%2"},
    {"At", "@"},
    {"HighBytes", "\xff\xfe\xc3\xa9"},
    {"EveryByte", allBytes()},
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes, which include control characters.
void PrintTo(const Text &row, std::ostream *out)
{
    *out << row.name;
}

class RegistryText : public RegistryStore, public ::testing::WithParamInterface<Text> {};

TEST_P(RegistryText, RoundTripsAsValueAndName)
{
    const std::string &text = GetParam().text;
    registry.WriteString(kUser, "Software\\Texts", "value", text);
    EXPECT_EQ(registry.ReadString(kUser, "Software\\Texts", "value", "<default>"), text);
    if (text.empty())
        return; // the empty name is the default value
    registry.WriteInteger(kUser, "Software\\Texts", text, 5);
    EXPECT_EQ(registry.ReadInteger(kUser, "Software\\Texts", text, 0), 5);
    // Value names come back in the order they were first written, not sorted: "@" would otherwise
    // stand before "value".
    EXPECT_THAT(registry.GetValueNames(kUser, "Software\\Texts"), ElementsAre("value", text));
    // As a key name ("\" separates keys, so it cannot be part of one).
    if (text.find('\\') == std::string::npos) {
        registry.CreateKey(kUser, "Software\\" + text);
        EXPECT_THAT(registry.GetKeyNames(kUser, "Software"), ::testing::Contains(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RegistryText, ::testing::ValuesIn(kTexts),
                         [](const auto &row) { return std::string(row.param.name); });

// An escape is "%" and two hex digits. Blanks are escaped only at the ends, where trimming would
// lose them, so " a b " keeps its middle blank. Reading takes hex digits in either case and leaves
// anything that is no full escape as it stands, such as "%zz" and "%4%".
TEST(RegistryEscaping, EscapesOnlyWhatTheIniRulesWouldChange)
{
    EXPECT_EQ(escapeRegistryText("QVX, Inc"), "QVX, Inc");
    EXPECT_EQ(escapeRegistryText(" a b "), "%20a b%20");
    EXPECT_EQ(escapeRegistryText("%=;[]@"), "%25%3D%3B%5B%5D%40");
    EXPECT_EQ(escapeRegistryText("\r\n\t\x7f"), "%0D%0A%09%7F");
    EXPECT_EQ(unescapeRegistryText("%3d%3D%zz%4%"), "==%zz%4%");
}

TEST_F(RegistryStore, WritesTheDocumentedFormat)
{
    registry.WriteString(kClasses, "QVX.CSource\\Shell\\Open\\Command", "",
                         "\"/opt/qvx/zdw\" \"%1\"");
    registry.WriteString(kClasses, "QVX.CSource\\Shell\\Open\\Command", "PerceivedType", "text");
    registry.WriteInteger(kClasses, "QVX.CSource\\Shell\\Open\\Command", "Count", 42);
    // "@" stands for the default value, which is why a value really named "@" is written as "%40".
    // The prefixes "sz:" and "dword:" carry the type, and 42 becomes eight hex digits, 0000002A.
    // The "%1" is stored as "%251", because "%" starts an escape: "%25" reads back as "%" and the
    // 1 follows.
    EXPECT_EQ(test::readFile(fileName), "[HKEY_CLASSES_ROOT\\QVX.CSource\\Shell\\Open\\Command]\n"
                                        "@=sz:\"/opt/qvx/zdw\" \"%251\"\n"
                                        "PerceivedType=sz:text\n"
                                        "Count=dword:0000002A\n");
}

TEST_F(RegistryStore, KeyPathsCompareWithoutCaseAndLeadingBackslash)
{
    registry.WriteString(kMachine, "\\Software\\QVX, Inc\\ZDW", "MPLAB", "/opt/mplab");
    EXPECT_EQ(registry.ReadString(kMachine, "software\\qvx, inc\\zdw", "mplab", ""), "/opt/mplab");
    // Doubled and trailing backslashes are ignored like the leading one.
    EXPECT_EQ(registry.ReadString(kMachine, "Software\\\\QVX, Inc\\ZDW\\", "MPLAB", ""),
              "/opt/mplab");
    // Nobody created "Software" itself; a key exists as soon as something below it does.
    EXPECT_TRUE(registry.KeyExists(kMachine, "SOFTWARE"));
    EXPECT_TRUE(registry.KeyExists(kMachine, "Software\\QVX, Inc"));
    // Keys match by whole names, so the beginning of "QVX, Inc" is not a key.
    EXPECT_FALSE(registry.KeyExists(kMachine, "Software\\QVX"));
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\QVX, Inc")); // another root
    EXPECT_TRUE(registry.KeyExists(kUser, ""));                     // a root always exists
    // Lookups ignore case, but the name is listed as it was written.
    EXPECT_THAT(registry.GetKeyNames(kMachine, "Software"), ElementsAre("QVX, Inc"));
}

TEST_F(RegistryStore, DefaultValueAndTypes)
{
    registry.CreateKey(kClasses, ".c");
    EXPECT_TRUE(registry.KeyExists(kClasses, ".c"));
    // A key can exist without any value, not even the default one.
    EXPECT_FALSE(registry.ValueExists(kClasses, ".c", ""));
    EXPECT_EQ(registry.ReadString(kClasses, ".c", "", "none"), "none");

    registry.WriteString(kClasses, ".C", "", "QVX.CSource");
    // A value named "@" is separate from the default value, although the file marks the default
    // with the same sign.
    registry.WriteString(kClasses, ".c", "@", "at");
    // The lowest int and a negative number must keep their sign through the unsigned-looking dword
    // form.
    registry.WriteInteger(kClasses, ".c", "Min", INT32_MIN);
    registry.WriteInteger(kClasses, ".c", "Minus", -1);
    EXPECT_EQ(registry.ReadString(kClasses, ".c", "", ""), "QVX.CSource");
    EXPECT_EQ(registry.ReadString(kClasses, ".c", "@", ""), "at");
    EXPECT_EQ(registry.ReadInteger(kClasses, ".c", "min", 0), INT32_MIN);
    EXPECT_EQ(registry.ReadInteger(kClasses, ".c", "MINUS", 0), -1);
    EXPECT_THAT(registry.GetValueNames(kClasses, ".c"), ElementsAre("", "@", "Min", "Minus"));

    EXPECT_EQ(registry.GetDataType(kClasses, ".c", ""), RegistryDataType::String);
    EXPECT_EQ(registry.GetDataType(kClasses, ".c", "Min"), RegistryDataType::Integer);
    EXPECT_EQ(registry.GetDataType(kClasses, ".c", "None"), RegistryDataType::Unknown);
    // A value of the other type reads as the default.
    EXPECT_EQ(registry.ReadInteger(kClasses, ".c", "", 9), 9);
    EXPECT_EQ(registry.ReadString(kClasses, ".c", "Min", "d"), "d");
    // "min" and "Min" are the same value, so this write replaces the integer instead of adding a
    // second entry.
    registry.WriteString(kClasses, ".c", "min", "now text"); // the type changes with the write
    EXPECT_EQ(registry.ReadString(kClasses, ".c", "Min", ""), "now text");

    registry.DeleteValue(kClasses, ".c", "");
    EXPECT_FALSE(registry.ValueExists(kClasses, ".c", ""));
    EXPECT_TRUE(registry.ValueExists(kClasses, ".c", "@"));
}

TEST_F(RegistryStore, DeleteKeyTakesItsSubkeysOnly)
{
    registry.WriteString(kUser, "Software\\ZDW", "a", "1");
    registry.WriteString(kUser, "Software\\ZDW\\Sub\\Deeper", "b", "2");
    registry.CreateKey(kUser, "Software\\ZDW\\Empty");
    // Starts with the same letters as ZDW but is its sibling, so deleting ZDW must leave it alone.
    registry.WriteString(kUser, "Software\\ZDWX", "c", "3");
    registry.WriteString(kUser, "Software\\Other", "d", "4");
    // Key names, unlike value names, come sorted: "Other" was written last and is listed first.
    EXPECT_THAT(registry.GetKeyNames(kUser, "software"), ElementsAre("Other", "ZDW", "ZDWX"));
    // Only direct subkeys are listed, so "Deeper" is missing; "Sub" exists only because of it.
    EXPECT_THAT(registry.GetKeyNames(kUser, "software\\zdw"), ElementsAre("Empty", "Sub"));

    registry.DeleteKey(kUser, "SOFTWARE\\zdw");
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\ZDW"));
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\ZDW\\Sub\\Deeper"));
    EXPECT_EQ(registry.ReadString(kUser, "Software\\ZDWX", "c", ""), "3");
    EXPECT_THAT(registry.GetKeyNames(kUser, "Software"), ElementsAre("Other", "ZDWX"));
    registry.DeleteKey(kUser, "Software\\Missing"); // nothing to do

    // A lone backslash leaves an empty path, which means the root itself. Deleting a root throws,
    // and the keys below it stay.
    EXPECT_THROW(registry.DeleteKey(kUser, "\\"), IoError);
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\Other"));
}

TEST_F(RegistryStore, SecondObjectSeesEachWrite)
{
    Registry other(fileName);
    // This first read happens before the file exists, so the second object must notice that the
    // file has appeared since.
    EXPECT_EQ(other.ReadInteger(kUser, "K", "v", 0), 0);
    registry.WriteInteger(kUser, "K", "v", 1);
    EXPECT_EQ(other.ReadInteger(kUser, "K", "v", 0), 1);
    // The file keeps its length, as only the last digit of 00000001 changes. A check of the file
    // size alone would miss this write.
    registry.WriteInteger(kUser, "K", "v", 2);
    EXPECT_EQ(other.ReadInteger(kUser, "K", "v", 0), 2);
}

// Reading, and deleting what is not there, must not create the file as a side effect.
TEST_F(RegistryStore, ReadsLeaveNoFile)
{
    EXPECT_FALSE(registry.KeyExists(kUser, "Software"));
    EXPECT_EQ(registry.ReadString(kUser, "Software", "x", "d"), "d");
    registry.DeleteValue(kUser, "Software", "x");
    registry.DeleteKey(kUser, "Software");
    EXPECT_FALSE(fs::exists(fileName));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the lifetime of the object.
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        // The old text is copied at once, because the pointer from getenv may become invalid with
        // the next setenv.
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char *m_name;
    // Empty when the variable was not set, which differs from set to an empty text: the first is
    // undone with unsetenv.
    std::optional<std::string> m_old;
};

TEST_F(RegistryStore, FileLocationFollowsTheEnvironment)
{
    const std::string home = (scratch / "home").string();
    const std::string config = (scratch / "config").string();
    // QVX_REGISTRY wins over XDG_CONFIG_HOME, which wins over HOME. The inner block takes the
    // first two away one after the other to reach the next choice.
    ScopedEnv registryFile("QVX_REGISTRY", fileName.c_str());
    ScopedEnv homeFolder("HOME", home.c_str());
    ScopedEnv configHome("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(Registry::DefaultFileName(), fileName);
    EXPECT_EQ(Registry().FileName(), fileName);
    {
        ScopedEnv unset("QVX_REGISTRY", nullptr);
        EXPECT_EQ(Registry::DefaultFileName(), config + "/qvx/registry.ini");
        ScopedEnv unsetConfig("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(Registry::DefaultFileName(), home + "/.config/qvx/registry.ini");
    }
}

TEST_F(RegistryStore, FileAndNewFoldersAreTheUsersOnly)
{
    // Neither "made" nor "qvx" exists yet, so the first write has to create the folders as well as
    // the file.
    const fs::path nested = scratch / "made" / "qvx" / "registry.ini";
    Registry store(nested.string());
    store.WriteString(kUser, "K", "v", "x");
    // Masking with perms::all leaves only the read, write and execute bits and drops special ones
    // such as set-group-ID. The expected modes are 0600 for the file and 0700 for its folder.
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(nested.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    store.WriteString(kUser, "K", "w", "y"); // a rewrite keeps the mode
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
} // namespace qvx
