// The SX wizard's window, offscreen: a person's run from the file dialog to the two files, and
// the two ways to cancel.
#include "ide/build/runsxwizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "common/zdwhelp.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/enternumber.h"
#include "ide/build/zdwpopup.h"
#include "ide/build/zdwsxwiz.h"
#include "platform/shellopen.h"
#include "testing/devdb/standarddb.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "tests/ui/modal.h"
#include "ui/fnpnumericedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Binary mode keeps the line ends as they were written, so the checks on "\n" hold. A file that
// cannot be opened gives an empty string, and the searches in it then fail.
std::string readText(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own install folder inside the scratch folder, filled before the install and
// database settings are pointed at it.
class SxWizardDialogTest : public test::ScratchTest {
protected:
    void SetUp() override
    {
        test::testApplication(); // before any widget
        install = scratch.dir() + "install/";
        std::filesystem::create_directories(install + "dll");
        std::filesystem::create_directories(install + "help/qvxc");
        std::ofstream(install + "help/qvxc/ProjectWizard.htm") << "<html></html>\n";
        // One driver row, its fields divided by bars. The first pin entry names B0; the second
        // names no pin, and the run below expects its LCD_D4 on A0.
        std::ofstream(install + "drivers.dat") << "lcd.c|lcd_init();|LCD display|3B0LCD_E,3NXLCD_D4\n";
        devdb::writeStandardDatabases(install);
        SetInstallDirForTesting(install);
        SetDeviceDatabaseFile(install + "devices4.dat");
        SetHelpFiles("qvxc", 20000, "zdw");
        // The shell launcher is set for the whole process and points at a member of this fixture,
        // so TearDown must clear it before the member is destroyed.
        setShellLauncher(&launcher);
        // The projects go here and nothing else does, which lets the cancel test check for an
        // empty folder.
        std::filesystem::create_directories(scratch.dir() + "s");
    }
    void TearDown() override { setShellLauncher(nullptr); }

    std::string install;
    RecordingLauncher launcher;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
};

// Reads the form's model and not the grid, so a check through it shows that a change on a page
// reached the data the files are made from.
const SxPin *pinOf(Tfzdwsxwiz &form, const char *name)
{
    return form.Model().FindPin(name);
}

TEST_F(SxWizardDialogTest, APersonsRunWritesBothFiles)
{
    ScopedDialogs installed(answers);
    // The name is given without an extension, and the form must show it as proj.c.
    answers.expectSaveFile("New Project Main File Name", scratch.dir() + "s/proj");
    std::string codeShown;
    std::vector<SxPin> firstVisit;
    bool answered = false;
    // Set up before RunSxWizard, because the form is shown and closed inside that call.
    test::whenShown<Tfzdwsxwiz>([&](Tfzdwsxwiz &form) {
        // Checked after the run. If the form never appeared, the expectations in this lambda would
        // be skipped and the test could pass without them.
        answered = true;
        EXPECT_EQ(form.windowTitle(), "New project");
        EXPECT_EQ(form.PageName(), "General");
        EXPECT_EQ(form.MainNameLabel()->text().toStdString(), scratch.dir() + "s/proj.c");
        form.DeviceCombo()->setCurrentText(QStringLiteral("SX48BD"));

        form.ShowPage("Other");
        EXPECT_TRUE(form.TimerPanel(0)->isVisibleTo(&form));
        form.TimerMode(0)->setCurrentIndex(1); // PWM
        form.TimerGoal(0)->setValue(1000);
        // The signal is sent by hand, as it would come when a person leaves the field after
        // typing; the line checked next must then show the new frequency.
        emit form.TimerGoal(0)->editingFinished();
        EXPECT_EQ(form.TimerLine(0, 0)->text(), "PWM - Freq = 1000 Hz,  Duty = 50.00%");

        form.ShowPage("Drivers");
        ASSERT_EQ(form.DriverList()->count(), 1);
        form.DriverList()->item(0)->setCheckState(Qt::Checked);

        form.ShowPage("I/O Pins");
        const SxPin *b6 = pinOf(form, "B6");
        ASSERT_TRUE(b6);
        // B6 carries the name in brackets and is locked because timer 0 was set to PWM on the
        // Other page.
        EXPECT_EQ(b6->Identifiers, "PIN_B6,(PWM1)");
        EXPECT_TRUE(b6->Locked);
        EXPECT_EQ(pinOf(form, "B0")->Identifiers, "PIN_B0,LCD_E");
        EXPECT_EQ(pinOf(form, "A0")->Identifiers, "PIN_A0,LCD_D4");
        const QTableWidget *grid = form.PinGrid();
        ASSERT_EQ(grid->rowCount(), static_cast<int>(form.Model().Pins.size()));
        // A copy, to compare with the pins after leaving the page and coming back. Applying the
        // drivers a second time must not turn "PIN_B0,LCD_E" into "PIN_B0,LCD_E,LCD_E".
        firstVisit = form.Model().Pins;

        form.ShowPage("General");
        form.ShowPage("I/O Pins");
        ASSERT_EQ(form.Model().Pins.size(), firstVisit.size());
        for (std::size_t i = 0; i < firstVisit.size(); ++i)
            EXPECT_EQ(form.Model().Pins[i].Identifiers, firstVisit[i].Identifiers);

        // An edit in the grid goes back into the model.
        const int b3 = grid->findItems(QStringLiteral("B3"), Qt::MatchExactly).front()->row();
        form.PinGrid()->item(b3, 3)->setText(QStringLiteral("PIN_B3,LED"));
        EXPECT_EQ(pinOf(form, "B3")->Identifiers, "PIN_B3,LED");

        form.ShowPage("Other");
        // Must come before the click, since the popup is answered while the click is still being
        // handled.
        test::whenShown<Tfzdwpopup>([&](Tfzdwpopup &popup) {
            codeShown = popup.Memo()->toPlainText().toStdString();
            EXPECT_EQ(popup.windowTitle(), "Code");
            popup.accept();
        });
        form.ViewCodeButton()->click();

        form.HelpButton()->click();
        form.accept();
    });
    std::string mainFile, headerFile;
    RunSxWizard(mainFile, headerFile);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answers.verify().empty());
    EXPECT_NE(codeShown.find("Inserted into .c file in main():"), std::string::npos) << codeShown;
    EXPECT_NE(codeShown.find("setup_timer_1(tPWM,DIV_BY_"), std::string::npos) << codeShown;

    EXPECT_EQ(mainFile, scratch.dir() + "s/proj.c");
    EXPECT_EQ(headerFile, scratch.dir() + "s/proj.h");
    const std::string main = readText(mainFile);
    const std::string header = readText(headerFile);
    EXPECT_NE(main.find("#include \"" + headerFile + "\"\n"), std::string::npos) << main;
    // The two equal counts are the 50% duty: 10000 + 10000 is 20000 for a period, and 1000 periods
    // a second make 20,000,000 with a divider of 1.
    EXPECT_NE(main.find("   setup_timer_1(tPWM,DIV_BY_1,10000,10000);\n"), std::string::npos) << main;
    EXPECT_NE(main.find("#include <lcd.c>\n"), std::string::npos) << main;
    EXPECT_NE(header.find("#include <SX48BD.h>\n"), std::string::npos) << header;
    // LED was typed for B3 in the grid, so this line proves the edit went through the model into
    // the header.
    EXPECT_NE(header.find("#define LED   51\n"), std::string::npos) << header;

    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests.front().arguments,
              std::vector<std::string>{"file://" + install + "help/qvxc/ProjectWizard.htm"});
}

// OK at once gives the files of the defaults: C6 is the RS-232 transmit pin, so an output.
TEST_F(SxWizardDialogTest, OkAtOnceAppliesEveryPagesDefaults)
{
    ScopedDialogs installed(answers);
    answers.expectSaveFile("New Project Main File Name", scratch.dir() + "s/proj.c");
    // No page is visited, so the defaults have to be applied when the form is accepted.
    test::whenShown<Tfzdwsxwiz>([](Tfzdwsxwiz &form) { form.accept(); });
    std::string mainFile, headerFile;
    RunSxWizard(mainFile, headerFile);
    const std::string main = readText(mainFile);
    // C6 is the second entry, so the list runs down from C7.
    EXPECT_NE(main.find("   set_mode_C(mTTLIN,mOUTPUT,mTTLIN,"), std::string::npos) << main;
}

TEST_F(SxWizardDialogTest, AMissingDriverTableIsNamedOnTheDriversPage)
{
    // With the table in place the label must be absent; otherwise finding it later would prove
    // nothing. The second form gets a new model, made after the file is removed.
    TSxWizard withTable;
    Tfzdwsxwiz shipped(withTable);
    EXPECT_EQ(shipped.findChild<QLabel *>("DriversMissing"), nullptr);
    std::filesystem::remove(install + "drivers.dat");
    TSxWizard model;
    Tfzdwsxwiz form(model);
    const QLabel *missing = form.findChild<QLabel *>("DriversMissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text().toStdString(),
              install + "drivers.dat is missing: it lists the standard drivers this page offers.");
}

TEST_F(SxWizardDialogTest, CancelInTheFileDialogOrOnTheFormWritesNothing)
{
    ScopedDialogs installed(answers);
    // Both names start filled, so the empty strings below show that a cancelled run clears them.
    std::string mainFile = "x", headerFile = "y";
    answers.expectSaveFile("New Project Main File Name", std::nullopt);
    RunSxWizard(mainFile, headerFile);
    EXPECT_EQ(mainFile, "");
    EXPECT_EQ(headerFile, "");

    answers.expectSaveFile("New Project Main File Name", scratch.dir() + "s/proj.c");
    test::whenShown<Tfzdwsxwiz>([](Tfzdwsxwiz &form) { form.reject(); });
    RunSxWizard(mainFile, headerFile);
    EXPECT_EQ(mainFile, "");
    EXPECT_EQ(headerFile, "");
    EXPECT_TRUE(answers.verify().empty());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.dir() + "s"));
}

TEST_F(SxWizardDialogTest, FormControlsFollowTheModel)
{
    TSxWizard model;
    model.update_general_page();
    Tfzdwsxwiz form(model);
    EXPECT_EQ(form.OscillatorCombo()->currentText(), "HS - 4-20 mhz clock");
    // The form is never shown in this test, so isVisible would be false whatever the panel's
    // state. isVisibleTo tells whether it would show along with the form.
    EXPECT_FALSE(form.TimerPanel(0)->isVisibleTo(&form));
    // The comparator's spin steps up 0, 1, 2, 0 and down 0, 2, 1, 0.
    form.ShowPage("Other");
    EXPECT_EQ(form.ComparatorLabel()->text(), "off");
    // From "off", which is 0, one step down wraps to 2, the setting whose text is "B0,ON".
    form.Model().ComparatorDown();
    EXPECT_EQ(form.Model().ComparatorText, "B0,ON");
    // Choosing an internal oscillator sets the clock.
    form.ShowPage("General");
    form.OscillatorCombo()->setCurrentIndex(4);
    EXPECT_EQ(form.Model().Settings.Clock, 4000000);
}

TEST_F(SxWizardDialogTest, AskNumberRoundsTheValue)
{
    test::whenShown<TFenternumber>([](TFenternumber &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Enter Number");
        // Cutting off the fraction would give 41, so 42 proves rounding to the nearest whole
        // number.
        dialog.Edit()->setValue(41.6);
        dialog.OkButton()->click();
    });
    EXPECT_EQ(AskNumber("How many?"), 42);
}

} // namespace
} // namespace qvx
