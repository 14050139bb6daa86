// The Compare Files dialog: the Ignore group follows the file type, a comparison writes
// "compare.$$$" beside file 1 and names it, and a comparison that fails leaves nothing to open.
#include "ide/documents/zdwfcd.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/filenameedit.h"
#include "ui/scripteddialogs.h"

namespace qvx::test {
namespace {

namespace fs = std::filesystem;

// The comparison fixtures belong to the compare core's tests and are only read here: the tests
// copy them into the scratch folder first, because the result is written beside file 1.
const fs::path kData = fs::path(QVX_TEST_SOURCE_DIR) / ".." / "core" / "compare" / "data";

class CompareDialog : public ScratchTest {
protected:
    // Members are built in the order they are declared, and a Qt widget needs the application
    // object to exist first. The comma expression calls testApplication() for its effect and
    // yields true, so this bool exists only to fix that order. Moving it below the dialog would
    // break every test here.
    bool app = (testApplication(), true); // before the dialog
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Declared before the dialog, so the scripted answers are in place while it is built and, as
    // members are destroyed in reverse, still there when it goes.
    ScopedDialogs installed{answers};
    Tfzdwfcd dialog;
};

TEST_F(CompareDialog, TheIgnoreGroupFollowsTheFileType)
{
    // The dialog is not shown in these tests, so isVisible() would be false for every child.
    // isHidden() reports the group's own hidden flag, which is what the file type switches.
    EXPECT_TRUE(dialog.sourceText->isChecked());
    EXPECT_TRUE(dialog.ignorebox->isHidden());
    EXPECT_TRUE(dialog.IgnoreCase->isChecked());
    // Ticked by hand before the switch. The checks after each change of type prove that this box
    // keeps the user's choice, while the other three are set by the type.
    dialog.IgnoreMOVLW->setChecked(true);
    dialog.listing->setChecked(true);
    EXPECT_FALSE(dialog.ignorebox->isHidden());
    for (QCheckBox *box : {dialog.romcheck, dialog.ramcheck, dialog.IgnoreMOVLB})
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(dialog.IgnoreMOVLW->isChecked());
    dialog.sourceText->setChecked(true);
    EXPECT_TRUE(dialog.ignorebox->isHidden());
    for (QCheckBox *box : {dialog.romcheck, dialog.ramcheck, dialog.IgnoreMOVLB})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(dialog.IgnoreMOVLW->isChecked());
}

TEST_F(CompareDialog, RelinkedListingsCompareIntoAResultBesideFileOne)
{
    // The two files lie in different folders, so the place of the result shows that the folder of
    // file 1 decides it.
    fs::create_directories(scratch / "one");
    fs::copy_file(kData / "relink1.lst", scratch / "one" / "relink1.lst");
    fs::copy_file(kData / "relink2.lst", scratch / "relink2.lst");
    dialog.file1->setFileName(scratch.dir() + "one/relink1.lst");
    dialog.file2->setFileName(scratch.dir() + "relink2.lst");
    dialog.listing->setChecked(true);
    // The click handler is called directly, without exec(), so the dialog's result can be read on
    // return.
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string result = scratch.dir() + "one/compare.$$$";
    EXPECT_EQ(dialog.ResultFile(), result);
    // The fixture's expected result names the files as entered there: its first line differs.
    const std::string written = readFile(result);
    // Both texts are compared from their first line break on. If either had none, find() would
    // give npos and substr() would throw, so an empty result fails the test instead of matching.
    const std::string expected = readFile(kData / "relink-compare.expected");
    EXPECT_EQ(written.substr(written.find('\n')), expected.substr(expected.find('\n')));
    answers.verify();
}

// After a failure the old result must not be shown as this comparison's.
TEST_F(CompareDialog, AFailedComparisonClosesWithCancelAndNamesNoResult)
{
    writeFile(scratch / "a.txt", "a\n");
    writeFile(scratch / "b.txt", "b\n");
    writeFile(scratch / "compare.$$$", "stale\n");
    fs::create_directories(scratch / "folder.txt");
    const struct {
        const char *what;
        std::string file1, file2;
        PromptKind kind;
        const char *message;
        // The dialog result expected after the click. It also decides whether a result file must
        // be named.
        int answer;
    } kRows[] = {
        {"file 1 missing", scratch.dir() + "none.txt", scratch.dir() + "b.txt",
         PromptKind::Information, "File not found", QDialog::Rejected},
        {"file 2 missing", scratch.dir() + "a.txt", "", PromptKind::Information,
         "File not found", QDialog::Rejected},
        {"not listings", scratch.dir() + "a.txt", scratch.dir() + "b.txt", PromptKind::Error,
         "not a compatible list file", QDialog::Accepted},
    };
    // The rows share one dialog and one folder, so each sets both names, the file type and the
    // result again rather than inherit them from the row before.
    for (const auto &row : kRows) {
        dialog.file1->setFileName(row.file1);
        dialog.file2->setFileName(row.file2);
        // The type is chosen by the row's label, so renaming "not listings" would run that row as
        // source text.
        const bool listing = std::string(row.what) == "not listings";
        (listing ? dialog.listing : dialog.sourceText)->setChecked(true);
        // Rejected is 0 and Accepted is 1, so -1 remains, and fails the row, if the handler does
        // not close the dialog.
        dialog.setResult(-1);
        if (row.kind == PromptKind::Error)
            answers.expectError(row.message);
        else
            answers.expectInformation(row.message);
        dialog.BitBtn1Click();
        EXPECT_EQ(dialog.result(), row.answer) << row.what;
        // Two booleans are compared: a rejected row must leave the name empty and an accepted one
        // must fill it. "not listings" shows an error yet is accepted, because its result file
        // holds the explanation.
        EXPECT_EQ(dialog.ResultFile().empty(), row.answer == QDialog::Rejected) << row.what;
        answers.verify();
    }
    // The last row replaced the stale text. rfind() with position 0 tests only the start of the
    // file.
    EXPECT_EQ(readFile(scratch / "compare.$$$").rfind("Files are not list file", 0), 0u);
}

TEST_F(CompareDialog, AnUnreadableFileOneShowsTheErrorAndOpensNothing)
{
    // Permission bits do not stop root from reading, so the failure could not be provoked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(scratch / "a.txt", "a\n");
    writeFile(scratch / "b.txt", "b\n");
    writeFile(scratch / "compare.$$$", "stale\n");
    fs::permissions(scratch / "a.txt", fs::perms::none);
    dialog.file1->setFileName(scratch.dir() + "a.txt");
    dialog.file2->setFileName(scratch.dir() + "b.txt");
    answers.expectError("Error reading the file");
    dialog.BitBtn1Click();
    // Restored before the checks, so the file is readable again whatever they find.
    fs::permissions(scratch / "a.txt", fs::perms::owner_all);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.ResultFile().empty());
    // The read error must leave the earlier result as it was, while the empty name above keeps it
    // from being opened.
    EXPECT_EQ(readFile(scratch / "compare.$$$"), "stale\n");
    answers.verify();
}

TEST_F(CompareDialog, AResultThatCannotBeCreatedShowsTheErrorAndOpensNothing)
{
    // A folder that already has the result's name makes creating the file fail, even for root, so
    // this test needs no skip.
    fs::create_directories(scratch / "d" / "compare.$$$");
    writeFile(scratch / "d" / "a.txt", "a\n");
    writeFile(scratch / "b.txt", "b\n");
    dialog.file1->setFileName(scratch.dir() + "d/a.txt");
    dialog.file2->setFileName(scratch.dir() + "b.txt");
    answers.expectError("Error creating the file");
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.ResultFile().empty());
    answers.verify();
}

} // namespace
} // namespace qvx::test
