// The Output window: error lines read from an error file lead to the source and to the message's
// help; find results keep their files; the pages, tabs and pop-up menu.
#include "ide/build/outputform.h"

#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/errorlist.h"
#include "ide/build/findresultslist.h"
#include "ide/build/idehelp.h"
#include "platform/shellopen.h"
#include "platform/textkit.h"
#include "tests/common/help/helptree.h"
#include "tests/ide/build/errors/recordinghost.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using test::RecordingHost;
using Opened = RecordingHost::Opened;
using Selected = RecordingHost::Selected;

// Each test gets a fresh form wired to a recording host and a recording launcher, so opening a
// source or a help page is checked as data and starts no real program. The launcher, help files
// and install folder are set outside the form, which is why TearDown undoes them.
class Output : public test::ScratchTest {
protected:
    void SetUp() override
    {
        install = test::installWithHelp(scratch.dir() + "install/");
        setShellLauncher(&launcher);
        // The first name is the folder for the compiler's help, the second that for the other
        // help; HelpFileFolder(false) and HelpFileFolder(true) answer them in this order.
        SetHelpFiles("qvxc", 20000, "zdw");
        form.setHost(&host);
    }
    // The launcher is a member of the fixture, so the pointer to it must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override
    {
        SetHelpReporter(nullptr);
        setShellLauncher(nullptr);
        SetInstallDirForTesting("");
    }

    // Finds an item by its exact text. A missing item throws, which fails the test at once, since
    // there is no action a reference could be bound to.
    QAction &popupAction(const char *text)
    {
        for (QAction *action : form.ErrorPopup().actions()) {
            if (action->text() == QString::fromUtf8(text))
                return *action;
        }
        throw std::runtime_error(std::string("no pop-up item ") + text);
    }

    // The error file read line by line into the error list, as the compile driver does.
    void readErrorFile(const std::filesystem::path &errorFile)
    {
        const std::string text = test::readFile(errorFile);
        for (std::string_view line : splitAt(text, '\n')) {
            // The split is at line feeds alone, so a CR LF file leaves a carriage return at the
            // end of each piece, and it would become part of the message.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // Blank pieces, such as one after the last line end, are dropped, so row numbers count
            // lines with text.
            if (!line.empty())
                form.ErrorList().AddLine(std::string(line));
        }
    }

    QApplication &app = test::testApplication(); // before any widget
    std::string install;
    RecordingLauncher launcher;
    // Members are destroyed in reverse order, so host and launcher must stay above the form that
    // uses them.
    RecordingHost host;
    TOutputForm form;
};

TEST_F(Output, ErrorLineLeadsToTheSourceAndToTheMessageHelp)
{
    const std::string source = scratch.dir() + "p/main.c";
    test::writeFile(source, "#include <16F877.h>\n\nvoid main()\n{\n  x = 1;\n}\n");
    // Three lines: progress, error and totals. The error is therefore row 1 of the list.
    test::writeFile(scratch / "p/main.err",
                    ">>> Compiling " + source + "\r\n*** Error 12 \"" + source +
                        "\" Line 5(3,8): Undefined identifier   x\r\n      1 Errors,  0 Warnings.\r\n");
    readErrorFile(scratch / "p/main.err");
    ASSERT_EQ(form.ErrorList().count(), 3);

    form.ErrorList().setCurrentRow(1);
    form.ErrorList().GotoError();
    EXPECT_EQ(host.opened, (std::vector<Opened>{{source, 82}}));
    EXPECT_EQ(host.selected, (std::vector<Selected>{{3, {4, 2}, {4, 7}}}));

    popupAction("Help on this message").trigger();
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(launcher.requests.size(), 1u);
    // Error 12 becomes the anchor E12 on the page of all errors, in the compiler's help folder.
    EXPECT_EQ(launcher.requests.front().arguments,
              std::vector<std::string>{"file://" + install + "help/qvxc/Error_Messages/Errors.htm#E12"});

    std::int32_t number = 0;
    EXPECT_TRUE(form.ErrorList().ErrorNumber(number));
    EXPECT_EQ(number, 12);
}

// The line has the other message form, with the number in brackets and the file name unquoted. The
// menu item needs a selected row, unlike a direct call of GotoError, which falls back to the first
// line.
TEST_F(Output, FindSourceLineAndDoubleClickGoToTheSelectedError)
{
    form.ErrorList().AddLine("Error[113] /p/main.asm 12 : Symbol not previously defined");
    popupAction("Find Source Line").trigger();
    EXPECT_TRUE(host.opened.empty()) << "nothing selected: the menu item does nothing";

    form.ErrorList().setCurrentRow(0);
    popupAction("Find Source Line").trigger();
    // Emitting the signal stands for the mouse; it opens the file a second time, hence two equal
    // entries below.
    emit form.ErrorList().itemDoubleClicked(form.ErrorList().item(0));
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/main.asm", 82}, {"/p/main.asm", 82}}));
}

TEST_F(Output, GotoErrorWithoutSelectionTakesTheFirstLine)
{
    form.ErrorList().AddLine(R"(*** Error 12 "/p/a.c" Line 2(1,3): x)");
    form.ErrorList().AddLine(R"(*** Error 13 "/p/b.c" Line 3(1,3): y)");
    form.ErrorList().GotoError();
    // The fallback also selects the row it used, so the list shows which error was opened.
    EXPECT_EQ(form.ErrorList().SelectedIndex(), 0);
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/a.c", 82}}));
}

// Two separate reasons for no help: first no row is selected, then the selected row is a warning,
// although it carries a number.
TEST_F(Output, HelpOnAWarningOrUnselectedLineOpensNothing)
{
    form.ErrorList().AddLine(R"(>>> Warning 203 "/p/a.c" Line 2: Condition always TRUE)");
    popupAction("Help on this message").trigger();
    form.ErrorList().setCurrentRow(0);
    popupAction("Help on this message").trigger();
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(Output, ErrorNumberAnswersNoneWhereThereIsNone)
{
    // Starting from 7 shows that a failed call still overwrites the argument with the "none"
    // value.
    std::int32_t number = 7;
    EXPECT_FALSE(form.ErrorList().ErrorNumber(number)) << "empty list";
    // The pattern 0x80000000 is the lowest 32-bit integer; the cast lets it be compared with an
    // unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(number), 0x80000000u);
    form.ErrorList().AddLine(R"(*** Error 5 "/p/a.c" Line 1: 1 ERRORS)");
    number = 7;
    EXPECT_FALSE(form.ErrorList().ErrorNumber(number)) << "nothing selected";
    EXPECT_EQ(number, kNoErrorNumber);
    form.ErrorList().setCurrentRow(0);
    // The line does hold "Error 5", but the word ERRORS further on rules it out as a numbered
    // message.
    EXPECT_FALSE(form.ErrorList().ErrorNumber(number)) << "the line says ERRORS";
}

TEST_F(Output, ScrollExtentFollowsTheWidestLine)
{
    // Narrow enough that 400 characters cannot fit, while "short" does.
    form.resize(300, 200);
    form.show();
    QScrollBar *bar = form.ErrorList().horizontalScrollBar();
    form.ErrorList().AddLine("short");
    // The scroll range is settled by pending layout events, so they must run before the bar is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    form.ErrorList().AddLine(std::string(400, 'x'));
    QApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    form.ErrorList().ClearLines();
    QApplication::processEvents();
    EXPECT_EQ(form.ErrorList().count(), 0);
    // Clearing must also forget the widest line, or the bar would keep its old range over an empty
    // list.
    EXPECT_EQ(bar->maximum(), 0);
}

TEST_F(Output, FindResultShowsTabsAsBlanksAndOpensItsFile)
{
    TFindResultsList &results = form.FindResults();
    results.AddResult("... \"main.c\" Line 7(3,6): \tif\t(x)", scratch.dir() + "p/main.c");
    results.AddResult("... \"other.c\" Line 1(1,2): y", scratch.dir() + "p/other.c");
    ASSERT_EQ(results.ResultCount(), 2);
    // Each tab is shown as three blanks; with the blank already after the colon, four stand before
    // "if".
    EXPECT_EQ(results.item(0)->text().toStdString(), "... \"main.c\" Line 7(3,6):    if   (x)");

    results.OpenSelected(); // nothing selected: the first line
    // The path comes from the second argument of AddResult; the text names just "main.c", without
    // a folder.
    EXPECT_EQ(host.opened, (std::vector<Opened>{{scratch.dir() + "p/main.c", 82}}));
    EXPECT_EQ(host.selected, (std::vector<Selected>{{3, {6, 2}, {6, 5}}}));

    results.setCurrentRow(1);
    emit results.itemDoubleClicked(results.item(1));
    // The host keeps every call, so the newest one is at the back.
    EXPECT_EQ(host.opened.back(), (Opened{scratch.dir() + "p/other.c", 82}));

    results.ClearResults();
    EXPECT_EQ(results.ResultCount(), 0);
    EXPECT_EQ(results.FileNameAt(0), "");
}

// The line mixes encodings: \xfc\xdf and \x80 are Windows-1252 for ü, ß and €, while \xc3\xa9 is
// UTF-8 for é. Decoding is for display alone; the stored line and the opened path keep the
// original bytes, so the name still matches the file on disk.
TEST_F(Output, LinesKeepTheirBytesAndShowWindowsCharacters)
{
    const std::string line = "*** Error 1 \"/p/gr\xfc\xdf.c\" Line 1(1,2): caf\xc3\xa9 \x80";
    form.ErrorList().AddLine(line);
    EXPECT_EQ(form.ErrorList().item(0)->text(), QString::fromUtf8("*** Error 1 \"/p/grüß.c\" Line 1(1,2): café €"));
    EXPECT_EQ(form.ErrorList().LineAt(0), line);
    form.ErrorList().GotoError();
    EXPECT_EQ(host.opened, (std::vector<Opened>{{"/p/gr\xfc\xdf.c", 82}}));
}

TEST_F(Output, PagesAndTabs)
{
    EXPECT_EQ(form.windowTitle(), "Output");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.TabSet().shape(), QTabBar::RoundedSouth);
    ASSERT_EQ(form.TabSet().count(), 2);
    EXPECT_EQ(form.TabSet().tabText(0), "Compiler");
    EXPECT_EQ(form.TabSet().tabText(1), "Find");
    // A child widget counts as visible only when its window is shown, so this must precede the
    // isVisible checks.
    form.show();
    EXPECT_EQ(form.Page(), 0);
    EXPECT_TRUE(form.ErrorList().isVisible());
    EXPECT_FALSE(form.FindResults().isVisible());

    // Page and tab are tied both ways: ShowPage moves the tab here, and moving the tab below
    // changes the page.
    form.ShowPage(1);
    EXPECT_EQ(form.TabSet().currentIndex(), 1);
    EXPECT_FALSE(form.ErrorList().isVisible());
    EXPECT_TRUE(form.FindResults().isVisible());

    form.TabSet().setCurrentIndex(0); // as a click on the tab
    EXPECT_EQ(form.Page(), 0);
    EXPECT_TRUE(form.ErrorList().isVisible());

    // There are pages 0 and 1; a number outside them leaves the current page as it is.
    form.ShowPage(5);
    EXPECT_EQ(form.Page(), 0);

    const int screenHeight = form.screen()->geometry().height();
    // A tenth of the screen height, rounded: 768 gives 76.8 and so 77.
    EXPECT_EQ(form.minimumHeight(), static_cast<int>(std::lround(screenHeight / 10.0)));
}

TEST_F(Output, IdeHelpFollowsTheCompilerAndShowsFailuresInABox)
{
    // The callback turns a dialog that departs from the script into a test failure.
    ScriptedDialogs answers([](const std::string &failure) { ADD_FAILURE() << failure; });
    answers.expectError("Help is not available: " + install + "help/zdw/keywords.htm");
    ScopedDialogs installed(answers);
    InstallIdeHelp();
    EXPECT_EQ(HelpFileFolder(false), install + "help/qvxc/");
    EXPECT_EQ(HelpFileFolder(true), install + "help/zdw/");
    // The compiler's name picks the folder: "ZKR SX" has one of its own, and "ZKE 14 bit" goes
    // back to the usual one.
    SetHelpFilesForCompiler("ZKR SX");
    EXPECT_EQ(HelpFileFolder(false), install + "help/qvxczkr/");
    SetHelpFilesForCompiler("ZKE 14 bit");
    EXPECT_EQ(HelpFileFolder(false), install + "help/qvxc/");

    // With the names swapped the index is looked for in the zdw folder, where the page is missing.
    // That must end in the scripted error box, and verify() checks that it came.
    SetHelpFiles("zdw", 20000, "qvxc");
    ShowHelpIndex();
    answers.verify();
    EXPECT_TRUE(launcher.requests.empty());
}

} // namespace
} // namespace qvx
