// The data files the run tree ships in its product folder, read through the same routines the
// IDE and qvxc read them with: the help set, the fuse and interrupt descriptions, the SX
// wizard's driver table and the documentation template.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/compile/errorfile.h"
#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/core/devicetext.h"
#include "ide/build/core/zdwsxwiz.h"
#include "ide/build/core/zk_int.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "tests/common/help/helptree.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

const std::string kStage = std::string(QVX_STAGE_DIR) + "/";

class RunData : public ::testing::Test {
protected:
    test::RecordedHelp help{kStage};
    RecordingLauncher &launcher = help.launcher;
    std::vector<std::string> &reports = help.reports;
};

// Every page a command of the IDE or of qvxc opens is there.
TEST_F(RunData, HelpOpensEveryPageTheProgramsAskFor)
{
    for (const char *topic : {"Invoking_the_Command_Line_Compiler", "ProjectWizard", "PreProcessor",
                              "Basic_Types", "Operators", "Statements", "BuiltInFunctions_Directory"})
        ShowHelpTopic(topic, false);
    for (const char *topic : {"Editor_Keys", "Debugger_Overview"})
        ShowHelpTopic(topic, true);
    ShowHelpContents(false);
    ShowHelpContents(true);
    ShowHelpIndex();
    for (const std::uint16_t number : {1012, 1250, 20401, 20505, 33000})
        ShowMessageHelp(number);
    ShowMessageHelpAnchor(20404);
    EXPECT_EQ(reports, std::vector<std::string>{});
    EXPECT_EQ(launcher.requests.size(), 18u);
}

// Each line of a context map leads to a page that holds its anchor.
TEST_F(RunData, ContextMapsLeadToAnchorsThatExist)
{
    for (const char *help : {"qvxc", "zdw"}) {
        const std::string folder = kStage + "help/" + help + "/";
        const auto map = readFileBytes(folder + "context.map");
        ASSERT_TRUE(map) << map.error().text();
        std::size_t lines = 0;
        for (const std::string &line : textLines(*map)) {
            const std::size_t equals = line.find('='), hash = line.find('#');
            ASSERT_TRUE(equals != std::string::npos && hash > equals && hash != std::string::npos) << line;
            const auto page = readFileBytes(folder + line.substr(equals + 1, hash - equals - 1));
            ASSERT_TRUE(page) << help << ": " << line;
            EXPECT_NE(page->find("id=\"" + line.substr(hash + 1) + "\""), std::string::npos) << help << ": " << line;
            ++lines;
        }
        EXPECT_GT(lines, 10u) << help;
    }
}

// Every interrupt name of every family's table has its description in "ints.txt".
TEST_F(RunData, EveryInterruptNameIsDescribed)
{
    const auto lines = ReadDeviceTextFile("ints.txt");
    ASSERT_TRUE(lines) << lines.error().text();
    for (const char family : {'D', 'H', 'M', 'S', 'U'}) {
        SelectInterruptTable(family);
        for (int bit = 1; bit <= 127; ++bit) {
            const std::string name = GetInterruptName(bit);
            if (!name.empty()) {
                EXPECT_NE(LastDescription(*lines, name), "") << family << " " << name;
            }
        }
    }
}

TEST_F(RunData, FusesDriversAndTemplateAreThere)
{
    const auto fuses = ReadDeviceTextFile("fuses.txt");
    ASSERT_TRUE(fuses) << fuses.error().text();
    std::set<std::string> keywords;
    for (const std::string &line : *fuses) {
        EXPECT_NE(DescriptionOf(line), "") << line;
        EXPECT_TRUE(keywords.insert(std::string(FirstWord(line))).second) << "twice: " << line;
    }
    for (const char *keyword : {"HS", "XT", "NOWDT", "WDT", "PROTECT", "NOLVP", "BROWNOUT", "INTRC_IO"})
        EXPECT_TRUE(keywords.contains(keyword)) << keyword;

    const std::vector<SxDriver> drivers = ReadSxDriverTable(GetVircDir() + "drivers.dat");
    ASSERT_FALSE(drivers.empty());
    for (const SxDriver &driver : drivers)
        EXPECT_TRUE(driver.Listed && !driver.Include.empty() && !driver.InitCall.empty()) << driver.Include;

    const auto rtf = readFileBytes(GetVircDir() + "template_sdd.rtf");
    ASSERT_TRUE(rtf);
    EXPECT_TRUE(rtf->starts_with("{\\rtf1")) << *rtf;
}

} // namespace
} // namespace qvx
