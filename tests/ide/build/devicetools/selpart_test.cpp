// "Select Target Chip": the chosen name with OK, none with Cancel, and the facts it shows.
#include "ide/build/zdwselpart.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "devicetoolstree.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"
#include "tests/ide/build/devicefacts/printers.h"

namespace qvx {
namespace {

// Runs act on the chooser as soon as it shows.
void onChooser(std::function<void(Tfzdwselpart &)> act)
{
    // Tests the chip chooser both through the modal SelectTargetChip call and as a form built
    // directly. The modal call returns only when the dialog closes, so the actions are queued
    // first: this zero timer fires inside the dialog's own event loop, and the action has to end
    // by clicking OK or Cancel. The tests of the displayed facts skip that loop; they construct
    // the form, choose a device and read its controls by object name.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<Tfzdwselpart *>(QApplication::activeModalWidget());
        // The cast gives null when no chooser is the active modal window; the assertion then
        // leaves the lambda before act would dereference it.
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

bool checked(QWidget &form, const char *name)
{
    // name must be the check box's exact object name, as findChild returns null for an unknown one
    // and the result is dereferenced at once.
    return form.findChild<QCheckBox *>(name)->isChecked();
}

bool toolsChecked(QListWidget &list)
{
    // True only if both tools are ticked, so a false result means that at least one is not.
    return list.item(0)->checkState() == Qt::Checked && list.item(1)->checkState() == Qt::Checked;
}

void choose(TMyHtComboPic &devices, const char *name)
{
    // A name that is not listed gives index -1, which clears the selection.
    devices.setCurrentIndex(devices.findText(name));
}

class SelectTargetChipTest : public test::DeviceToolsTree {};

TEST_F(SelectTargetChipTest, OkReturnsTheChosenDeviceAndCancelNone)
{
    onChooser([](Tfzdwselpart &form) {
        EXPECT_EQ(form.windowTitle(), "Select Target Chip");
        EXPECT_EQ(form.DeviceCombo().DeviceName(), "PIC16F877A");
        EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "ZKE");
        choose(form.DeviceCombo(), "PIC18F4520");
        form.OkButton().click();
    });
    EXPECT_EQ(SelectTargetChip(compilerBit(1) | compilerBit(3)), "PIC18F4520");

    onChooser([](Tfzdwselpart &form) {
        choose(form.DeviceCombo(), "PIC18F4520");
        form.CancelButton().click();
    });
    // A device was chosen before Cancel, yet the result is empty: the selection counts only with
    // OK.
    EXPECT_EQ(SelectTargetChip(compilerBit(1) | compilerBit(3)), "");
}

TEST_F(SelectTargetChipTest, ControlsShowTheFactsOfTheSelection)
{
    Tfzdwselpart form(kAllCompilers);
    // The three devices chosen in turn tick each of the five check boxes at least once. Using one
    // form for all of them also shows that ticks are taken back: QvxBetaSupport is set here and
    // must be clear for PIC24FJ64GA002.
    choose(form.DeviceCombo(), "SX28AC");
    EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "ZKR");
    EXPECT_TRUE(checked(form, "QvxBetaSupport"));
    EXPECT_TRUE(checked(form, "NoDeviceId"));
    EXPECT_FALSE(checked(form, "BetaSupport"));
    EXPECT_FALSE(toolsChecked(form.ProgrammingList())) << "algorithm 13";
    EXPECT_FALSE(toolsChecked(form.DebuggingList()));

    choose(form.DeviceCombo(), "PIC24FJ64GA002");
    EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "ZKO");
    EXPECT_TRUE(checked(form, "BetaSupport"));
    EXPECT_TRUE(checked(form, "ThreeVolt"));
    EXPECT_FALSE(checked(form, "QvxBetaSupport"));
    EXPECT_TRUE(toolsChecked(form.ProgrammingList())) << "algorithm 39";
    EXPECT_FALSE(toolsChecked(form.DebuggingList()));

    choose(form.DeviceCombo(), "PIC12F629");
    EXPECT_TRUE(checked(form, "IcdHeader"));
    EXPECT_TRUE(toolsChecked(form.DebuggingList()));

    // The tool lists take no focus and no ticks.
    for (QListWidget *list : {&form.ProgrammingList(), &form.DebuggingList()}) {
        EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    }
}

TEST_F(SelectTargetChipTest, ANameNotInTheDatabaseClearsEveryFact)
{
    Tfzdwselpart form(kAllCompilers);
    choose(form.DeviceCombo(), "PIC12F629");
    // Makes sure there are facts to lose, so the comparison with an empty ChipFacts below proves
    // that they were cleared.
    ASSERT_NE(form.Facts(), ChipFacts{});
    form.DeviceCombo().setEditText("PIC16F999");
    // Ends the edit as leaving the field would, since setting the text from code does not send
    // this signal.
    emit form.DeviceCombo().lineEdit()->editingFinished();
    EXPECT_EQ(form.Facts(), ChipFacts{});
    EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "");
    for (const char *name : {"BetaSupport", "QvxBetaSupport", "ThreeVolt", "NoDeviceId",
                             "IcdHeader"})
        EXPECT_FALSE(checked(form, name)) << name;
    EXPECT_FALSE(toolsChecked(form.ProgrammingList()));
    EXPECT_FALSE(toolsChecked(form.DebuggingList()));
}

TEST_F(SelectTargetChipTest, WithoutPic16f877aInTheSetNothingIsSelectedAndNoFactShows)
{
    Tfzdwselpart form(compilerBit(4));
    EXPECT_EQ(form.DeviceCombo().DeviceName(), "");
    EXPECT_EQ(form.Facts(), ChipFacts{});
}

TEST_F(SelectTargetChipTest, AStandInTakesThePlaceOfTheDialog)
{
    SetDeviceToolFunctions({.selectTargetChip = [](CompilerSet set) {
        return "stand-in " + std::to_string(set);
    }});
    EXPECT_EQ(SelectTargetChip(compilerBit(2)), "stand-in 4");
    SetDeviceToolFunctions({});
}

} // namespace
} // namespace qvx
