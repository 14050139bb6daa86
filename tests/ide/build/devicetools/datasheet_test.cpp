// "View Data Sheet": the folder and its other PDFs, the project's device, the "Not Found: "
// loop, the opened file and the settings kept when the folder changed.
#include "ide/build/zdwpdf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "devicetoolstree.h"
#include "ide/build/myhtcombou.h"
#include "platform/inifile.h"

namespace qvx {
namespace {

// Drives the data sheet dialog over a scratch folder of PDFs, with scripted answers for its
// message boxes and a recording launcher in place of the desktop's opener. The tests build the
// form for a project and a compiler set, click a button, then read the list, the launched request,
// the dialog's result or the settings file. An expected box has to be queued before the click,
// because the dialog asks while the click is still being handled.
std::vector<std::string> itemsOf(QComboBox &list)
{
    std::vector<std::string> items;
    for (int index = 0; index < list.count(); ++index)
        items.push_back(list.itemText(index).toStdString());
    return items;
}

class DataSheetDialog : public test::DeviceToolsTree {
protected:
    void SetUp() override
    {
        DeviceToolsTree::SetUp();
        // The mixed-case extensions check that PDFs are found whatever their case. The text file
        // and 39582b.pdf are there to be left out of the list of other PDFs.
        test::makeTree(scratch.path(), {"sheets/pic18f4520.pdf", "sheets/Errata.PDF",
                                        "sheets/39582b.pdf", "sheets/readme.txt"});
        // The settings must be in place before a test constructs the form. The folder is stored
        // without its closing slash, so the dialog has to supply one when it forms a file name.
        writeSettings("[datasheets]\ndirectory=" + dir() + "sheets\n");
    }
    std::vector<std::string> opened() const
    {
        std::vector<std::string> files;
        // Joins the program and its first argument; at(0) throws if a request names no file, which
        // fails the test.
        for (const auto &request : launcher.requests)
            files.push_back(request.program + " " + request.arguments.at(0));
        return files;
    }
};

TEST_F(DataSheetDialog, ListsOtherPdfsOfAFolderTypedWithoutItsSlash)
{
    Tfzdwpdf form(projectFor("PIC18F4520"), compilerBit(1) | compilerBit(3));
    EXPECT_EQ(form.DirEdit().text().toStdString(), dir() + "sheets");
    EXPECT_EQ(form.DeviceCombo().DeviceName(), "PIC18F4520");
    EXPECT_EQ(itemsOf(form.OtherPdfs()), (std::vector<std::string>{"Errata", "pic18f4520"}));
    EXPECT_EQ(form.OtherPdfs().currentText(), "Errata");
    EXPECT_EQ(form.OtherPdfs().toolTip(), "Errata") << "the whole text as its hint";
    EXPECT_GE(form.OtherPdfs().view()->minimumWidth(), 600);

    // The list follows the folder.
    form.DirEdit().setText(QString::fromStdString(dir() + "none/"));
    // A folder that does not exist empties the list without a message box; the scripted choice of
    // the sheets folder then fills it with its two names again.
    EXPECT_EQ(form.OtherPdfs().count(), 0);
    answers.expectChooseFolder("Select a Folder", dir() + "sheets/");
    form.FolderButton().click();
    EXPECT_EQ(form.OtherPdfs().count(), 2);
}

TEST_F(DataSheetDialog, ViewOpensTheDeviceDataSheetWithTheDesktopsOpener)
{
    Tfzdwpdf form(projectFor("PIC18F4520"), kAllCompilers);
    form.ViewDeviceButton().click();
    EXPECT_EQ(opened(), std::vector<std::string>{"xdg-open " + dir() + "sheets/pic18f4520.pdf"});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(IniFile(settingsFile()).ReadString("datasheets", "directory", ""), dir() + "sheets")
        << "the folder did not change";
    // A view after a folder change leaves runmode in the settings, so its absence here shows that
    // an unchanged folder causes no such write.
    EXPECT_FALSE(IniFile(settingsFile()).ValueExists("datasheets", "runmode"));
}

TEST_F(DataSheetDialog, MissingDataSheetAsksRetryUntilCancel)
{
    Tfzdwpdf form(projectFor("PIC16F877A"), kAllCompilers);
    // The file name is the device name in lower case: PIC16F877A is looked for as pic16f877a.pdf.
    const std::string missing = "Not Found: " + dir() + "sheets/pic16f877a.pdf";
    // The file is still missing after Retry, so the same question comes a second time, and only
    // Cancel ends the loop.
    answers.expectQuestion(missing, MessageButton::Retry).expectQuestion(missing, MessageButton::Cancel);
    form.ViewDeviceButton().click();
    answers.verify();
    EXPECT_TRUE(opened().empty());
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(answers.shown()[0].buttons.has(MessageButton::Retry));
    EXPECT_TRUE(answers.shown()[0].buttons.has(MessageButton::Cancel));
    EXPECT_EQ(form.result(), QDialog::Accepted) << "Cancel closes the dialog";
}

TEST_F(DataSheetDialog, DeviceNotInTheDatabaseOpensNothing)
{
    Tfzdwpdf form(projectFor("PIC18F4520"), kAllCompilers);
    form.DeviceCombo().setEditText("PIC99X1");
    // A name without a device record is reported as typed and as a plain warning, unlike a known
    // device whose file is missing, which gives the path and offers Retry.
    answers.expectWarning("Not Found: PIC99X1");
    form.ViewDeviceButton().click();
    answers.verify();
    EXPECT_TRUE(opened().empty());
}

TEST_F(DataSheetDialog, OtherViewKeepsAChangedFolderAndReportsAnOpenerThatCannotStart)
{
    write("other/Notes.Pdf", "");
    Tfzdwpdf form(projectFor("PIC18F4520"), kAllCompilers);
    form.DirEdit().setText(QString::fromStdString(dir() + "other"));
    // The launcher still records a request that it reports as failed, so the path can be checked
    // along with the error box.
    launcher.failure = "xdg-open: not found";
    answers.expectError("Error: ");
    form.ViewOtherButton().click();
    answers.verify();
    EXPECT_EQ(opened(), std::vector<std::string>{"xdg-open " + dir() + "other/Notes.Pdf"});
    const IniFile settings(settingsFile());
    EXPECT_EQ(settings.ReadString("datasheets", "directory", ""), dir() + "other");
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(settings.ReadInteger("datasheets", "runmode", -1), 0);
}

TEST_F(DataSheetDialog, HelpIsItsPage)
{
    Tfzdwpdf form(projectFor("PIC18F4520"), kAllCompilers);
    form.findChild<QToolButton *>("HelpButton")->click();
    EXPECT_EQ(helpShown, std::vector<int>{kDataSheetHelp});
}

} // namespace
} // namespace qvx
