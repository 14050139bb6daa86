// Generate Documentation: the choice offered from the project file, stored only on "Generate",
// and the dialog's help.
#include "ide/build/gendoc.h"

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/core/documentationchoice.h"
#include "ide/build/idehelp.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "tests/common/help/helptree.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/core/helphandler.h"
#include "ui/filenameedit.h"

namespace qvx {
namespace {

// Runs act on the modal dialog as soon as it shows; a test that lets it be closes it headless.
void onModal(std::function<void(Tfzdwgendoc &)> act)
{
    // Runs the documentation dialog through ShowGenerateDocumentation, which blocks until it
    // closes and hands back its results in three reference arguments. Each action is therefore
    // queued beforehand and runs from this zero timer inside the dialog's event loop. The tests
    // then compare the returned values with what the project file holds. The help test shows the
    // form itself and reads the launcher's recorded request.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<Tfzdwgendoc *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

class GenerateDocumentation : public test::ScratchTest {
protected:
    void SetUp() override
    {
        // Widgets need the application object, so it comes before everything else.
        test::testApplication();
        install = test::installWithHelp(scratch.dir() + "install/");
        projectFile = scratch.dir() + "p/proj.pjt";
        // The project starts without a stored documentation choice, so the dialog has to offer its
        // defaults.
        test::writeFile(projectFile, "[PROJECT]\nProcessor_Text=PIC16F877A\n");
        SetProjectDir(scratch.dir() + "p/");
        setShellLauncher(&launcher);
    }
    void TearDown() override
    {
        // These settings are process-wide and outlive the test. The launcher is a member of this
        // fixture, so its pointer must be withdrawn before the object is destroyed.
        setHelpHandler({});
        SetHelpReporter(nullptr);
        setShellLauncher(nullptr);
        SetInstallDirForTesting("");
    }

    std::string install;
    std::string projectFile;
    RecordingLauncher launcher;
    // The preset text tells an argument that was left alone from one that was set to empty.
    std::string templateFile = "unchanged", outputFile = "unchanged";
    bool nolist = false;
};

TEST_F(GenerateDocumentation, GenerateStoresBothNamesAndReturnsTheChoice)
{
    onModal([](Tfzdwgendoc &form) {
        EXPECT_EQ(form.templateEdit().fileName(), GetVircDir() + "template_sdd.rtf");
        // The offered output is the project's base name with a new extension: proj.pjt gives
        // proj.rtf.
        EXPECT_EQ(form.outputEdit().fileName(), "proj.rtf");
        EXPECT_FALSE(form.nolist().isChecked());
        form.outputEdit().setFileName("doc/out.rtf");
        form.nolist().setChecked(true);
        form.generateButton().click();
    });
    ShowGenerateDocumentation(projectFile, templateFile, outputFile, nolist);
    EXPECT_EQ(templateFile, GetVircDir() + "template_sdd.rtf");
    EXPECT_EQ(outputFile, "doc/out.rtf") << "stored and returned as entered";
    EXPECT_TRUE(nolist);
    EXPECT_EQ(ReadDocumentationChoice(projectFile),
              (DocumentationChoice{GetVircDir() + "template_sdd.rtf", "doc/out.rtf"}));
}

TEST_F(GenerateDocumentation, CancelReturnsNoTemplateAndLeavesTheProjectFile)
{
    const std::string before = test::readFile(projectFile);
    onModal([](Tfzdwgendoc &form) {
        form.templateEdit().setFileName("/other.rtf");
        form.reject();
    });
    ShowGenerateDocumentation(projectFile, templateFile, outputFile, nolist);
    // An empty template is how the caller learns of Cancel; the output name is not touched, even
    // though the template was edited first.
    EXPECT_EQ(templateFile, "");
    EXPECT_EQ(outputFile, "unchanged");
    // Compares the whole file, so a write of any entry would show, not just one of the edited
    // name.
    EXPECT_EQ(test::readFile(projectFile), before);
}

TEST_F(GenerateDocumentation, AnEmptyTemplateIsStoredAndOfferedNextTime)
{
    onModal([](Tfzdwgendoc &form) {
        form.templateEdit().setFileName("");
        form.generateButton().click();
    });
    ShowGenerateDocumentation(projectFile, templateFile, outputFile, nolist);
    // The template comes back empty as it does after Cancel, but here the empty name has also been
    // stored in the project file.
    EXPECT_EQ(templateFile, "") << "the caller starts nothing";
    EXPECT_EQ(ReadDocumentationChoice(projectFile).templateFile, "");
}

TEST_F(GenerateDocumentation, AProjectWithoutAProjectFileGetsNone)
{
    // Removed after SetUp wrote it, so storing the choice would have to create the file anew, and
    // the last check rules that out.
    std::filesystem::remove(projectFile);
    onModal([](Tfzdwgendoc &form) { form.generateButton().click(); });
    ShowGenerateDocumentation(projectFile, templateFile, outputFile, nolist);
    EXPECT_EQ(templateFile, GetVircDir() + "template_sdd.rtf") << "the choice is still used";
    EXPECT_FALSE(fileExists(projectFile));
}

TEST_F(GenerateDocumentation, F1OpensTheIdeHelpPageOfTheDialog)
{
    // Connects help requests to the IDE's help pages; it has to happen before the key is pressed.
    InstallIdeHelp();
    Tfzdwgendoc form;
    form.show();
    form.activateWindow();
    // Waits for the window system to activate the form, so the key press goes to a window ready to
    // handle it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto *help = form.findChild<QToolButton *>("HelpButton");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QTest::keyClick(&form, Qt::Key_F1);
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests.front().arguments,
              std::vector<std::string>{"file://" + install + "help/zdw/Error_Messages/Errors.htm"});
}

} // namespace
} // namespace qvx
