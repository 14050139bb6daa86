// The compile driver in the IDE's setting: compiles through CompileWithEngine and the compile
// window (offscreen), errors listed in the Output window's error list, and the action handlers
// that turn a failed run into an error box.
#include "ide/build/compileactions.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "ide/build/core/errorlines.h"
#include "ide/build/errorlist.h"
#include "ide/build/outputform.h"
#include "platform/clock.h"
#include "tests/ide/build/harness/drivertree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CompileActionsTest : public test::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        routine = CompileThroughEngine;
        form.setHost(&host);
        host.errorList = &form.ErrorList();
    }

    QApplication &application = test::testApplication(); // before any widget
    ManualClock clock; // the compile window's timers cost nothing
    ScopedProcessClock scopedClock{clock};
    TOutputForm form;
};

// The engine's error line is the one the error list's parser reads: a build with an error in
// C.c lists that line and leads to C.c, line 5, columns 3 to 8.
TEST_F(CompileActionsTest, TheEnginesErrorLineLeadsToTheSource)
{
    threeUnitProject("int c;\n//@ error 5(3,8) 12 Expecting a ;\n");
    BuildActionExecute(driver, false);

    const std::string expected = "*** Error 12 \"" + path("C.c") + "\" Line 5(3,8): Expecting a ;";
    TErrorList &list = form.ErrorList();
    ASSERT_EQ(list.LineCount(), 1);
    EXPECT_EQ(list.LineAt(0), expected);
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(ErrorLineLocation(expected), (SourceLocation{path("C.c"), {4, 2, 7}}));
    EXPECT_THAT(host.log, Contains("open C.c 82"));
    EXPECT_THAT(host.log, Contains("select 3 (4,2)-(4,7)"));
    EXPECT_THAT(compiledSources(), ElementsAre("ZKE C.c"));

    // A good build empties the list.
    write("C.c", "int c;\n");
    BuildActionExecute(driver, false);
    EXPECT_EQ(list.LineCount(), 0);
    EXPECT_FALSE(driver.Errors());
}

TEST_F(CompileActionsTest, AFailedRunEndsInAnErrorBox)
{
    oneUnitProject("void main() {}\n");
    routine = [](const CompileRequest &) {}; // no engine, so no error file
    ScriptedDialogs boxes;
    ScopedDialogs scoped(boxes);
    boxes.expectError(path("main.err"));

    CompileActionExecute(driver);
    EXPECT_THAT(boxes.verify(), IsEmpty());
    EXPECT_TRUE(host.compileActionEnabled);
    EXPECT_FALSE(driver.Running());

    boxes.expectError(path("main.err"));
    ProjectBuildCommand(driver, false, false);
    EXPECT_THAT(boxes.verify(), IsEmpty());
}

TEST_F(CompileActionsTest, TheListScrollsTheSelectedErrorToTheTop)
{
    std::string warnings;
    for (int n = 1; n <= 100; ++n)
        warnings += "//@ warning " + std::to_string(n) + " 3 Unused\n";
    oneUnitProject(warnings + "//@ error 7 12 Expecting a ;\n" + warnings);
    form.resize(400, 200);
    form.show();
    CompileActionExecute(driver);
    QApplication::processEvents();

    TErrorList &list = form.ErrorList();
    ASSERT_EQ(list.LineCount(), 201);
    EXPECT_EQ(list.SelectedIndex(), 100);
    EXPECT_EQ(list.indexAt(QPoint(1, 1)).row(), 100);
}

} // namespace
} // namespace qvx
