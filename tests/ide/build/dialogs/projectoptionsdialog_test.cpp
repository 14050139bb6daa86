// The Project Options dialog on a sample project: its pages edit the project file, Apply saves
// it and selects the compiler, and the copy of an example keeps a file of the user's.
#include "ide/build/projectoptionsdialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zdwinc.h"
#include "ide/build/showprojectoptions.h"
#include "platform/inifile.h"
#include "tests/common/zdwinc/projecttree.h"
#include "tests/ide/build/harness/harnesshost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using Names = std::vector<std::string>;

// Ends in a slash, so a fixture name is appended to it directly, as in kFixtures + "golden.pjt".
const std::string kFixtures = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/";

// Each test writes a project into the scratch tree, scripts the answers to the message boxes and
// file choosers it expects, opens the form and works its widgets by object name or caption. What
// Apply did is then read back from the files, the host's log and Applied().
class ProjectOptionsDialog : public test::ProjectTree {
protected:
    // Qt needs its application object before the first widget is constructed, so testApplication()
    // must run here, ahead of any call of open().
    void SetUp() override
    {
        test::ProjectTree::SetUp();
        test::testApplication();
        host.compileUnit = "main";
    }

    // The folder is joined to dir() by plain concatenation and so must end in a slash; name may be
    // empty for a form without a project. The include path is a list in which each folder is
    // closed by a semicolon. The caller owns the form, and as a local of the test it is gone
    // before the host and the scripted answers, which are members of the fixture.
    std::unique_ptr<Tfzdwinc> open(const std::string &folder, const std::string &name, int mode = 0)
    {
        return std::make_unique<Tfzdwinc>(ProjectNames{dir() + folder, name, "", "/cur/;"}, mode,
                                          kAllCompilers, host);
    }
    // The search goes through all levels below the form and matches both the widget type and the
    // object name. A miss throws instead of giving a null reference; googletest reports the
    // exception with the name, so a renamed widget fails its test clearly.
    template <class Widget>
    static Widget &child(QWidget &form, const char *name)
    {
        auto *found = form.findChild<Widget *>(name);
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }
    // The button whose caption is text (radio buttons, check boxes).
    static QAbstractButton &buttonText(QWidget &form, const char *text)
    {
        // The caption is compared exactly and the first match is returned, so a caption used by
        // two buttons could not be told apart here.
        for (QAbstractButton *button : form.findChildren<QAbstractButton *>()) {
            if (button->text() == text)
                return *button;
        }
        throw std::runtime_error(std::string("no button ") + text);
    }
    // The rows from top to bottom, so that comparisons with it check the order as well as the
    // entries.
    static Names listed(QWidget &form, const char *name)
    {
        Names texts;
        const auto &list = child<QListWidget>(form, name);
        for (int row = 0; row < list.count(); ++row)
            texts.push_back(list.item(row)->text().toStdString());
        return texts;
    }

    // ADD_FAILURE does not end the test: a dialog that departs from the script is reported and the
    // code under test runs on.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Refers to answers, so it must stay declared after it: members are built in this order and
    // destroyed in the reverse one.
    ScopedDialogs installed{answers};
    test::HarnessHost host;
};

// One pass over several pages followed by a single Apply. It checks each place the result goes to:
// the project file, the new source file, the stay-up word, the host, the names handed back and the
// settings.
TEST_F(ProjectOptionsDialog, ApplyWritesTheGoldenProjectFileAndTheDefaults)
{
    write("p/sample.pjt", test::readFile(kFixtures + "sample.pjt"));
    // Starting values that differ from what is chosen below, so that the settings compared at the
    // end must have been rewritten by Apply.
    writeSettings("[fileformats]\nerror=0\nstayupne=1\n");
    // The tree has no p/main.c yet. Answering Yes makes Apply create it, and its text is checked
    // below.
    answers.expectQuestion("main.c does not exist, Create?", MessageButton::Yes);
    auto form = open("p/", "sample");
    EXPECT_EQ(form->Pages().currentIndex(), int(ProjectOptionsPage::Files));
    EXPECT_EQ(child<QComboBox>(*form, "Target").currentText(), "PIC16F877A");

    child<QLineEdit>(*form, "IncludeFolder").setText("/x");
    child<QPushButton>(*form, "AddInclude").click();
    EXPECT_FALSE(buttonText(*form, "Show Warnings").isEnabled()) << "Standard shows no boxes";
    // Leaving Standard must also tick Show Warnings, which is why the box is read without being
    // clicked.
    buttonText(*form, "Multi-Lines").click();
    EXPECT_TRUE(buttonText(*form, "Show Warnings").isChecked());
    buttonText(*form, "Show All errors").click();
    child<QComboBox>(*form, "StayUpNoErrors").setCurrentText("3 Secs");
    child<QComboBox>(*form, "StayUpOnError").setCurrentText("As above");
    // A name with a leading digit and a space is no C identifier; the golden file fixes what is
    // stored for it.
    form->DefinesGrid().item(0, 0)->setText("2 fast");
    form->DefinesGrid().item(0, 1)->setText("1");
    // Without this tick the choices would concern this project alone; with it the settings file
    // must receive the same format values.
    buttonText(*form, "Make these settings the default for new projects").click();
    form->ApplyButton().click();

    answers.verify();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The whole text is compared, so the order of sections and keys and the line ends count too.
    EXPECT_EQ(read("p/sample.pjt"), test::readFile(kFixtures + "golden.pjt"));
    // The header name is the target without its "PIC" prefix: PIC16F877A gives 16F877A.h.
    EXPECT_EQ(read("p/main.c"), "#include <16F877A.h>\n\nvoid main() {\n\n}\n");
    // The word is read through a free function and not from the form, so Apply has to leave it
    // where code outside the dialog finds it.
    EXPECT_EQ(GetStayUpWord(), 0x3E0);
    EXPECT_EQ(host.log, Names{"select compiler ZKE"});
    // The folder typed as /x comes last and gets its closing semicolon but no slash. The "/cur/;"
    // passed to open() is not in the applied list.
    EXPECT_EQ(form->Applied(),
              (ProjectNames{dir() + "p/", "sample", path("p/main.c"),
                            "/opt/qvx/Devices/;/opt/qvx/Drivers/;/x;"}));
    // Sorting makes the comparison independent of the order in which the two files hold their
    // keys.
    const auto formats = [](const std::string &file) {
        Names values = IniFile(file).ReadSectionValues("fileformats");
        std::sort(values.begin(), values.end());
        return values;
    };
    EXPECT_EQ(formats(settingsFile()), formats(path("p/sample.pjt")));
}

// The grid has a fixed nine rows. Loading is tried with an unreadable file, one that is too long
// and one that is shorter than what the grid holds by then.
TEST_F(ProjectOptionsDialog, LoadFillsNineRowsAndSaysHowManyWereLeftOut)
{
    // The script follows the clicks below: the first load gets a missing file and its error, the
    // second the long file and its notice, the third the short file, and the save comes last.
    answers.expectOpenFile("", Names{path("missing.def")})
        .expectError("missing.def")
        .expectOpenFile("", Names{kFixtures + "twelve.def"})
        .expectInformation("3 defines of the file were left out")
        .expectOpenFile("", Names{kFixtures + "three.def"})
        .expectSaveFile("", path("saved.def"));
    auto form = open("p/", "");
    QTableWidget &grid = form->DefinesGrid();
    ASSERT_EQ(grid.rowCount(), 9);

    child<QPushButton>(*form, "LoadDefines").click(); // a file that cannot be read
    child<QPushButton>(*form, "LoadDefines").click();
    // Row 8 is the ninth and last row. Twelve defines less nine rows leaves the three that the
    // notice mentions.
    EXPECT_EQ(grid.item(8, 0)->text(), "D9");
    EXPECT_EQ(grid.item(8, 1)->text(), "9");

    child<QPushButton>(*form, "LoadDefines").click();
    // The quotes belong to the value and are kept, so that saving gives the same define back.
    EXPECT_EQ(grid.item(1, 1)->text(), "\"x y\"");
    EXPECT_EQ(grid.item(2, 0)->text(), "EMPTY");
    // A load replaces the whole grid. Row 8 held D9 a moment ago, and a load that only wrote its
    // own three rows would leave it there.
    for (int row = 3; row < 9; ++row)
        EXPECT_EQ(grid.item(row, 0)->text(), "") << "row " << row << " of the longer file";

    child<QPushButton>(*form, "SaveDefines").click();
    answers.verify();
    // Six of the nine rows are blank and write no line. A define without a value keeps the space
    // after its name.
    EXPECT_EQ(read("saved.def"), "#define FAST 1\n#define NAME \"x y\"\n#define EMPTY \n");
}

// Mode 1 opens the form on the include folders, where the default mode 0 opens it on the files
// page. The two forms also differ in their sources: one has no project and one unit, the other a
// linking project with two.
TEST_F(ProjectOptionsDialog, PagesFollowTheModeAndTheSourceRules)
{
    // The " (main)" mark belongs to the file format: the list below shows this unit as plain
    // main.c.
    write("p/two.pjt", "[Units]\nCount=2\nLink=1\n1=main.c (main)\n2=uart.c\n");
    answers.expectError("Only one main() source file allowed");

    auto include = open("p/", "", 1);
    EXPECT_EQ(include->Pages().currentIndex(), int(ProjectOptionsPage::IncludeFiles));
    EXPECT_EQ(listed(*include, "IncludeDirs"), Names{"/cur/"});
    // The form is not shown here, so isVisible() would be false for every child and prove nothing.
    // isVisibleTo() tells whether the field would appear together with the form.
    EXPECT_FALSE(child<QLineEdit>(*include, "ProjectFile").isVisibleTo(include.get()))
        << "no project name";
    EXPECT_EQ(listed(*include, "SourceFiles"), Names{"main.c"});
    // The list already holds main.c, so the second source is refused with the scripted error and
    // the list stays as it was.
    child<QPushButton>(*include, "AddSource").click();
    EXPECT_EQ(listed(*include, "SourceFiles"), Names{"main.c"});
    child<QPushButton>(*include, "DefaultIncludes").click();
    // The defaults take the place of the list instead of being added to it.
    EXPECT_EQ(listed(*include, "IncludeDirs"), DefaultIncludeFolders());

    auto two = open("p/", "two");
    EXPECT_EQ(listed(*two, "SourceFiles"), (Names{"main.c", "uart.c"}));
    QAbstractButton &multiple = buttonText(*two, "Multiple Compilation Units");
    QAbstractButton &link = buttonText(*two, "Link Separately");
    EXPECT_TRUE(multiple.isChecked());
    EXPECT_TRUE(link.isChecked());
    // Linking separately makes sense only with several units, so switching those off must both
    // clear and disable the link box.
    multiple.click();
    EXPECT_FALSE(link.isChecked());
    EXPECT_FALSE(link.isEnabled());
    answers.verify();
}

// The row is selected once and then moved by repeated clicks, so the selection has to travel with
// the entry. If it stayed on its row number, the second click would move a different folder.
TEST_F(ProjectOptionsDialog, IncludeFoldersMoveAndDelete)
{
    write("p/inc.pjt", "[Directories]\nInclude=/a/;/b/;/c/;\n");
    auto form = open("p/", "inc", 1);
    auto &list = child<QListWidget>(*form, "IncludeDirs");
    list.setCurrentRow(2);
    child<QPushButton>(*form, "MoveUp").click();
    EXPECT_EQ(listed(*form, "IncludeDirs"), (Names{"/a/", "/c/", "/b/"}));
    // From /a/ /c/ /b/ the first of these clicks brings /c/ to row 0; the second has nowhere to go
    // and must change nothing.
    child<QPushButton>(*form, "MoveUp").click();
    child<QPushButton>(*form, "MoveUp").click(); // already at the top
    EXPECT_EQ(listed(*form, "IncludeDirs"), (Names{"/c/", "/a/", "/b/"}));
    child<QPushButton>(*form, "MoveDn").click();
    EXPECT_EQ(listed(*form, "IncludeDirs"), (Names{"/a/", "/c/", "/b/"}));
    // The last move left /c/ selected in row 1, so that is the entry deleted.
    child<QPushButton>(*form, "DeleteInclude").click();
    EXPECT_EQ(listed(*form, "IncludeDirs"), (Names{"/a/", "/b/"}));
}

// Opening a project under the Examples folder of the installation makes Apply offer a copy. The
// copy must touch neither the example nor a file that already stands in the chosen folder.
TEST_F(ProjectOptionsDialog, TheExampleCopyAsksBeforeOverwritingAndKeepsTheUsersFile)
{
    const std::filesystem::path examples = scratch / "install/Examples";
    std::filesystem::create_directories(examples);
    std::filesystem::copy(std::string(QVX_SOURCE_ROOT) + "/examples/blink", examples / "blink",
                          std::filesystem::copy_options::recursive);
    // Kept to show at the end that the installed example was not altered.
    const std::string example = read("install/Examples/blink/main.c");
    write("mine/main.c", "int mine;\n");
    // Three dialogs in this order: the offer to copy, the choice of the folder, and one question
    // for the file that is already there. No keeps that file but does not cancel the Apply.
    answers.expectQuestion("Copy example file to a new directory?", MessageButton::Yes)
        .expectChooseFolder("Copy example file: ", dir() + "mine/")
        .expectQuestion(path("mine/main.c") + " already exists, Overwrite?", MessageButton::No);

    auto form = open("install/Examples/blink/", "main");
    form->ApplyButton().click();
    answers.verify();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(read("mine/main.c"), "int mine;\n");
    EXPECT_EQ(read("install/Examples/blink/main.c"), example);
    // Although the copy of main.c was declined, the project moves to the new folder and uses the
    // file found there.
    EXPECT_EQ(form->Applied().sourceFile, path("mine/main.c"));
    EXPECT_EQ(form->Applied().projectDir, dir() + "mine/");
    EXPECT_EQ(IniFile(path("mine/main.pjt")).ReadString("Units", "1", ""), "main.c");
    // The second dialog is the folder chooser. It starts in Projects, beside the Examples folder
    // the project came from.
    EXPECT_EQ(answers.shown().at(1).initialText, dir() + "install/Projects/");
}

// Choosing another project file moves the project: folder, name and the stored source path all
// follow the new location.
TEST_F(ProjectOptionsDialog, TheProjectFileNameChosenIsTheProjectApplied)
{
    write("p/old.pjt", "[Units]\nCount=1\n1=main.c\n");
    // With the source in place, Apply has no reason to ask whether it should be created.
    write("p/main.c", "");
    std::filesystem::create_directories(scratch / "q");
    answers.expectSaveFile("Select Project File Name", path("q/new.pjt"));
    auto form = open("p/", "old");
    child<QToolButton>(*form, "ProjectFileBrowse").click();
    EXPECT_EQ(child<QLineEdit>(*form, "ProjectFile").text().toStdString(), path("q/new.pjt"));
    form->ApplyButton().click();
    answers.verify();
    EXPECT_EQ(form->Applied().projectDir, dir() + "q/");
    EXPECT_EQ(form->Applied().projectName, "new");
    // Sources are stored relative to the project file. Seen from q/, the unchanged source in p/
    // becomes ../p/main.c.
    EXPECT_EQ(IniFile(path("q/new.pjt")).ReadString("Units", "1", ""), "../p/main.c");
    EXPECT_EQ(answers.shown().at(0).request.defaultExt, "pjt");
}

// A failed save must not close the form, or the edits would be lost together with the reason.
TEST_F(ProjectOptionsDialog, AnApplyThatCannotSaveStaysOpenAndSaysWhy)
{
    write("p/ro.pjt", "[Units]\nCount=1\n1=main.c\n");
    // The source exists, so the error about the project file is the one dialog to expect.
    write("p/main.c", "");
    makeReadOnly("p/ro.pjt");
    answers.expectError("ro.pjt");
    auto form = open("p/", "ro");
    form->ApplyButton().click();
    answers.verify();
    EXPECT_NE(form->result(), QDialog::Accepted);
}

// ShowProjectOptions takes the names by reference, and its result tells the caller whether they
// were applied. The second half checks that a function set from outside is called in place of the
// dialog.
TEST_F(ProjectOptionsDialog, TheEntryPointLeavesTheNamesWhenNotApplied)
{
    std::string folder = dir() + "p/", name = "proj", source, include = "/i/;";
    // Headless, the dialog closes at once as a person closing it would.
    EXPECT_FALSE(ShowProjectOptions(folder, name, source, include, 0, kAllCompilers, host));
    // Joining the four strings checks them all at once: "p/", "proj", an empty source and "/i/;"
    // give "p/proj/i/;".
    EXPECT_EQ(folder + name + source + include, dir() + "p/proj/i/;");

    int calls = 0;
    // Returning mode == 1 shows that the mode arrives and that the function's own result is passed
    // back.
    SetProjectOptionsFunction([&](std::string &, std::string &projectName, std::string &,
                                  std::string &, int mode, CompilerSet, CompileHost &) {
        ++calls;
        projectName = "other";
        return mode == 1;
    });
    EXPECT_TRUE(ShowProjectOptions(folder, name, source, include, 1, kAllCompilers, host));
    // The lambda refers to the local variable calls, so it must not stay installed after this test
    // ends.
    SetProjectOptionsFunction({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(name, "other");
}

} // namespace
} // namespace qvx
