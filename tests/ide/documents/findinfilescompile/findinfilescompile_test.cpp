// "Files in project" in the IDE started on the bundled example: nothing until the project is
// compiled, then the files the test engine's symbol file lists.
#include <string>

#include <gtest/gtest.h>

#include "common/engine/zdwdll.h"
#include "ide/build/core/errorlines.h"
#include "ide/build/findresultslist.h"
#include "ide/build/outputform.h"
#include "ide/documents/zdwfif.h"
#include "ide/shell/programblock.h"
#include "ide/shell/ribbonfind.h"
#include "platform/clock.h"
#include "tests/ide/shell/compile/stagedexample.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Runs "Files in project" before and after a compile and checks the results and the dialogs. The
// fixture stages the engine database and the example and writes the settings, which has to happen
// before a test starts the program. Dialogs are answered from a script and time comes from a
// manual clock, so nothing waits for a user. The destructor unloads the engine while the staged
// folders still exist.
class FindAfterCompile : public ::testing::Test {
protected:
    FindAfterCompile()
    {
        test::testApplication();
        example = test::stageEngineDatabaseAndExample(world.install);
        world.writeSettings("first-run.ini");
    }
    ~FindAfterCompile() override { engineBinding().unload(); }

    test::ShellWorld world;
    std::string example;
    ManualClock clock; // the compile window's stay-up timers cost nothing
    ScopedProcessClock scopedClock{clock};
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(FindAfterCompile, ListsTheProjectsFilesOnceItIsCompiled)
{
    ProgramOptions options;
    options.StartFolder = world.folderA;
    options.HeadlessRule = false;
    ZdwProgram program({example + "main.pjt"}, std::move(options));
    ASSERT_TRUE(program.Start());
    Tfzdwmain &main = *program.MainWindow();
    auto *seam = dynamic_cast<RibbonFindSeam *>(main.Seams().Find.get());
    ASSERT_TRUE(seam && seam->FindDialog());
    Tfzdwfif &find = *seam->FindDialog();
    TFindResultsList &found = main.OutputWindow().FindResults();

    // The failed search shows two dialogs, first the error and then the warning. verify() settles
    // them before the second search, which has no dialog scripted.
    answers.expectError("Project must be compiled first.").expectWarning("String not found.");
    find.FindAllInFiles("OUTPUT_");
    EXPECT_EQ(found.ResultCount(), 0);
    answers.verify();

    ASSERT_TRUE(main.Actions().Get("ActionCompile").Execute());
    find.FindAllInFiles("OUTPUT_");
    ASSERT_EQ(found.ResultCount(), 2);
    const std::string name = example + "main.c";
    // The search ignores case, as "OUTPUT_" finds output_low. The columns are the start and the
    // end after the match: seven characters from 5 give 12, and from 8 they give 15.
    EXPECT_EQ(found.ResultAt(0), "... \"" + name + "\" Line 8(5,12):     output_low(PIN_B0);");
    EXPECT_EQ(found.FileNameAt(1), name);
    EXPECT_EQ(FindResultRange(found.ResultAt(1)), (TextRange{9, 8, 15}));
    EXPECT_EQ(main.OutputWindow().Page(), TOutputForm::kFindPage);
}

} // namespace
} // namespace qvx
