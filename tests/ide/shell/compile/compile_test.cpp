// The IDE started on the bundled example project compiles it through the real test engine:
// the main window's Compile action, the compile driver, the engine and the Output window's
// error list, together, on the offscreen platform.
#include <filesystem>
#include <string>

#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "common/engine/zdwdll.h"
#include "common/projectmodel.h"
#include "ide/build/errorlist.h"
#include "ide/build/outputform.h"
#include "ide/documents/viewerdocuments.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/programblock.h"
#include "platform/clock.h"
#include "tests/ide/shell/compile/stagedexample.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Starts the whole IDE on a private copy of the example project and runs its actions, then checks
// the engine's log, the error list, the files written and the viewers. The constructor stages
// engines and example into the test world before start() builds the program. The engine's log path
// travels through an environment variable, and dialogs are answered by a script that turns
// surprises into test failures. Each test closes the main window and then verifies that script.
class CompileInTheIde : public ::testing::Test {
protected:
    CompileInTheIde()
    {
        test::testApplication();
        // Runs after all members are built, so the world's folders and the log variable are
        // already in place.
        example = test::stageEngineDatabaseAndExample(world.install);
        world.writeSettings("first-run.ini");
    }
    // The body runs before the members are destroyed, so the engine is unloaded while the world,
    // the log variable and the clock still exist.
    ~CompileInTheIde() override { engineBinding().unload(); }

    std::unique_ptr<ZdwProgram> start() { return start({example + "main.pjt"}); }
    std::unique_ptr<ZdwProgram> start(std::vector<std::string> parameters)
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        auto program = std::make_unique<ZdwProgram>(std::move(parameters), std::move(options));
        // Not a fatal assert, because those need a function returning void and this one returns
        // the program.
        EXPECT_TRUE(program->Start());
        return program;
    }

    std::string engineLog() const { return test::readFile(logFile); }

    test::ShellWorld world;
    std::string example;
    // Uses world and is used by the variable below, so these three members have to keep their
    // order.
    std::string logFile = world.folderA + "engine.log";
    test::ScopedEnv log{"QVX_ENGINE_LOG", logFile.c_str()};
    ManualClock clock; // the compile window's stay-up timers cost nothing
    ScopedProcessClock scopedClock{clock};
    // Failures reported by the scripted dialogs are recorded as failures of the running test.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(CompileInTheIde, CompileListsTheEnginesErrorInTheOutputWindow)
{
    // The appended comment tells the test engine which error to report. Its parts return in the
    // list below: position 9(5,18), number 12 and the message "Expecting a ;". It is written
    // before start() opens the project.
    test::writeFile(example + "main.c", test::readFile(example + "main.c") +
                                            "//@ error 9(5,18) 12 Expecting a ;\n");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_EQ(main.Project().ProjectName, "main");
    ASSERT_EQ(main.SelectedCompilerId(), "ZKE") << "the project's option string names ZKE";

    // The compile is finished when Execute returns, so the log and the list can be read straight
    // away.
    ASSERT_TRUE(main.Actions().Get("ActionCompile").Execute());
    EXPECT_NE(engineLog().find("ZKE COMPILE source=\"" + example + "main.c\""), std::string::npos)
        << engineLog();
    TErrorList &list = main.OutputWindow().ErrorList();
    ASSERT_EQ(list.LineCount(), 1);
    EXPECT_EQ(list.LineAt(0),
              "*** Error 12 \"" + example + "main.c\" Line 9(5,18): Expecting a ;");
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_TRUE(main.DockingLib().IsDockFormVisible(&main.OutputWindow()));
    EXPECT_EQ(main.OutputWindow().Page(), TOutputForm::kCompilerPage);
    EXPECT_TRUE(main.Actions().Get("ActionCompile").Enabled());
    // Closing comes before verify, so dialogs raised while closing are covered too.
    main.close();
    answers.verify();
}

// The example from the Project action through F9 to Close Project; then a project of the
// options dialog with two units opens its main unit in front.
TEST_F(CompileInTheIde, ExampleOpenedCompiledAndClosedThroughTheProjectActions)
{
    auto program = start({});
    Tfzdwmain &main = *program->MainWindow();
    // Chooses a different compiler first, so that ZKE below can only have come from opening the
    // project.
    main.SelectCompiler("ZKA");
    // The answer has to be queued beforehand, because the dialog opens inside Execute.
    answers.expectOpenFile("", std::vector<std::string>{example + "main.pjt"});
    ASSERT_TRUE(main.Actions().Get("ActionProjectOpen").Execute());
    EXPECT_EQ(main.SelectedCompilerId(), "ZKE") << "+FM";
    ASSERT_NE(main.ActiveEditorFile(), nullptr);
    EXPECT_EQ(main.ActiveEditorFile()->FullName, example + "main.c");

    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_NE(engineLog().find("ZKE COMPILE source=\"" + example + "main.c\""), std::string::npos)
        << engineLog();
    // The example is compiled unchanged here, without the error comment, so the list stays empty.
    EXPECT_EQ(main.OutputWindow().ErrorList().LineCount(), 0);

    ASSERT_TRUE(main.Actions().Get("ActionProjectClose").Execute());
    EXPECT_EQ(main.EditorFiles().Count(), 0);
    EXPECT_EQ(main.Project().ProjectName, "");
    EXPECT_FALSE(main.Actions().Get("ActionCompile").Enabled());

    test::writeFile(example + "second.c", "int second;\n");
    ProjectOptionsModel model;
    // main.c is listed first and is the file expected in front once the project opens, although
    // second.c belongs to it too.
    model.sourceFiles = {example + "main.c", example + "second.c"};
    SaveProjectFile(model, example + "two.pjt", true);
    EXPECT_GE(main.OpenProject(example + "two.pjt"), 0);
    ASSERT_NE(main.ActiveEditorFile(), nullptr);
    EXPECT_EQ(main.ActiveEditorFile()->FullName, example + "main.c");
    main.close();
    answers.verify();
}

TEST_F(CompileInTheIde, BuildAllOfTheExampleEndsWithoutErrors)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_TRUE(main.Actions().Get("BuildAllAct").Execute());
    EXPECT_NE(engineLog().find("ZKE COMPILE"), std::string::npos);
    EXPECT_EQ(main.OutputWindow().ErrorList().LineCount(), 0);
    EXPECT_FALSE(main.Compiler().Errors());
    // The output lands beside the source in the staged copy, which starts afresh for each test.
    EXPECT_TRUE(fs::exists(example + "main.hex"));
    main.close();
    answers.verify();
}

TEST_F(CompileInTheIde, StatisticsAndCallTreeOfACompileShowInTheirViewers)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_TRUE(main.Actions().Get("ActionCompile").Execute());
    // Asserted before the View actions, which need these two outputs of the compile.
    ASSERT_TRUE(fs::exists(example + "main.sta")) << "the example asks for statistics";
    ASSERT_TRUE(fs::exists(example + "main.tre")) << "the example asks for a call tree";

    // The View actions open the project's outputs in their viewers.
    ASSERT_TRUE(main.Actions().Get("ActionViewStatistics").Execute());
    // A cast to a reference throws std::bad_cast if another kind of file is active, which fails
    // the test instead of reading the wrong viewer.
    auto &statistics = dynamic_cast<TSTAfileHelper &>(*main.EditorFiles().GetActiveFile());
    const QTableWidget &files = statistics.Viewer().grdFiles();
    EXPECT_EQ(files.item(0, 3)->text().toStdString(), "main.c");
    EXPECT_EQ(statistics.Viewer().grdFunctions().item(0, 6)->text().toStdString(), "@main");

    ASSERT_TRUE(main.Actions().Get("ActionViewCallTree").Execute());
    auto &calls = dynamic_cast<TTreFileHelper &>(*main.EditorFiles().GetActiveFile());
    // topLevelItem(0) gives null for an empty tree, so the count is asserted before the item is
    // used.
    ASSERT_EQ(calls.Viewer().topLevelItemCount(), 1);
    EXPECT_EQ(calls.Viewer().topLevelItem(0)->text(0).toStdString(), "main");
    EXPECT_EQ(calls.Viewer().topLevelItem(0)->text(3).toStdString(), "0");
    main.close();
    answers.verify();
}

} // namespace
} // namespace qvx
