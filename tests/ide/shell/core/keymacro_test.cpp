// The keyboard macro file: its lines round-trip, bad files are refused with the line named, and
// the default file lies in the user's data folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ide/shell/core/keymacro.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

TEST(KeyMacro, EventsRoundTripThroughTheirLines)
{
    // The texts include an empty one, control characters and a two-byte character, none of which
    // may break the line or its division at blanks.
    const MacroKeyEvent events[] = {
        {true, 0x0041, 0x41, 0, "a"},
        {false, 0x0041, 0x41, 0, ""},
        {true, 0x2041, 0x41, 0x02000000, "A"},
        {true, 0x000D, 0x01000004, 0, "\r"},
        {true, 0x00DE, 0xE4, 0, "\xC3\xA4"}, // a two-byte character
        {true, 0x4009, 0x01000001, 0x04000000, "\t"},
    };
    for (const MacroKeyEvent &event : events) {
        const std::string line = FormatMacroEvent(event);
        std::string error;
        const auto back = ParseMacroEvent(line, error);
        // Has to stop the test here, because the next line reads the parsed event.
        ASSERT_TRUE(back) << line << ": " << error;
        EXPECT_EQ(*back, event) << line;
    }
    // Pins the written form: the event word, a hex number of four digits, two of eight, and the
    // text as hex bytes. An empty text becomes "-", so that the line still has five fields.
    EXPECT_EQ(FormatMacroEvent({false, 0x0041, 0x41, 0, ""}), "release 0041 00000041 00000000 -");
}

TEST(KeyMacro, BadLinesAreRefusedWithAReason)
{
    struct Row {
        const char *line;
        const char *reason;
    };
    // The last two rows fail for different reasons: "6" is only half a byte, while "zz" has the
    // right length but no hex digits.
    const Row rows[] = {
        {"", "expected 5 fields, found 0"},
        {"press 0041 00000041 00000000", "expected 5 fields"},
        {"hold 0041 00000041 00000000 -", "unknown event"},
        {"press 10041 00000041 00000000 -", "hex number"},   // wider than the shortcut
        {"press 0041 100000041 00000000 -", "hex number"},   // wider than 32 bits
        {"press 0041 0000004g 00000000 -", "hex number"},
        {"press 0041 00000041 00000000 6", "hex bytes"},
        {"press 0041 00000041 00000000 zz", "hex bytes"},
    };
    for (const Row &row : rows) {
        std::string error;
        EXPECT_FALSE(ParseMacroEvent(row.line, error)) << row.line;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.line << ": " << error;
    }
}

TEST(KeyMacro, FilesAreReadWholeOrNotAtAll)
{
    test::ScratchDir scratch;
    const std::string good = scratch.dir() + "good.mac";
    // Mixes both line endings and puts in an empty line, none of which may count as an event or an
    // error. The stream is a temporary, so the file is closed at the end of the statement and can
    // be read next.
    std::ofstream(good) << kMacroHeader << "\r\n"
                        << FormatMacroEvent({true, 0x41, 0x41, 0, "a"}) << "\r\n\n"
                        << FormatMacroEvent({false, 0x41, 0x41, 0, ""}) << "\n";
    const MacroFile read = ReadMacroFile(good);
    EXPECT_EQ(read.Error, "");
    EXPECT_EQ(read.Events.size(), 2u);

    const std::string bad = scratch.dir() + "bad.mac";
    std::ofstream(bad) << kMacroHeader << "\n" << FormatMacroEvent({}) << "\npress x\n";
    const MacroFile refused = ReadMacroFile(bad);
    EXPECT_TRUE(refused.Events.empty());
    // rfind from position 0 gives 0 only if the message begins with this text.
    EXPECT_EQ(refused.Error.rfind(bad + ": line 3: ", 0), 0u) << refused.Error;

    // Without the header, the file is refused at its first line.
    const std::string foreign = scratch.dir() + "foreign.mac";
    std::ofstream(foreign) << "\x01\x02 binary data";
    EXPECT_NE(ReadMacroFile(foreign).Error.find("line 1 is not"), std::string::npos);
    EXPECT_NE(ReadMacroFile(scratch.dir() + "none.mac").Error.find("cannot be read"),
              std::string::npos);
}

TEST(KeyMacro, TheDefaultFileLiesInTheUsersDataFolder)
{
    test::ScratchDir scratch;
    {
        // The inner block ends this setting before the same variable is set again below.
        test::ScopedEnv data("XDG_DATA_HOME", scratch.dir().c_str());
        EXPECT_EQ(DefaultMacroFile(), scratch.dir() + "qvx/currentmacro.mac");
        EXPECT_TRUE(std::filesystem::is_directory(scratch.dir() + "qvx")) << "made when needed";
    }
    // A relative data folder is passed over in favour of the one below the home folder.
    test::ScopedEnv relative("XDG_DATA_HOME", "not/absolute");
    // HOME points into the scratch folder as well, so that the folders made here do not land in
    // the real home folder.
    test::ScopedEnv home("HOME", scratch.dir().c_str());
    EXPECT_EQ(UserDataFolder(), scratch.dir() + ".local/share/qvx/");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.dir() + ".local/share/qvx"));
}

} // namespace
} // namespace qvx
