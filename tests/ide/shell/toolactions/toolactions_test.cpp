// The main window's Tools, view, Help and Internet actions in the offscreen IDE: side programs
// started with their arguments (argv-logger stands in for each), the documentation generator,
// the user tools, Open All Files, the help pages and web pages asked of the launcher, and the
// per-user settings file kept across two starts.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/idehelp.h"
#include "ide/build/errorlist.h"
#include "ide/build/gendoc.h"
#include "ide/build/outputform.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/shellopen.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "ui/core/helphandler.h"
#include "ui/filenameedit.h"
#include "ui/ribbonbar.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Written out as main.sym. The second source is spelled with a backslash and marked "(link)", so
// OpenAllFiles must turn src\a.c into the src/a.c that its test looks up. The processor named here
// is also the device the first test expects joined to the programs' switches.
constexpr const char *kSymbolFile = "Project Files:\n"
                                    "    main.c\n"
                                    "    src\\a.c (link)\n"
                                    "Compiler Settings:\n"
                                    "    Processor:      PIC16F877A\n";

// Shared by the plain tool tests and, through HelpActions, by the help tests. Tests here do not
// install the recording launcher; HelpActions does that, so lastOpened() has something to report
// only there.
class ToolActions : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the global launcher pointer is
    // cleared while launcher still exists. Without this, a later test could call through a
    // dangling pointer.
    ~ToolActions() override { setShellLauncher(nullptr); }

    // A copy of argv-logger under the install folder as program.
    void install(const std::string &program)
    {
        // The folder and the name are joined without a separator, so world.install has to end in
        // one and program has to be a bare file name.
        fs::copy_file(
            std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger", host.world.install + program,
                      fs::copy_options::overwrite_existing);
    }
    void installSidePrograms()
    {
        // A test that leaves this call out runs with none of the five present, which is what the
        // missing-program test relies on.
        for (const char *program : {"mobel.exe", "dune.exe", "kesh.exe", "vexa.exe", "tesk.exe"})
            install(program);
    }
    // The IDE with the world's project open, its symbol file written when asked.
    Tfzdwmain &startWithProject(bool compiled)
    {
        // The symbol file goes to disk before the IDE starts and opens the project, so it is
        // already there when SetCompileUnit() looks at the project's state.
        if (compiled)
            test::writeFile(host.world.project + "main.sym", kSymbolFile);
        Tfzdwmain &main = host.start();
        // OpenProject() returns 0 on success. An ASSERT macro cannot be used here because it needs
        // a function returning void, so a failure is recorded and the test goes on.
        EXPECT_EQ(main.OpenProject(host.world.project + "main.pjt"), 0);
        main.SetCompileUnit("main.c"); // the project's own symbol file enables its actions
        return main;
    }
    // The result of Execute() is dropped, so an action that refuses to run shows up only through
    // its missing effect.
    void execute(const char *action) { host.main().Actions().GetNamed(action).Execute(); }
    // The side programs' log, once it holds lines lines.
    std::vector<std::string> logged(std::size_t lines)
    {
        std::vector<std::string> result;
        // The programs write from their own processes, so the log is polled while events are
        // pumped. The result is rebuilt from the whole file on each try. A timeout is not reported
        // here: the caller gets whatever was logged and its comparison fails with those lines in
        // the message. The count is a minimum, so extra lines are returned too.
        test::pumpUntil([&] {
            result.clear();
            // Until a program has written something there may be no log at all, which counts as
            // empty text.
            std::string text = fileExists(host.world.argvLog) ? test::readFile(host.world.argvLog)
                                                              : std::string();
            // Only text ended by a newline counts, so a half-written line is left for the next
            // try: "+S\n+RP" gives the single line "+S".
            for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
                 at = end + 1)
                result.push_back(text.substr(at, end - at));
            return result.size() >= lines;
        });
        return result;
    }
    // The page the launcher was asked to open last.
    std::string lastOpened() const
    {
        // A readable placeholder keeps back() off an empty list and matches none of the expected
        // pages.
        if (launcher.requests.empty())
            return "(nothing)";
        const auto &request = launcher.requests.back();
        return request.program + " " +
               (request.arguments.empty() ? std::string() : request.arguments.front());
    }

    // Members are destroyed in reverse order, so the host goes last, after the dialog script is
    // uninstalled. installed refers to answers and must stay declared after it.
    test::IdeHost host;
    RecordingLauncher launcher;
    // A dialog that departs from the script becomes a test failure, but the test carries on.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(ToolActions, SideProgramsStartWithTheDeviceJoinedToTheirSwitch)
{
    installSidePrograms();
    Tfzdwmain &main = startWithProject(true);
    EXPECT_TRUE(main.Actions().Get("ErrataAction").Visible());
    EXPECT_TRUE(main.Actions().Get("FlowChartAction").Enabled());

    // The log keeps growing through the test, so each logged() call asks for the running total.
    // Waiting for one program's line before starting the next also fixes the order of the lines.
    execute("ActionToolsDeviceEditor");
    EXPECT_EQ(logged(1), std::vector<std::string>{"+CPIC16F877A"});
    execute("ActionToolsDeviceSelector");
    EXPECT_EQ(logged(2), (std::vector<std::string>{"+CPIC16F877A", "+S"}));
    execute("ActionToolsNumericConverter");
    // There is no wait after the converter: it adds no line, so the third line has to come from
    // this action, whichever process finishes first.
    execute("SpecialRegistersAct");
    EXPECT_EQ(logged(3).back(), "+RPIC16F877A") << "the converter logs no argument";
}

TEST_F(ToolActions, MissingProgramsAreNamedInABoxOrTheirActionsDisabled)
{
    Tfzdwmain &main = startWithProject(false);
    EXPECT_FALSE(main.Actions().Get("ErrataAction").Visible());
    // Enabled() holds the state from the last refresh, so Update() is called before it is read.
    main.Actions().Get("FlowChartAction").Update();
    EXPECT_FALSE(main.Actions().Get("FlowChartAction").Enabled());
    EXPECT_FALSE(main.Actions().Get("RTFEditorAction").Enabled());

    // The answer has to be scripted before the action runs, because the box opens inside
    // Execute().
    answers.expectError("dune.exe");
    execute("ActionToolsNumericConverter");
    answers.verify();
    EXPECT_EQ(answers.shown().size(), 1u);
}

// Fills the documentation dialog as soon as it shows.
void answerDocumentation(const std::string &templateFile, const std::string &outputFile)
{
    // To be called before the action: the zero timer fires only once events are processed, which
    // happens in the dialog's own modal loop while execute() is still blocked. The names are
    // captured by value because this function has returned by then. A failed ASSERT leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [templateFile, outputFile] {
        auto *form = qobject_cast<Tfzdwgendoc *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->templateEdit().setFileName(templateFile);
        form->outputEdit().setFileName(outputFile);
        form->nolist().setChecked(true);
        // The click comes last because it acts on the fields filled in above.
        form->generateButton().click();
    });
}

TEST_F(ToolActions, GenerateDocumentationWaitsForTheGeneratorThenOpensItsOutput)
{
    installSidePrograms();
    const test::ScopedEnv touch("QVX_ARGV_TOUCH_LAST", "1");
    Tfzdwmain &main = startWithProject(true);
    // The old content is what makes the last check meaningful: a file left in place would still
    // read "old", while one deleted and created again reads empty.
    test::writeFile("out.rtf", "old");
    test::writeFile("t.tpl", "{\\rtf1}");

    answerDocumentation("t.tpl", "out.rtf");
    execute("GenerateDocAct");
    // Each argument takes one log line, so five lines cover both programs: four from the
    // generator, then the output name passed to the editor. The order shows that the editor
    // started after the generator had logged.
    EXPECT_EQ(logged(5), (std::vector<std::string>{"1", "t.tpl", main.ProjectBaseName() + ".esym",
                                                   "out.rtf", "out.rtf"}))
        << "the generator's four arguments, then the RTF editor's";
    EXPECT_EQ(test::readFile("out.rtf"), "") << "the old output was deleted first";
}

TEST_F(ToolActions, GenerateDocumentationWithoutATemplateStartsNothing)
{
    installSidePrograms();
    startWithProject(true);
    answerDocumentation("", "out.rtf");
    execute("GenerateDocAct");
    // Nothing is expected in the log, so there is no line to wait for; pending events get a turn
    // before its absence is checked.
    QApplication::processEvents();
    EXPECT_FALSE(fileExists(host.world.argvLog));
}

// A template that is not there is named, with what it is for, and nothing starts.
TEST_F(ToolActions, GenerateDocumentationWithAMissingTemplateSaysSo)
{
    installSidePrograms();
    startWithProject(true);
    answers.expectError("The documentation template missing.rtf does not exist");
    answerDocumentation("missing.rtf", "out.rtf");
    execute("GenerateDocAct");
    QApplication::processEvents();
    EXPECT_FALSE(fileExists(host.world.argvLog));
    // verify() returns what is left of the script, so an empty result means the error box did
    // appear.
    EXPECT_TRUE(answers.verify().empty());
}

TEST_F(ToolActions, UserToolsRunTheBoundSlotsOnly)
{
    host.start();
    // The slots are bound after the start, so tool2 must be updated before its state reflects
    // them. Slot 2 is not in the set and its action goes off; slot 1 is, so tool1 runs and its
    // number is recorded.
    host.observed.build->boundSlots = {1, 6};
    TAction &tool1 = host.main().Actions().Get("tool1");
    TAction &tool2 = host.main().Actions().Get("tool2");
    tool2.Update();
    EXPECT_FALSE(tool2.Enabled());
    ASSERT_TRUE(tool1.Execute());
    EXPECT_EQ(host.observed.build->toolSlots.back(), 1);
}

TEST_F(ToolActions, OpenAllFilesOpensLinkedOnesAndKeepsTheActiveTabInFront)
{
    Tfzdwmain &main = startWithProject(true);
    // Opened first so that it is the active document when Open All adds main.c and src/a.c, each
    // of which could otherwise end up in front. OpenFileByExt() returns a negative number on
    // failure.
    ASSERT_GE(main.OpenFileByExt(host.world.project + "b.txt", false), 0);

    execute("ActionProjectOpenAll");
    EXPECT_GE(main.FindOpenFile("main.c"), 0);
    EXPECT_GE(main.FindOpenFile("src/a.c"), 0) << "the (link) entry";
    ASSERT_NE(main.ActiveEditorFile(), nullptr);
    EXPECT_EQ(main.ActiveEditorFile()->FullName, host.world.project + "b.txt");
    // The tab's text is trimmed before comparing, so padding around the caption does not matter.
    EXPECT_EQ(main.FileTabs().tabText(main.FileTabs().currentIndex()).trimmed(), "b.txt");
}

TEST_F(ToolActions, HexDebugFileOffersHexFilesFromTheActiveDocumentsFolder)
{
    Tfzdwmain &main = startWithProject(false);
    // The active document lies in a subfolder, so the folder checked below cannot be confused with
    // the project's own. The space in its name is part of the test.
    ASSERT_GE(main.OpenFileByExt(host.world.project + "my folder/x.c", false), 0);
    const std::string image = host.world.project + "my folder/x.hex";
    test::writeFile(image, ":00000001FF\n");
    answers.expectOpenFile("", std::vector<std::string>{image});
    execute("ViewHexAction");
    answers.verify();
    // back() on an empty vector is undefined, so the test stops here if no dialog was shown.
    ASSERT_FALSE(answers.shown().empty());
    EXPECT_EQ(answers.shown().back().request.filter, "HEX files|*.hex");
    EXPECT_EQ(answers.shown().back().request.folder, host.world.project + "my folder/");
    EXPECT_GE(main.FindOpenFile(image), 0);
}

TEST_F(ToolActions, OpenAllFilesWantsTheSymbolFile)
{
    Tfzdwmain &main = startWithProject(true);
    fs::remove(host.world.project + "main.sym"); // since the project's actions were enabled
    // Compared again at the end: the refusal must leave the number of open files unchanged, not
    // merely show the box.
    const int open = main.EditorFiles().Count();
    answers.expectError("Project must be compiled first.");
    execute("ActionProjectOpenAll");
    answers.verify();
    EXPECT_EQ(main.EditorFiles().Count(), open);
}

// The compiler help and the IDE help of the fixture, in the world's install folder.
class HelpActions : public ToolActions {
protected:
    // Runs after the base class has built the world and before a test starts the IDE, so the help
    // files are in place at start. From here on page requests are recorded in launcher instead of
    // reaching a real browser.
    HelpActions()
    {
        fs::copy(fs::path(QVX_SOURCE_ROOT) / "tests/common/help/fixtures/help",
                 host.world.install + "help", fs::copy_options::recursive);
        InstallIdeHelp();
        setShellLauncher(&launcher);
    }
    ~HelpActions() override
    {
        // Both hooks are global and would outlive this test. The base destructor runs next and
        // clears the launcher.
        SetHelpReporter(nullptr);
        setHelpHandler({});
    }
};

TEST_F(HelpActions, F1GoesToTheSelectedErrorElseTheIndex)
{
    Tfzdwmain &main = startWithProject(false);
    TErrorList &errors = main.OutputWindow().ErrorList();
    errors.AddLine("*** Error 12 \"main.c\" Line 1(1,5): Undefined identifier");
    // F1 takes its page from the selected line: the 12 in "Error 12" becomes the anchor #E12
    // expected below.
    errors.SelectLine(0);
    main.ShowOutputWindow(TOutputForm::kCompilerPage);
    main.activateWindow();
    errors.setFocus();
    // Focus changes arrive through events and decide where F1 goes, so the test stops if the list
    // never gets the focus.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == &errors; }));

    execute("HelpKeyword");
    EXPECT_NE(lastOpened().find("qvxc/Error_Messages/Errors.htm#E12"), std::string::npos)
        << lastOpened();

    // A document without keyword help (text documents have it; the hex view does not) has the
    // focus now.
    test::writeFile(host.world.project + "image.hex", ":00000001FF\n");
    ASSERT_GE(main.OpenFileByExt(host.world.project + "image.hex", false), 0);
    main.FileTabs().setFocus();
    // It is enough that the error list has lost the focus; which widget got it does not matter.
    // Its line stays selected, so the index page shows that selection alone does not choose the
    // target.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() != &errors; }));
    execute("HelpKeyword");
    EXPECT_NE(lastOpened().find("qvxc/keywords.htm"), std::string::npos) << lastOpened();
}

TEST_F(HelpActions, F1GoesToTheHintedButtonUntilTheEditorIsUsed)
{
    // The map is read and written back with one line added, so the fixture's own entries stay.
    // This is done before the start. The added page is the one F1 must open for the hinted button.
    test::writeFile(host.world.install + "help/zdw/context.map",
                    test::readFile(host.world.install + "help/zdw/context.map") +
                        "20404=Warnings/Warnings.htm#top\n");
    Tfzdwmain &main = host.start();
    QToolButton *button = nullptr;
    // The button is found by the object name of its default action, which carries the action's
    // name. There is no break, so the last match would win if there were several.
    for (QToolButton *candidate : main.Ribbon().findChildren<QToolButton *>()) {
        if (candidate->defaultAction() &&
            candidate->defaultAction()->objectName() == QLatin1String("FileAssoAct"))
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    // The hint state is set by hand, in place of resting the mouse on the button.
    main.HintControl = button;
    main.HintShown = true;
    TAction &onKeyword = main.Actions().Get("HelpOnkeywordAct");
    onKeyword.Update();
    EXPECT_FALSE(onKeyword.Visible()) << "no word without a document";

    execute("HelpKeyword");
    EXPECT_NE(lastOpened().find("zdw/Warnings/Warnings.htm#top"), std::string::npos)
        << "the action's help context: " << lastOpened();
    // With the target forgotten, the same key falls back to the keyword index although the button
    // still exists.
    main.ClearHelpTarget();
    execute("HelpKeyword");
    EXPECT_NE(lastOpened().find("qvxc/keywords.htm"), std::string::npos) << lastOpened();
}

TEST_F(HelpActions, LastErrorAsksForNothingUntilAMessageWasShown)
{
    Tfzdwmain &main = host.start();
    execute("HelplastError");
    EXPECT_TRUE(launcher.requests.empty()) << lastOpened();
    // LastMessageWord() returns a reference, so the assignment plays the part of a shown message;
    // 12 leads to the anchor #E12.
    main.LastMessageWord() = 12;
    execute("HelplastError");
    EXPECT_NE(lastOpened().find("Errors.htm#E12"), std::string::npos) << lastOpened();
}

TEST_F(HelpActions, HelpTopicsOpenTheirPages)
{
    host.start();
    const std::pair<const char *, const char *> kTopics[] = {
        {"HelpEditor", "zdw/Editor_Keys.htm"},
        {"HelpFunction", "qvxc/BuiltInFunctions_Directory.htm"},
        {"HelpStatement", "qvxc/Statements.htm"},
        {"ActionHelpContents", "qvxc/index.htm"},
        {"ActionDbgHelp", "zdw/Debugger_Overview.htm"},
    };
    for (const auto &[action, page] : kTopics) {
        const std::string file = host.world.install + "help/" + page;
        // Pages the fixture lacks get a stub so that every topic has a file to open; those it has
        // are left alone.
        if (!fileExists(file))
            test::writeFile(file, "<html></html>\n");
        execute(action);
        EXPECT_NE(lastOpened().find(page), std::string::npos) << action << ": " << lastOpened();
    }
}

TEST_F(HelpActions, WebPagesAreAllOnTheMakersSite)
{
    host.start();
    const std::pair<const char *, const char *> kPages[] = {
        {"InternetMat", "https://www.qvx.example/news.shtml"},
        {"InternetDataSheet", "https://www.qvx.example/data.shtml"},
        {"DownloadSWUpdates", "https://www.qvx.example/download.shtml"},
        {"HomePageAct", "https://www.qvx.example/"},
        {"CheckUpdatesAct", "https://www.qvx.example/cgi-bin/update.cgi?software=VERSIONS"},
    };
    for (const auto &[action, address] : kPages) {
        execute(action);
        // An exact comparison, unlike the searches in the help tests, so it also pins the opening
        // program and the query string.
        EXPECT_EQ(lastOpened(), std::string("xdg-open ") + address) << action;
    }
}

TEST_F(ToolActions, APerUserSettingsFileWithoutTheKeyStaysTheSettingsFile)
{
    const std::string perUser = host.world.settingsFile();
    // The file has to exist before the install folder is set again below, because that is when the
    // settings file is chosen. It deliberately holds an unrelated key only.
    test::writeFile(perUser, "[editoptions]\nrecall=1\n");
    SetInstallDirForTesting(host.world.install); // the settings file is chosen anew
    Tfzdwmain &main = host.start();
    EXPECT_TRUE(main.Actions().Get("iniuser").Checked());
    ASSERT_GE(main.OpenFileByExt(host.world.project + "b.txt", false), 0);
    // Closing the window and stopping the host end the first run, so its list of open files is on
    // disk before the choice is made again.
    main.close();
    host.stop();

    SetInstallDirForTesting(host.world.install);
    EXPECT_EQ(GetIniFileName(), perUser);
    // Read straight from the per-user file, which shows that the first run wrote there and not to
    // another settings file.
    EXPECT_EQ(IniFile(perUser).ReadString("openfiles", "f1", ""), host.world.project + "b.txt");
    Tfzdwmain &again = host.start();
    EXPECT_TRUE(again.Actions().Get("iniuser").Checked());
    EXPECT_GE(again.FindOpenFile(host.world.project + "b.txt"), 0) << "the first run's files";
}

} // namespace
} // namespace qvx
