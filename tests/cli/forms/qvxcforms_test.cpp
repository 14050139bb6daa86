// qvxc's chip list and open-file mode, in-process over the standard test database.
#include <QListWidget>

#include <gtest/gtest.h>

#include "cli/forms/qvxcchips.h"
#include "cli/forms/qvxcmain.h"
#include "common/zk_dirs.h"
#include "platform/shellopen.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Drives the chip list window, the open-file mode and the whole of RunQvxc in-process, with files,
// dialogs and program launches under the test's control. SetUp creates the application object and
// writes the device databases into the scratch install folder before a test builds a form. Launch
// requests collect in the recording launcher, and openedFiles turns them into a list of paths. The
// tests that call RunQvxc script its dialogs: answers are queued first, installed for the length
// of a block, and verified after it.
class QvxcForms : public test::ScratchTest {
protected:
    void SetUp() override
    {
        test::testApplication();
        SetInstallDirForTesting(scratch.dir());
        devdb::writeStandardDatabases(scratch.dir());
        setShellLauncher(&launcher);
    }
    void TearDown() override
    {
        // The launcher is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes away.
        setShellLauncher(nullptr);
        SetInstallDirForTesting("");
    }
    std::vector<std::string> openedFiles() const
    {
        std::vector<std::string> files;
        for (const RecordingLauncher::Request &request : launcher.requests) {
            // An EXPECT, not an ASSERT, because a fatal assertion can only be used in a function
            // that returns void.
            EXPECT_EQ(request.program, "xdg-open");
            files.insert(files.end(), request.arguments.begin(), request.arguments.end());
        }
        return files;
    }

    RecordingLauncher launcher;
};

std::vector<std::string> lines(const QListWidget &list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

TEST_F(QvxcForms, ChipListShowsEachCompiledFamilyInDatabaseOrder)
{
    Tfqvxcchips chips;
    EXPECT_EQ(chips.windowTitle().toStdString(), "List of all chips");
    // Items come in row order, so the comparison below also checks the order of the database,
    // which is not alphabetical: the PIC12F509 follows the PIC16F877A.
    const std::vector<std::string> shown = lines(*chips.listbox());
    const std::vector<std::string> first{
        "PIC12F629\tZKE",    "PIC12F675\tZKE",     "PIC16F630\tZKE",   "PIC16F676\tZKE",
        "PIC16F877A\tZKE",   "PIC12F509\tZKA",     "PIC18F4520\tZKI",  "PIC18F67J60\tZKI",
        "DSPIC30F4013\tZKO", "PIC24FJ64GA002\tZKO", "PIC14000\tZKE",   "SX28AC\t\tZKR",
        "SX48BD\t\tZKR",     "SX20AC\t\tZKR",      "TESTPART2\tZKY",   "#HASHPART\tZKE",
        "9DIGITPART\tZKE",   "PIC16F505\tZKA",
    };
    // Guards the range below, which would run past the end of a shorter list. Only the beginning
    // is compared, so devices added at the end of the database do not break this test.
    ASSERT_GE(shown.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + first.size()), first);
    for (const std::string &line : shown) {
        // The two devices whose compiler id has no chip list line must be left out entirely,
        // wherever they stand in the database.
        EXPECT_EQ(line.find("TESTPART5"), std::string::npos); // id 5
        EXPECT_EQ(line.find("TESTPART7"), std::string::npos); // id 7
        EXPECT_NE(line.front(), '@');
    }
}

TEST_F(QvxcForms, DoubleClickOpensTheHeaderFileOfTheSelectedDevice)
{
    Tfqvxcchips chips;
    chips.listboxDblClick();
    EXPECT_TRUE(launcher.requests.empty()); // nothing selected

    // The lambda returns nothing so that ASSERT_FALSE can be used in it. A failure leaves only the
    // lambda, and the test goes on with the old selection.
    const auto select = [&](const char *name) {
        const auto found = chips.listbox()->findItems(name, Qt::MatchStartsWith);
        ASSERT_FALSE(found.empty()) << name;
        chips.listbox()->setCurrentItem(found.front());
    };
    select("PIC16F877A");
    chips.listboxDblClick();
    select("SX28AC");
    chips.listboxDblClick();
    EXPECT_EQ(openedFiles(), (std::vector<std::string>{scratch.dir() + "devices/16F877A.h",
                                                       scratch.dir() + "devices/SX28AC.h"}));
}

TEST_F(QvxcForms, OpenFileModeOpensTheFirstFolderThatHasTheFile)
{
    // both.h lies in both folders and must be opened once, from the drivers folder, so that one is
    // searched first. 16F877A.h is written only to the devices folder and shows that the search
    // goes on. NONAME.C is in neither and leads to no launch.
    test::writeFile(GetDriversDir() + "both.h", "");
    test::writeFile(GetDevicesDir() + "both.h", "");
    test::writeFile(GetDevicesDir() + "16F877A.h", "");
    ShowExampleFile("both.h");
    ShowExampleFile("16F877A.h");
    ShowExampleFile("NONAME.C");
    EXPECT_EQ(openedFiles(), (std::vector<std::string>{GetDriversDir() + "both.h",
                                                       GetDevicesDir() + "16F877A.h"}));
}

TEST_F(QvxcForms, PromptAsksUntilCancelledOrGivenAJob)
{
    ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
    // The order matters: the empty text must lead to a second prompt, and only the missing value,
    // which stands for Cancel, ends the loop.
    answers.expectPrompt("Enter file to compile: ", std::string())
        .expectPrompt("Enter file to compile: ", std::nullopt);
    {
        ScopedDialogs installed(answers);
        EXPECT_EQ(RunQvxc({}), 0); // an empty entry asks again; Cancel ends with 0
    }
    // Called once the dialogs are no longer installed, to report scripted answers that were never
    // asked for.
    answers.verify();

    ScriptedDialogs about([](const std::string &failure) { ADD_FAILURE() << failure; });
    about.expectPrompt("Enter file to compile: ", std::string("+V"));
    {
        ScopedDialogs installed(about);
        EXPECT_EQ(RunQvxc({}), kExitWindowClosed); // the About box, closed at once headless
    }
    about.verify();
}

TEST_F(QvxcForms, FatalErrorsAreEachShownAndStartNothing)
{
    // The file really exists in a folder that open-file mode searches, so the empty launch list at
    // the end is due to the fatal errors and not to a missing file.
    test::writeFile(GetDevicesDir() + "x.h", "");
    ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
    // Both bad options are shown, in the order of the arguments, although the valid name x.h
    // stands between them.
    answers.expectInformation("Invalid option: +K").expectInformation("Unknown option: +IX");
    {
        ScopedDialogs installed(answers);
        EXPECT_EQ(RunQvxc({"+X", "+K", "x.h", "+IX"}), kExitWindowClosed);
    }
    answers.verify();
    EXPECT_TRUE(launcher.requests.empty()); // open-file mode did not run
}

} // namespace
} // namespace qvx
