/*
 * Drives the support wizard from its buttons and links down to the mail command, without sending
 * anything. A fixture writes a small project to a scratch folder, and a recording launcher takes
 * the place of the mail program, so the tests read the arguments it was given. Scripted dialogs
 * answer the file list and the error messages; an expectation has to be queued before the click
 * that opens the dialog. The tests cover the subject, the attached archive, the status request,
 * and failed or interrupted hand-overs.
 */
#include "ide/shell/zdwsupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ide/shell/core/supportattachment.h"
#include "platform/shellopen.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "tests/support/ziplisting.h"
#include "ui/core/helphandler.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The value after each "--attach" of a mail request.
std::vector<std::string> attachmentsOf(const RecordingLauncher::Request &request)
{
    std::vector<std::string> files;
    // Comparing i + 1 keeps the read of the following argument in range, and also holds for an
    // empty list, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < request.arguments.size(); ++i) {
        if (request.arguments[i] == "--attach")
            files.push_back(request.arguments[i + 1]);
    }
    return files;
}

// Gives the value after the first occurrence of the option. The marker for a missing option
// differs from an empty value, so the two can't be confused in a failed comparison.
std::string argumentAfter(const RecordingLauncher::Request &request, const std::string &option)
{
    for (std::size_t i = 0; i + 1 < request.arguments.size(); ++i) {
        if (request.arguments[i] == option)
            return request.arguments[i + 1];
    }
    return "<none>";
}

std::string outputLine(const std::string &label, const std::string &file)
{
    std::string line = "    " + label + ":";
    // "    Hex:" has 8 characters and gets 9 blanks. A label of more than 12 characters would be
    // cut by the resize.
    line.resize(17, ' '); // the name starts at the 18th character
    return line + file + "\n";
}

// A project "main" whose symbol file lists two config.h (one in inc/), a linked file of
// another folder also named config.h, and outputs of which main.err no longer exists.
class TechSupport : public test::ScratchTest {
protected:
    TechSupport()
    {
        test::testApplication();
        project = scratch.dir() + "proj/";
        const std::string lib = scratch.dir() + "lib/";
        // main.err is left out on purpose, although the symbol file below names it; main.sym is
        // written separately once its text is complete.
        test::makeTree(scratch.path(),
                       {"proj/main.c=void main(void) {}\n", "proj/inc/config.h=#define A\n",
                        "proj/config.h=#define B\n", "lib/config.h=#define C\n",
                        "proj/main.hex=:00000001FF\n", "proj/main.lst=list\n",
                        "proj/main.cof=cof\n"});
        std::string sym = "Project Files:\n";
        for (const std::string &file :
             {project + "main.c", project + "inc/config.h", project + "config.h",
              lib + "config.h (link)"})
            sym += "    " + file + "\n";
        sym += "\nOutput Files:\n";
        sym += outputLine("Errors", project + "main.err");
        sym += outputLine("Hex", project + "main.hex");
        sym += outputLine("List", project + "main.lst");
        sym += outputLine("Symbols", project + "main.sym");
        sym += outputLine("Debug", project + "main.cof");
        sym += "\n";
        test::writeFile(scratch / "proj/main.sym", sym);

        SupportContext context;
        context.compilers = makeCompilerTable();
        // Two usable compilers with different versions let the subject show which one was picked.
        context.compilers[0].Status = kEngineUsable;
        context.compilers[0].Version = "5.012";
        context.compilers[1].Status = kEngineUsable;
        context.compilers[1].Version = "4.140";
        context.selectedCompilerIndex = 0; // ZKA
        context.projectDir = project;
        context.projectName = "main";
        wizard = std::make_unique<Tfzdwsupport>(context);
        setShellLauncher(&launcher);
    }
    // The launcher is a member and dies after this body, so the global pointer to it has to be
    // cleared first.
    ~TechSupport() override { setShellLauncher(nullptr); }

    const RecordingLauncher::Request &onlyRequest() const
    {
        EXPECT_EQ(launcher.requests.size(), 1u);
        return launcher.requests.front();
    }

    std::string project;
    RecordingLauncher launcher;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    // Declared last and so destroyed first, while the scripted dialogs are still installed.
    std::unique_ptr<Tfzdwsupport> wizard;
};

TEST_F(TechSupport, StartsWithTheFirstSectionOpenAndOpeningOneClosesTheOthers)
{
    EXPECT_EQ(wizard->windowTitle(), "Technical Support Information");
    EXPECT_EQ(wizard->attachCheckBox()->text(), "Attach project\nfiles to e-mail");
    EXPECT_EQ(wizard->trackingCheckBox()->text(), "Request tracking\nnumber ASAP");
    EXPECT_FALSE(wizard->attachCheckBox()->isChecked());
    EXPECT_FALSE(wizard->trackingCheckBox()->isChecked());
    const auto &sections = wizard->sections();
    ASSERT_EQ(sections.size(), 8u);
    EXPECT_EQ(sections[0]->titleButton()->text(), "   QVX e-mail support policy");
    EXPECT_EQ(sections[7]->titleButton()->text(), "   Other technical support options");
    EXPECT_THAT(sections[5]->textLabel()->text().toStdString(), HasSubstr("href=\"statusreport\""));

    // A section counts as open only when its flag and its label agree. isVisibleTo ignores whether
    // the wizard itself is on screen, so this also works before show().
    const auto expandedOnes = [&] {
        std::vector<int> open;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (sections[i]->expanded() && sections[i]->textLabel()->isVisibleTo(wizard.get()))
                open.push_back(static_cast<int>(i));
        }
        return open;
    };
    EXPECT_THAT(expandedOnes(), ElementsAre(0));

    wizard->show();
    QApplication::processEvents();
    sections[3]->titleButton()->click();
    EXPECT_THAT(expandedOnes(), ElementsAre(3));
    // The click on a title must not leave the focus there; it goes to the Next button.
    EXPECT_EQ(wizard->focusWidget(), wizard->nextButton());

    std::vector<int> helps;
    ScopedHelpHandler help([&](int context) { helps.push_back(context); });
    auto *helpButton = wizard->findChild<QToolButton *>(QStringLiteral("HelpButton"));
    ASSERT_NE(helpButton, nullptr);
    helpButton->click();
    EXPECT_THAT(helps, ElementsAre(20801));
}

TEST_F(TechSupport, NextComposesTheMailWithTheChosenProjectFilesInOneArchive)
{
    wizard->titleEdit()->setText(QStringLiteral("Crash"));
    wizard->trackingCheckBox()->setChecked(true);
    wizard->attachCheckBox()->setChecked(true);
    const std::string lib = scratch.dir() + "lib/";
    // The answer ticks eight of the nine entries: main.hex, which is offered unticked, is added,
    // and main.cof stays out.
    answers.expectCheckList("", std::vector<std::string>{
                                    project + "main.c", project + "inc/config.h",
                                    project + "config.h", lib + "config.h",
                                    project + "main.err", project + "main.hex",
                                    project + "main.lst", project + "main.sym"});
    wizard->nextButton()->click();
    answers.verify();

    ASSERT_EQ(answers.shown().size(), 1u);
    std::vector<std::string> unticked;
    // The recorded entries hold the ticks as the dialog offered them, not as the answer left them.
    for (const CheckListEntry &entry : answers.shown().front().entries) {
        if (!entry.ticked)
            unticked.push_back(entry.text);
    }
    EXPECT_THAT(unticked, ElementsAre(project + "main.hex", project + "main.cof"));
    // Four project files and five outputs, including main.err, which is listed although it is not
    // on disk.
    EXPECT_EQ(answers.shown().front().entries.size(), 9u);

    const RecordingLauncher::Request &mail = onlyRequest();
    EXPECT_EQ(mail.program, "xdg-email");
    EXPECT_TRUE(mail.waited);
    // The mark after the version comes from the tracking box; three blanks then separate it from
    // the title.
    EXPECT_EQ(argumentAfter(mail, "--subject"), "ZDW Support for 5.012{?}   Crash");
    EXPECT_EQ(mail.arguments.back(), "support@qvx.example.com");
    const std::vector<std::string> attachments = attachmentsOf(mail);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0], SupportArchiveFile());
    // rfind with position 0 can match only at the start, so this checks that the archive lies
    // under the cache folder.
    EXPECT_EQ(attachments[0].rfind(std::getenv("XDG_CACHE_HOME"), 0), 0u) << attachments[0];
    // Eight files were ticked but seven are packed, since main.err does not exist. The copy in
    // inc/ keeps its folder, while the linked config.h from outside the project would clash with
    // the project's own and becomes config-2.h.
    EXPECT_THAT(test::unzipNames(attachments[0]),
                UnorderedElementsAre("main.c", "inc/config.h", "config.h", "config-2.h",
                                     "main.hex", "main.lst", "main.sym"));
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(TechSupport, NothingTickedSendsWithoutAttachmentAndWritesNoArchive)
{
    // An archive left by another test would make the check at the end fail; removing a file that
    // isn't there is no error.
    std::filesystem::remove(SupportArchiveFile());
    wizard->attachCheckBox()->setChecked(true);
    wizard->trackingCheckBox()->setChecked(false);
    answers.expectCheckList("", std::vector<std::string>{});
    wizard->nextButton()->click();
    answers.verify();
    // Without tracking there is no mark, and the empty title leaves the three blanks at the end.
    EXPECT_EQ(argumentAfter(onlyRequest(), "--subject"), "ZDW Support for 5.012   ");
    EXPECT_TRUE(attachmentsOf(onlyRequest()).empty());
    EXPECT_FALSE(std::filesystem::exists(SupportArchiveFile()));
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(TechSupport, StatusLinkAsksForTheReportStatus)
{
    wizard->attachCheckBox()->setChecked(true); // no bearing on the status request
    emit wizard->sections()[5]->textLabel()->linkActivated(QStringLiteral("statusreport"));
    const RecordingLauncher::Request &mail = onlyRequest();
    EXPECT_TRUE(mail.waited);
    const std::vector<std::string> expected = {"--subject", "{*}",
                                               "--body",    "Request for trouble report status",
                                               "support-status@qvx.example.com"};
    // The whole list is compared, so an added "--attach" would fail here even though the attach
    // box is ticked.
    EXPECT_EQ(mail.arguments, expected);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(TechSupport, FailedHandOverIsShownAndTheWizardStaysOpen)
{
    wizard->show();
    // Two kinds of failure are tried: a program that ran and returned non-zero, then one that
    // could not be started.
    launcher.exitCode = 3;
    answers.expectError("exit code 3");
    wizard->nextButton()->click();
    // Back to 0, so that the second message can come only from the failure text.
    launcher.exitCode = 0;
    launcher.failure = "xdg-email: No such file or directory";
    answers.expectError("No such file or directory");
    emit wizard->sections()[5]->textLabel()->linkActivated(QStringLiteral("statusreport"));
    answers.verify();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->isEnabled());
    EXPECT_NE(wizard->result(), QDialog::Accepted);
}

TEST_F(TechSupport, ClosingTheWindowDuringTheHandOverIsRefused)
{
    wizard->show();
    QApplication::processEvents();
    // This second wizard deletes itself when closed, and the QPointer turns null if that happens.
    // It also runs with an empty context, without compilers or a project.
    QPointer<Tfzdwsupport> freed(new Tfzdwsupport(SupportContext{}));
    freed->setAttribute(Qt::WA_DeleteOnClose);
    for (Tfzdwsupport *shown : {wizard.get(), freed.data()}) {
        shown->show();
        QApplication::processEvents();
        // The window manager's close arrives while the recorder pumps the events.
        QCoreApplication::postEvent(shown->windowHandle(), new QCloseEvent);
        // A successful hand-over would accept and close the wizard; the failure leaves the posted
        // close as the only thing that could hide it.
        launcher.exitCode = 3;
        answers.expectError("exit code 3");
        shown->nextButton()->click();
        ASSERT_FALSE(freed.isNull());
        // Deletion on close is deferred, so a pending one is forced through here; otherwise the
        // second check could pass while the wizard was still waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(freed.isNull());
        EXPECT_TRUE(shown->isVisible());
    }
    answers.verify();
    // It never closed, so it has to be deleted by hand.
    delete freed.data();
}

TEST_F(TechSupport, SubjectTakesTheSelectedCompilersVersionMaskedToSevenBits)
{
    struct Row {
        int selected;
        const char *subject;
    };
    // The index is the low seven bits: 0x81 gives 1, the same compiler as the first row, and 0x7F
    // gives 127. With no version, the blank after "for" and the three before the title stand
    // together as four.
    const Row rows[] = {{1, "ZDW Support for 4.140   x"},
                        {0x81, "ZDW Support for 4.140   x"}, // the high bit is not the index
                        {0x7F, "ZDW Support for    x"}};    // past the table: no version
    for (const Row &row : rows) {
        SupportContext context;
        context.compilers = makeCompilerTable();
        context.compilers[1].Version = "4.140";
        context.selectedCompilerIndex = row.selected;
        // The subject is built from the context and the title alone; the wizard is never shown.
        Tfzdwsupport other(context);
        other.titleEdit()->setText(QStringLiteral("x"));
        EXPECT_EQ(other.SupportSubject(), row.subject) << row.selected;
    }
}

} // namespace
} // namespace qvx
