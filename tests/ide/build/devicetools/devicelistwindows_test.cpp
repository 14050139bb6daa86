// "Fuse Review" and "Valid #INT_ Keywords": the rows of the project's device, "Copy", one
// window of each at a time, and what a missing description file or device gives.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "devicetoolstree.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"
#include "ide/build/zdwfuse.h"
#include "ide/build/zdwints.h"
#include "testing/devdb/devdbbuilder.h"

namespace qvx {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Opens the fuse and interrupt list windows through their Show functions and compares their
// contents as tables of text. FuseReviewWindow and ValidInterruptsWindow give the current window
// of their kind, or null, and a further Show call reuses the one that is open. Choosing a device
// in the combo fills the list again from the database and the description file. Closing a window
// only schedules its deletion, so deleteClosedWindows has to run before the pointer reads null or
// a fresh window can be opened.
Rows rowsOf(QTreeWidget &list)
{
    Rows rows;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        std::vector<std::string> &cells = rows.emplace_back();
        for (int column = 0; column < list.columnCount(); ++column)
            cells.push_back(list.topLevelItem(row)->text(column).toStdString());
    }
    return rows;
}

class DeviceListWindows : public test::DeviceToolsTree {
protected:
    void SetUp() override
    {
        // The base class creates the scratch tree that the fixture files are written into, so it
        // goes first.
        DeviceToolsTree::SetUp();
        installFixture("fuses.txt");
        installFixture("ints.txt");
    }
    void TearDown() override
    {
        // The windows belong to no test object and would stay open into the next test. A test may
        // have opened one, both or neither, hence the null check.
        for (QWidget *window : {static_cast<QWidget *>(FuseReviewWindow()),
                                static_cast<QWidget *>(ValidInterruptsWindow())}) {
            if (window)
                window->close();
        }
        // Delivers the pending deletions while the base fixture is still set up; its own TearDown
        // follows last.
        deleteClosedWindows();
        DeviceToolsTree::TearDown();
    }
};

TEST_F(DeviceListWindows, FuseReviewOfTheTwoWordPartCopiesTheGoldenText)
{
    ShowFuseReview(projectFor("TESTFUSES6"), compilerBit(6));
    Tfzdwfuse *window = FuseReviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->DeviceCombo().DeviceName(), "TESTFUSES6");
    // A position is the configuration word, a dot and the bit in two digits, so 2.05 is bit 5 of
    // word 2. Rows are ordered by keyword, not position: PROTECT at 1.07 stands between two
    // entries of word 2. A keyword that sits at two bits, like MCLR, gets a row for each, and FRC
    // stays listed although it has no description.
    EXPECT_EQ(rowsOf(window->List()),
              (Rows{{"1.12", "FRC", ""},
                    {"1.00", "HS", "High speed oscillator"},
                    {"2.02", "LVP", "Low voltage programming"},
                    {"2.05", "MCLR", "Master clear pin used for reset"},
                    {"2.06", "MCLR", "Master clear pin used for reset"},
                    {"2.08", "NOWDT", "No watch dog timer"},
                    {"1.07", "PROTECT", "Code protected from reads"},
                    {"2.15", "WDT", "Watch dog timer"}}))
        << "RESERVED and the DEBUG entries 131-150 are left out";

    QAction &copy = window->CopyAction();
    EXPECT_FALSE(copy.isEnabled()) << "nothing selected";
    EXPECT_EQ(copy.shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(window->List().actions().contains(&copy)) << "on the right-click menu";
    // Known text on the clipboard makes sure that the golden text compared below was put there by
    // this copy.
    QApplication::clipboard()->setText("before");
    window->List().selectAll();
    ASSERT_TRUE(copy.isEnabled());
    copy.trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              readFixture("fusereview-testfuses6.golden"));

    // Only the selected rows, in list order.
    window->List().clearSelection();
    EXPECT_FALSE(copy.isEnabled());
    // Row 7 is selected before row 1, yet HS from row 1 is copied first. Cells are parted by tabs
    // and rows by CR LF, with no line end after the last row.
    window->List().topLevelItem(7)->setSelected(true);
    window->List().topLevelItem(1)->setSelected(true);
    copy.trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "1.00\tHS\tHigh speed oscillator\r\n2.15\tWDT\tWatch dog timer");
}

TEST_F(DeviceListWindows, OneFuseReviewAtATimeFreedWhenClosed)
{
    ShowFuseReview(projectFor("PIC16F877A"), compilerBit(1));
    Tfzdwfuse *first = FuseReviewWindow();
    ASSERT_NE(first, nullptr);
    // The two parts have different numbers of fuses, 19 and 20, so the count alone shows which
    // device is listed.
    EXPECT_EQ(first->List().topLevelItemCount(), 19);

    // Shown again for another project: the same window, now on that project's device.
    ShowFuseReview(projectFor("PIC12F629"), compilerBit(1));
    EXPECT_EQ(FuseReviewWindow(), first);
    EXPECT_EQ(first->DeviceCombo().DeviceName(), "PIC12F629");
    EXPECT_EQ(first->List().topLevelItemCount(), 20);

    // Choosing another device lists its fuses.
    first->DeviceCombo().setCurrentIndex(first->DeviceCombo().findText("PIC16F877A"));
    EXPECT_EQ(first->List().topLevelItemCount(), 19);

    first->findChild<QToolButton *>("HelpButton")->click();
    EXPECT_EQ(helpShown, std::vector<int>{kFuseReviewHelp});

    first->close();
    // close() alone leaves the object alive until its deferred deletion is delivered; only then
    // does the accessor return null. The pointer in first must not be used after this.
    deleteClosedWindows();
    EXPECT_EQ(FuseReviewWindow(), nullptr);
}

TEST_F(DeviceListWindows, FuseReviewWithoutAListedDeviceTakesTheSecondOrTheOnlyOne)
{
    // Two devices that both have fuses: with the unchecked lookup the last record's fuses
    // would stand in for a device that is not selected.
    namespace db = devdb;
    db::HeaderBuilder header;
    header.text("ONLY").text("LAST");
    db::DatabaseBuilder database;
    // ONLYPART is made for compiler 1 and LASTPART for compiler 3, so a window opened for
    // compilerBit(1) offers only the first.
    database.add(header)
        .add(db::DeviceBuilder("ONLYPART", 1).fuse(1, 0x0010, 0, 1, 1))
        .add(db::DeviceBuilder("LASTPART", 3).fuse(1, 0x0001, 0, 2, 1));
    write("db/small.dat", database.bytes());
    // Replaces the fixture's database, and has to happen before the window builds its device list.
    SetDeviceDatabaseFile(path("db/small.dat"));

    // No symbol file was written for p/none, so the project names no device and the combo has to
    // choose one itself.
    ShowFuseReview(path("p/none"), compilerBit(1));
    Tfzdwfuse *window = FuseReviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DeviceCombo().DeviceName(), "ONLYPART");
    // The mask 0x0010 has bit 4 set, which gives 1.04. LASTPART's 0x0001 would have shown as bit 0
    // with the keyword LAST.
    EXPECT_EQ(rowsOf(window->List()), (Rows{{"1.04", "ONLY", ""}}));

    // No devices at all: an empty list. (A visible window keeps its device list.)
    window->close();
    deleteClosedWindows();
    // An empty compiler set matches no device, so both the combo and the list stay empty and the
    // window still opens.
    ShowFuseReview(path("p/none"), 0);
    window = FuseReviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DeviceCombo().count(), 0);
    EXPECT_EQ(window->List().topLevelItemCount(), 0);
}

TEST_F(DeviceListWindows, FuseReviewOfATypedUnknownDeviceIsEmpty)
{
    ShowFuseReview(projectFor("PIC16F877A"), compilerBit(1));
    Tfzdwfuse *window = FuseReviewWindow();
    ASSERT_NE(window, nullptr);
    window->DeviceCombo().setEditText("PIC16F999");
    // Setting the text from code does not finish an edit, so the signal is sent by hand. The rows
    // of PIC16F877A must go, because the typed name has no record.
    emit window->DeviceCombo().lineEdit()->editingFinished();
    EXPECT_EQ(window->List().topLevelItemCount(), 0);
}

// Without "fuses.txt" the fuses are listed without descriptions, and the file is named once,
// not at every device chosen.
TEST_F(DeviceListWindows, MissingFusesTxtIsNamedOnceAndTheFusesStillListed)
{
    std::filesystem::remove(scratch / "install/fuses.txt");
    // The expected box is queued before the window opens, since the description file is read while
    // the window fills its list.
    answers.expectError("fuses.txt: No such file or directory\nThis file holds the descriptions");
    ShowFuseReview(projectFor("PIC16F877A"), compilerBit(1));
    ASSERT_NE(FuseReviewWindow(), nullptr);
    QTreeWidget &list = FuseReviewWindow()->List();
    ASSERT_GT(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(2), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    TMyHtComboPic &devices = FuseReviewWindow()->DeviceCombo();
    // Fills the list a second time with the file still missing. No further box is scripted, so
    // another error would fail the test.
    devices.setCurrentIndex(devices.findText("PIC18F4520"));
    EXPECT_GT(list.topLevelItemCount(), 0);
    EXPECT_TRUE(answers.verify().empty()) << "one box";
}

TEST_F(DeviceListWindows, InterruptKeywordsOfSxAndOfPartsWithoutNames)
{
    // The three compiler bits bring all the devices used below into one combo, so the test can
    // step through them in a single window.
    ShowValidInterrupts(projectFor("SX28AC"), compilerBit(4) | compilerBit(5) | compilerBit(6));
    Tfzdwints *window = ValidInterruptsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(rowsOf(window->List()),
              (Rows{{"RB0", "Change on pin B0"}, {"RTCC", "Timer 0 overflow"}}));

    TMyHtComboPic &devices = window->DeviceCombo();
    // The list is replaced with each choice: the SX names must be gone once TESTFUSES6 is
    // selected.
    devices.setCurrentIndex(devices.findText("TESTFUSES6"));
    EXPECT_EQ(rowsOf(window->List()),
              (Rows{{"EXT", "External interrupt"}, {"TIMER1", "Timer 1 overflow"}}))
        << "bit 100 is beyond the family's table";
    devices.setCurrentIndex(devices.findText("TESTINTS5"));
    EXPECT_EQ(window->List().topLevelItemCount(), 0) << "family without a table";

    // Selecting all in an empty list selects nothing, so there is nothing to copy and the action
    // stays disabled.
    window->List().selectAll();
    EXPECT_FALSE(window->CopyAction().isEnabled());
    window->findChild<QToolButton *>("HelpButton")->click();
    EXPECT_EQ(helpShown, std::vector<int>{kValidInterruptsHelp});
}

TEST_F(DeviceListWindows, InterruptKeywordsSelectTheFirstDeviceWhenTheProjectHasNone)
{
    ShowValidInterrupts(path("p/none"), compilerBit(4));
    ASSERT_NE(ValidInterruptsWindow(), nullptr);
    EXPECT_EQ(ValidInterruptsWindow()->DeviceCombo().DeviceName(), "SX20AC") << "first by name";
    // Kept for comparison after ints.txt is gone: the rows come from the device's interrupt names,
    // and the file only adds descriptions, so the count must not change.
    const int listed = ValidInterruptsWindow()->List().topLevelItemCount();
    EXPECT_GT(listed, 0);

    std::filesystem::remove(scratch / "install/ints.txt");
    answers.expectError("ints.txt");
    // Showing the window that is already open reads the description file again, which is what
    // brings up the error box.
    ShowValidInterrupts(path("p/none"), compilerBit(4));
    EXPECT_TRUE(answers.verify().empty());
    EXPECT_EQ(ValidInterruptsWindow()->List().topLevelItemCount(), listed) << "names without descriptions";
}

} // namespace
} // namespace qvx
