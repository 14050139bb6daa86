// The device tools over the run tree's database, made from gputils: the chip selector lists
// its parts and shows their facts, and the fuse review of the PIC18F4520 lists every one of its
// seven configuration words.
#include <set>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "devicetoolstree.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"
#include "ide/build/zdwfuse.h"
#include "ide/build/zdwselpart.h"

namespace qvx {
namespace {

// Runs the chip selector and the fuse review on the staged devices4.dat instead of the small
// database of the other device-tool tests, so that file has to be built beforehand. SetUp switches
// the database after the base class has done its part, and TearDown closes the review window
// before handing back. The tests pick parts by name and check a sample of what the windows show.
class RunTreeDatabase : public test::DeviceToolsTree {
protected:
    void SetUp() override
    {
        DeviceToolsTree::SetUp();
        installFixture("fuses.txt");
        SetDeviceDatabaseFile(std::string(QVX_STAGE_DIR) + "/devices4.dat");
    }
    void TearDown() override
    {
        if (QWidget *window = FuseReviewWindow())
            window->close();
        deleteClosedWindows();
        DeviceToolsTree::TearDown();
    }
};

TEST_F(RunTreeDatabase, TheChipSelectorListsTheGeneratedParts)
{
    Tfzdwselpart form(compilerBit(0) | compilerBit(1) | compilerBit(3));
    TMyHtComboPic &devices = form.DeviceCombo();
    // A lower bound instead of an exact count, so parts can be added to the database without
    // touching the test.
    EXPECT_GT(devices.count(), 600);
    devices.setCurrentIndex(devices.findText("PIC16F628A"));
    // findText gives -1 for a part that is not listed, which clears the selection; this stops the
    // test there, before facts of no device are compared.
    ASSERT_EQ(devices.DeviceName(), "PIC16F628A");
    EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "ZKE");
    EXPECT_FALSE(form.findChild<QCheckBox *>("NoDeviceId")->isChecked());
    EXPECT_EQ(form.ProgrammingList().item(0)->checkState(), Qt::Checked);

    // The second part goes into the same form, so the compiler and the check box must both change
    // from what the first one left.
    devices.setCurrentIndex(devices.findText("PIC18F26K22"));
    ASSERT_EQ(devices.DeviceName(), "PIC18F26K22");
    EXPECT_EQ(form.findChild<QLineEdit *>("Compiler")->text(), "ZKI");
    EXPECT_TRUE(form.findChild<QCheckBox *>("NoDeviceId")->isChecked()) << "reached by name only";
}

TEST_F(RunTreeDatabase, TheFuseReviewOfThePic18f4520ShowsAllSevenWords)
{
    ShowFuseReview(projectFor("PIC18F4520"), compilerBit(3));
    Tfzdwfuse *window = FuseReviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DeviceCombo().DeviceName(), "PIC18F4520");
    QTreeWidget &list = window->List();
    // A word has many rows, and the set reduces them to the distinct word numbers.
    std::set<std::string> words;
    std::set<std::string> keywords;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const std::string position = list.topLevelItem(row)->text(0).toStdString();
        // Keeps what precedes the dot, so a position such as 2.05 counts as word 2.
        words.insert(position.substr(0, position.find('.')));
        keywords.insert(list.topLevelItem(row)->text(1).toStdString());
    }
    EXPECT_EQ(words, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    for (const char *keyword : {"OSC_HS", "WDTPS_32768", "MCLRE_ON", "XINST_OFF", "CPB_ON",
                                "WRTD_OFF", "EBTRB_ON"})
        EXPECT_TRUE(keywords.count(keyword)) << keyword;
}

} // namespace
} // namespace qvx
