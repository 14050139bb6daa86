// The program block run in-process on the offscreen platform: the previous run restored and
// written back, the update manager's start, the compiler selection, the key rule, the close
// while the debugger runs, and names made absolute where the program started.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "common/compilewin/zdwabout.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/errorlist.h"
#include "ide/build/outputform.h"
#include "ide/debugger/nodebugger.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/shell/core/autorunoptions.h"
#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/programblock.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/actionbinding.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Converted to std::string so the tests can compare a caption with a plain literal, including the
// blank in front of the name as in " main.c". An index without a tab gives an empty string.
std::string tabText(Tfzdwmain &main, int index)
{
    return main.FileTabs().tabText(index).toStdString();
}

// Shared by the tests and the derived fixtures below. The program block is a local of each test,
// not a member, so it is destroyed before the world, the observed parts and the dialogs it was
// started with.
class MainWindow : public ::testing::Test {
protected:
    // The members are constructed before this body runs. A QWidget needs the application object,
    // and the first window is made later, in start().
    MainWindow() { test::testApplication(); }

    // The program block with the world's fakes (adjusted when asked), started in folder A.
    std::unique_ptr<ZdwProgram> start(std::vector<std::string> parameters = {},
                                      std::string startFolder = {},
                                      std::function<void(MainWindowParts &)> adjust = {})
    {
        // The braces fill the start options in their order: parameters, start folder, adjustment.
        // The settings file has to be written before this call, because the window restores itself
        // from it while it starts.
        return test::startProgram(world, observed,
                                  {std::move(parameters), std::move(startFolder), std::move(adjust)});
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    // An unexpected dialog is reported with ADD_FAILURE, which marks the test failed but lets it
    // run on, so later checks still report.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Holds a reference to answers, so it has to be declared after it: members are destroyed in
    // reverse order, and the script must outlive its installation.
    ScopedDialogs installed{answers};
};

// Every key the main window owns.
const char *const kOwnKeys[] = {
    "zdwform-search|matchcase", "desktop_list|debug_desktop", "zdwform|size",
    "zdwform|menupage",         "zdwform|top",                "zdwform|left",
    "zdwform|height",           "zdwform|width",              "lastproject|dir",
    "last_style|toolbar_style", "editoptions|recall",         "editoptions|orderfiles",
    "editoptions|collapsmenu",  "zdwform|userini",            "openfiles|count",
    "openfiles|f1",             "openfiles|f2",               "openfiles|projectfile",
    "openfiles|unitfile",       "openfiles|currentfile",      "default|includes",
    "default|dir",              "compiler|name",
};

// A round trip: the settings are read before the start and after the close, and the keys the
// window owns must hold equal values although nothing was edited in between.
TEST_F(MainWindow, LastRunRestoredAndSavedUnchanged)
{
    world.writeSettings("previous-run.ini");
    // Taken before start(), so that a value changed by the start itself also counts as a
    // difference.
    const auto before = world.settingsValues();
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();

    // An assertion that ends the test, since the checks below address tabs 0 and 1.
    ASSERT_EQ(main.FileTabs().count(), 2);
    EXPECT_EQ(tabText(main, 0), " main.c");
    EXPECT_EQ(main.FileTabs().currentIndex(), 1) << "the current file b.txt";
    EXPECT_EQ(main.Project().ProjectName, "main");
    EXPECT_EQ(main.Project().CompileUnit, "src/a");
    EXPECT_TRUE(main.Project().LinkUnits);
    EXPECT_EQ(main.CompilerListContainer().currentText().toStdString(), "ZKI PIC18");
    // The index counts the entries of the list: ZKA is 0, ZKE is 1 and ZKI is 2.
    EXPECT_EQ(main.SelectedCompilerIndex(), 2);
    EXPECT_EQ(main.geometry(), QRect(80, 120, 700, 500));
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(currentFolder(), world.folderA);
    EXPECT_EQ(main.DebugDesktop, "My Debugging");
    EXPECT_FALSE(main.RibbonExpanded()) << "Collaps Menu";
    // One element means one reset was asked for, and its value is the first-run flag. The
    // first-run test expects true in the same place.
    EXPECT_EQ(observed.desktops->resets, std::vector<bool>{false}) << "not a first run";

    main.close();
    EXPECT_FALSE(main.isVisible());
    const auto after = world.settingsValues();
    // at() throws for a key that is absent, so a key lost at the close fails the test as surely as
    // a changed value.
    for (const char *key : kOwnKeys)
        EXPECT_EQ(after.at(key), before.at(key)) << key;
    // count() is used here because the key is meant to be absent, where at() would throw.
    EXPECT_EQ(after.count("bookmarks|stale"), 0u) << "[BOOKMARKS] is erased";
    EXPECT_EQ(observed.desktops->saved,
              std::vector<std::string>{"LAST_DESKTOP_F4380F3D-2D3E-4DD7-9CBB-58BEBB589415-"});
    // Checked after the close, because slot 22 belongs to the exit. The vector also fixes the
    // order and shows that neither slot ran twice.
    EXPECT_EQ(observed.build->toolSlots, (std::vector<int>{21, 22})) << "IDE start and exit";
}

// Closing a maximised window must not store its screen-filling geometry over the placement of the
// normal window. The expected numbers are literals, so a close that wrote the maximised rectangle
// would fail on them.
TEST_F(MainWindow, MaximisedRunWritesNoPlacement)
{
    world.writeSettings("previous-run-maximised.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    EXPECT_TRUE(main.isMaximized());
    main.close();
    const auto after = world.settingsValues();
    // The size state is kept as well, so the next start would come up maximised again.
    EXPECT_EQ(after.at("zdwform|size"), "2");
    EXPECT_EQ(after.at("zdwform|top"), "11");
    EXPECT_EQ(after.at("zdwform|left"), "22");
    EXPECT_EQ(after.at("zdwform|height"), "333");
    EXPECT_EQ(after.at("zdwform|width"), "444");
}

TEST_F(MainWindow, FirstRunBuildsTheDefaultDesktopsAndWarnsOfTheMissingWizard)
{
    world.writeSettings("first-run.ini");
    // Removed before start(), because the check for the wizard and its warning belong to the
    // start.
    fs::remove(world.install + "zdwwiz.exe");
    // The expected box has to be scripted before start(); otherwise its appearance would be
    // reported as a failure. The verify() at the end covers the opposite case, a warning that
    // never came.
    answers.expectWarning(
        "IDE Installation incomplete.  The HOLMITS must be downloaded and installed from the QVX "
        "web site.");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    EXPECT_EQ(observed.desktops->resets, std::vector<bool>{true});
    EXPECT_EQ(main.FileTabs().count(), 0);
    EXPECT_EQ(main.CompilerListContainer().currentText().toStdString(), "ZKE 14 bit");
    EXPECT_TRUE(main.DockingLib().IsDockFormVisible(&main.OutputWindow()))
        << "the Output window at the bottom";
    // Ends the test on null, since the next lines dereference the window.
    ASSERT_NE(main.Debugger().Window(), nullptr);
    EXPECT_EQ(main.Debugger().Window()->objectName().toStdString(), "fzdwdebug");
    EXPECT_FALSE(main.Debugger().Window()->isVisible()) << "the debugger window hidden, right";
    // The panel is known although the window is hidden: docking position and visibility are
    // separate states, and both are checked.
    EXPECT_EQ(main.DockingLib().PanelOf(main.Debugger().Window()),
              static_cast<int>(DockPanel::Right));
    // Two folders joined by one semicolon, each with its closing slash and no semicolon after the
    // last.
    EXPECT_EQ(main.Project().IncludePath, world.install + "devices/;" + world.install + "drivers/");
    main.close();
    answers.verify();
}

// The update manager's schedule against the injectable clock, with the update manager's
// stand-in (the argument logger copied as lumo.exe) where the folder rules look for it.
class UpdateManager : public MainWindow {
protected:
    // Writes settings in which the last run lies hoursAgo before the manual clock's present. It
    // has to be called before start(), and it begins with fresh first-run settings each time, so a
    // second call does not build on what an earlier close wrote.
    void scheduleMode0(double hoursAgo)
    {
        world.writeSettings("first-run.ini");
        // Day numbers count days, so hours are divided by 24. hoursAgo is a double and the
        // fraction survives: 25 hours are about 1.042 days, 23 hours about 0.958, one on each side
        // of a full day.
        const double lastRun = DayNumberNow(clock) - hoursAgo / 24;
        IniFile(world.settingsFile())
            .WriteString("QVX-DOWNLOAD-OPTIONS", "AUTO-RUN-SETTINGS", autoRunValue(lastRun));
    }
    // Builds the stored value as hexadecimal text: 40 zero bytes, then the 8 bytes of the time,
    // lowest byte first, 96 digits together. A lastRun of 1.0 has the bits 3FF0000000000000 and so
    // ends the text with 000000000000F03F.
    static std::string autoRunValue(double lastRun)
    {
        // Two digits stand for one byte, so these 80 zeros are 40 bytes; the time has to begin
        // right after them.
        std::string hex(16 + 64, '0'); // header, mode 0, bytes up to the time
        // Takes the bit pattern of the double unchanged. A numeric conversion would round the day
        // number and lose the hours.
        const auto bits = std::bit_cast<std::uint64_t>(lastRun);
        // Shifting by 8 * i picks the bytes from the lowest up, so the text comes out the same
        // whatever the byte order of the machine.
        for (int i = 0; i < 8; ++i) {
            // Two digits and the terminating zero that snprintf writes.
            char pair[3];
            // The width of two with a leading zero keeps each byte at two digits; a byte of 5 must
            // give 05, or the digits after it would shift.
            std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>((bits >> (8 * i)) & 0xFF));
            hex += pair;
        }
        return hex;
    }
    // Puts an executable where the program looks for the update manager. copy_file without options
    // throws when the target exists, so this can be called once per world.
    void installStandIn()
    {
        fs::copy_file(
            std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger", world.install + "lumo.exe");
        // Points the folder rules at the world's install folder, where the copy was just put, and
        // so has to happen before start().
        SetInstallDirForTesting(world.install);
    }

    // A fixed moment, so that being due depends on the hours given to scheduleMode0 and not on the
    // day the test runs.
    ManualClock clock{WallTime(std::chrono::seconds(1579000000))};
    // Makes the program read the same clock that scheduleMode0 computes with. It refers to clock
    // and is therefore declared after it.
    ScopedProcessClock clockInstalled{clock};
};

TEST_F(UpdateManager, DueAfter25HoursStartsItWithQuietOnly)
{
    installStandIn();
    scheduleMode0(25);
    auto program = start();
    ASSERT_TRUE(test::pumpUntil([&] { return fs::exists(world.argvLog); }))
        << "the update manager was not started";
    // A second wait, because the file can exist before its text is complete. Comparing the whole
    // content also rules out a second argument.
    EXPECT_TRUE(test::pumpUntil([&] { return test::readFile(world.argvLog) == "+QUIET\n"; }))
        << test::readFile(world.argvLog);
    program->MainWindow()->close();
}

// Two runs, each with one condition missing: first the time is due but the program is absent, then
// the program is there but only 23 hours have passed. The launcher records across both.
TEST_F(UpdateManager, NotDueOrNotThereStartsNothingAndSaysNothing)
{
    RecordingLauncher launcher;
    // The launcher is held by pointer and is a local of this test, so it has to be taken out again
    // before the test returns.
    setShellLauncher(&launcher);
    scheduleMode0(25); // due, but no update manager in the install
    // The temporary program block lives until the end of this statement: the window is closed and
    // the block destroyed before the next run is prepared.
    start()->MainWindow()->close();
    installStandIn();
    scheduleMode0(23);
    start()->MainWindow()->close();
    setShellLauncher(nullptr);
    EXPECT_TRUE(launcher.requests.empty());
    answers.verify(); // no box showed
}

// One case of the caption rule: the description put into the compiler table and the caption
// expected in the list. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits or underscores.
struct CompilerRow {
    const char *name;
    const char *description;
    const char *caption;
};

// Found by GoogleTest through the namespace of CompilerRow; without it a failure would show the
// row as raw bytes.
void PrintTo(const CompilerRow &row, std::ostream *out)
{
    *out << row.name;
}

// The rule strips a leading "Microchip" and one trailing "compiler", both with matching case, and
// puts the compiler's name in front. "Microchip compiler compiler" therefore keeps one "compiler",
// and "microchip PIC16 Compiler" keeps both words.
const CompilerRow kCompilerRows[] = {
    {"MakerAndCompiler", "Microchip PIC12 compiler", "ZKA PIC12"},
    {"CompilerOnly", "PIC18 compiler", "ZKA PIC18"},
    {"MakerOnly", "Microchip dsPIC", "ZKA dsPIC"},
    {"NeitherTrimmed", "Microchip compiler compiler", "ZKA compiler"},
    {"CaseMatters", "microchip PIC16 Compiler", "ZKA microchip PIC16 Compiler"},
};

class CompilerCaptions : public MainWindow, public ::testing::WithParamInterface<CompilerRow> {};

TEST_P(CompilerCaptions, WithoutMakerAndTrailingCompiler)
{
    world.writeSettings("first-run.ini");
    // The adjustment runs on the parts before the window is built from them, so the list is filled
    // from the changed description.
    auto program = start({}, {}, [](MainWindowParts &parts) {
        // An unchecked downcast. It holds because start() supplies the world's fake build services
        // and nothing replaced them here.
        auto &table = static_cast<test::FakeBuildServices &>(*parts.Build).table;
        // Row 0 is ZKA, which is why each expected caption begins with that name and item 0 is the
        // one read below.
        table[0].Description = GetParam().description;
    });
    EXPECT_EQ(program->MainWindow()->CompilerListContainer().itemText(0).toStdString(),
              GetParam().caption);
    program->MainWindow()->close();
}

// The generator names each case after its row, so a failing one reads as Rows/CompilerCaptions
// with MakerOnly at the end instead of a bare number.
INSTANTIATE_TEST_SUITE_P(Rows, CompilerCaptions, ::testing::ValuesIn(kCompilerRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Follows the selection through its three ways in: the list as filled at start, the call by name,
// and the checked item of the classic menu.
TEST_F(MainWindow, CompilerListHoldsTheUsableCompilersInTableOrder)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    QComboBox &combo = main.CompilerListContainer();
    ASSERT_EQ(combo.count(), 3) << "ZKR is not usable";
    EXPECT_EQ(combo.itemText(0).toStdString(), "ZKA PIC12");
    EXPECT_EQ(combo.itemText(2).toStdString(), "ZKI PIC18");
    // One bit for each compiler, placed by its id and not by its position in the list. This local
    // hides the fixture's member of the same name.
    const std::uint32_t installed = 1u << CompilerNameToId("ZKA") | 1u << CompilerNameToId("ZKE") |
                                    1u << CompilerNameToId("ZKI");
    EXPECT_EQ(main.Project().InstalledCompilerSet, installed);
    EXPECT_FALSE(main.Actions().Get("sxwizardaction").Visible());
    EXPECT_TRUE(main.Actions().Get("wizardaction").Visible());

    main.SelectCompiler("ZKA");
    EXPECT_EQ(main.SelectedCompilerIndex(), 0);
    EXPECT_EQ(main.SelectedCompilerId(), "ZKA");
    main.SelectCompiler("ZKR"); // not in the list: the choice stays
    EXPECT_EQ(main.SelectedCompilerId(), "ZKA");
    // With the classic menu, its checked item decides.
    // The editor properties hold the menu scheme: stored, then loaded into them.
    IniFile settings(world.settingsFile());
    // The order matters from here: store the scheme, load it into the editor properties, then
    // apply it. Applying before the load would still find the old scheme.
    settings.WriteInteger("EditOptions", "MenuStyle", 1);
    main.Seams().EditorProperties->LoadSettings(settings);
    main.ApplyWindowStyle();
    // ZKA is still selected at this point, so triggering the third item is a real change from
    // index 0 to index 2.
    main.ClassicCompileMenu().actions().at(2)->trigger();
    EXPECT_EQ(main.SelectedCompilerIndex(), 2);
    // The combo box follows the classic menu, so the two never show different compilers here.
    EXPECT_EQ(combo.currentIndex(), 2);
    main.close();
}

// A document that can print, for the key that printing and the previous tab share.
class PrintableDocument final : public TeditorfileBase, public IEditorPrint {
public:
    // The event is taken by value and moved on to the base class.
    PrintableDocument(TCompilerIdEvent event) : TeditorfileBase(std::move(event)) {}
    // Empty bodies are enough: implementing the interface is what makes the document printable,
    // and the test answers the dialog with Cancel before anything would print.
    void PrintReserved() override {}
    void PrintText(const TPrintSettings &, bool) override {}
};

// Has the signature that TEditorClass expects of its factory, so the window can create the
// document without knowing its type.
std::unique_ptr<TeditorfileBase> makePrintable(TCompilerIdEvent event)
{
    return std::make_unique<PrintableDocument>(std::move(event));
}

// Passed to doopenfile by address. At namespace scope it outlives the windows and tabs made from
// it.
const TEditorClass kPrintable{"PrintableDocument", makePrintable};

// The text documents print, so the tab that lets the key pass is a bare document.
std::unique_ptr<TeditorfileBase> makeUnprintable(TCompilerIdEvent event)
{
    return std::make_unique<TeditorfileBase>(std::move(event));
}

const TEditorClass kUnprintable{"TeditorfileBase", makeUnprintable};

// One key serves two actions, and the current document decides. With tabs b.txt at 0 and the
// unprintable main.c at 1, the key moves back to 0; on the printable document it leaves the tab
// alone and asks to print.
TEST_F(MainWindow, CtrlPPrintsWhenTheDocumentCanElseSelectsThePreviousTab)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_GE(main.OpenFileByExt(world.project + "b.txt", false), 0);
    ASSERT_GE(main.doopenfile(world.project + "main.c", &kUnprintable), 0);
    // The previous tab can be told from no change only when the last one is current, so this has
    // to hold before the key is sent.
    ASSERT_EQ(main.FileTabs().currentIndex(), 1);
    QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(main.FileTabs().currentIndex(), 0) << "Pre&vious Window took the key";

    ASSERT_GE(main.doopenfile(world.project + "src/a.c", &kPrintable), 0);
    // Remembered instead of written as a number, since what matters is that the key does not move
    // away from this tab.
    const int printable = main.FileTabs().currentIndex();
    int asked = 0; // the print dialog's question, answered Cancel
    // Replaces the print dialog by a function that counts its calls, so nothing waits for a user.
    main.Printing.Dialog = [&](TPrintSettings &, bool, bool, const std::function<void()> &) {
        ++asked;
        return 1;
    };
    QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(main.FileTabs().currentIndex(), printable) << "&Print took the key";
    // One key press must ask once; together with the unchanged tab this shows that the two actions
    // did not both run.
    EXPECT_EQ(asked, 1);
    main.close();
}

// Records the close's requests; its stop frees the driver at once and runs the continuation.
class RecordingDebugger final : public NoDebugger {
public:
    using NoDebugger::NoDebugger;
    // The window asks this before it closes, and true makes it refuse.
    bool IsActive() const override { return active; }
    // Keeps an order that the close depends on: the debugger becomes inactive first, then the
    // continuation runs. The other way round, a continuation that closes the window would meet an
    // active debugger and be refused again.
    void StopDebugger(bool closing, std::function<void()> continuation) override
    {
        stops.push_back(closing);
        active = false;
        // Calling an empty std::function throws, so a stop without a continuation has to be let
        // through.
        if (continuation)
            continuation();
    }
    void ClearBreakList() override { ++breakListsCleared; }

    // Starts as true, so the window believes a debugging session is running from its first moment.
    bool active = true;
    // Holds the closing flag of each stop, so one comparison checks both how often and with what
    // flag it was called.
    std::vector<bool> stops;
    int breakListsCleared = 0;
};

// The first close is refused and turned into a request to stop; the window goes away later, when
// the continuation has asked for the close again.
TEST_F(MainWindow, CloseWhileDebuggingStopsFirstAndClosesThroughTheContinuation)
{
    world.writeSettings("previous-run.ini");
    RecordingDebugger *debugger = nullptr;
    auto program = start({}, {}, [&](MainWindowParts &parts) {
        // Takes the place of the window's debugger factory. The program owns what it returns, so
        // the pointer kept in debugger is valid as long as the program block lives.
        parts.Debugger = [&](TDockingLib &docking, QWidget *parent, DebuggerHost &) {
            auto made = std::make_unique<RecordingDebugger>(docking, parent);
            // Read before the unique_ptr is handed over by the return.
            debugger = made.get();
            return made;
        };
    });
    Tfzdwmain &main = *program->MainWindow();
    EXPECT_FALSE(main.close()) << "refused while the debugger runs";
    // The continuation has already run inside close(), yet the window is still there: the second
    // close comes through the event loop, which is why the test has to pump below.
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(debugger->stops, std::vector<bool>{true});
    EXPECT_EQ(debugger->breakListsCleared, 1);
    EXPECT_TRUE(test::pumpUntil([&] { return !main.isVisible(); }))
        << "the continuation closes the window";
    // The delayed close still saves the session, with both documents counted as open.
    EXPECT_EQ(world.settingsValues().at("openfiles|count"), "2");
}

TEST_F(MainWindow, EscapeClosesTheVisibleOutputWindow)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    main.activateWindow();
    // Without an active window there is no focus widget, and the key would not take the path it
    // takes for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(main.DockingLib().IsDockFormVisible(&main.OutputWindow()));
    // The key goes to the widget that has the focus, as a real one would, and to the window itself
    // when none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main,
                    Qt::Key_Escape);
    EXPECT_FALSE(main.DockingLib().IsDockFormVisible(&main.OutputWindow()));
    main.close();
}

// A name on the command line is the start folder's, also after the project made its own folder
// current (where another main.c waits).
TEST_F(MainWindow, CommandLineNamesAreTheStartFoldersAfterAProjectOpens)
{
    world.writeSettings("first-run.ini");
    // Both names are relative to folder B. The project is opened first, and the second name must
    // not be looked up in the folder that the project has made current.
    auto program = start({"../proj/main.pjt", "main.c"}, world.folderB);
    Tfzdwmain &main = *program->MainWindow();
    // Two, not three: the project brings its unit src/a.c and the second name adds main.c, while
    // the project file itself is no document.
    ASSERT_EQ(main.EditorFiles().Count(), 2);
    EXPECT_EQ(main.EditorFiles().GetFile(0)->FullName, world.project + "src/a.c") << "unit 1";
    EXPECT_EQ(main.EditorFiles().GetFile(1)->FullName, world.folderB + "main.c");
    EXPECT_EQ(main.Project().ProjectName, "main");
    main.close();
}

// Destroyed with documents open and never closed (a program that ends without File > Exit):
// the documents go first, and nothing may ask the tab set about them afterwards.
TEST_F(MainWindow, DestroyedWithDocumentsOpenWithoutClosing)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    // Several documents, one of them in a folder with a blank in its name, so that the destruction
    // has more than one tab to take down.
    for (const char *name : {"b.txt", "main.c", "src/a.c", "my folder/x.c"})
        ASSERT_GE(main.OpenFileByExt(world.project + name, false), 0) << name;
    ASSERT_EQ(main.FileTabs().currentIndex(), 3);
    // The check is that this returns without a crash, so no expectation follows. main refers to a
    // destroyed window from here on.
    program.reset();
}

// The recall is a chain: documents first, then project and unit, and a document that fails ends
// it.
TEST_F(MainWindow, RecallStopsAtTheFirstFileThatDoesNotOpen)
{
    world.writeSettings("previous-run.ini");
    // Replaces the first of the two stored files before the start, while b.txt stays in place as
    // the second.
    IniFile(world.settingsFile()).WriteString("openfiles", "f1", world.project + "gone.c");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    EXPECT_EQ(main.EditorFiles().Count(), 0) << "b.txt after the missing file stays shut";
    EXPECT_EQ(main.Project().ProjectName, "") << "neither project nor unit comes back";
    main.close();
}

// The main window is the compile driver's host: what it answers at start, and the Compile
// action running the compile unit through the window's compile routine.
TEST_F(MainWindow, CompileHostAnswersAndCompileRunsTheUnit)
{
    world.writeSettings("previous-run.ini");
    std::vector<CompileRequest> requests;
    auto program = start({}, {}, [&](MainWindowParts &parts) {
        // Stands in for the compiler run: it keeps the request and leaves an empty error file,
        // which reads as a run without messages.
        parts.Compile = [&](const CompileRequest &request) {
            requests.push_back(request);
            std::string errorFile = request.errorFileSpec;
            // The file specification may carry ">>" in front of the name. Both characters are
            // dropped, so ">>a.err" gives a.err.
            if (errorFile.starts_with(">>"))
                errorFile.erase(0, 2);
            test::writeFile(errorFile, "");
        };
    });
    Tfzdwmain &main = *program->MainWindow();
    // The questions go through the interface, as the compile driver asks them.
    CompileHost &host = main;
    EXPECT_EQ(host.ProjectDir(), world.project);
    EXPECT_EQ(host.ProjectName(), "main");
    EXPECT_EQ(host.CompileUnit(), "src/a");
    // The value before any compile has run.
    EXPECT_EQ(host.LastMessageWord(), 0xFFFF);
    EXPECT_FALSE(host.DebuggerProvisionsRequested());
    EXPECT_EQ(host.SelectedCompilerId(), "ZKI");
    EXPECT_EQ(host.SelectedCompilerIndex(), 2);
    EXPECT_EQ(host.ActiveTabFileName(), world.project + "b.txt");
    ASSERT_EQ(host.OpenDocuments().size(), 2u);
    EXPECT_EQ(host.DocumentFileName(host.OpenDocuments()[1]), world.project + "b.txt");
    EXPECT_FALSE(host.Debugger().IsActive());
    // The cast turns the window's list into the interface type first, so both sides are addresses
    // of the same base object.
    EXPECT_EQ(&host.ErrorList(), static_cast<ErrorListView *>(&main.OutputWindow().ErrorList()));
    EXPECT_EQ(observed.build->formatOptions.back(), world.project + "main.pjt")
        << "SetProject loads the project's file formats";

    // The run is finished when Execute returns, so the recorded request can be examined without
    // pumping.
    main.Actions().Get("ActionCompile").Execute();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].compilerId, "ZKI");
    // The full path without an extension, made from the project's folder and the unit "src/a".
    EXPECT_EQ(requests[0].fileBase, world.project + "src/a");
    EXPECT_TRUE(main.Actions().Get("ActionCompile").Enabled()) << "enabled again after the run";
    EXPECT_FALSE(main.Compiler().Running());

    host.SelectCompiler("ZKE");
    EXPECT_EQ(main.CompilerListContainer().currentIndex(), 1);
    main.close();
}

// The places bar of the file dialogs is copied from the product's key while the IDE runs.
TEST_F(MainWindow, PlacesBarCopiedAtStartAndDeletedAtClose)
{
    constexpr const char *kPolicies = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ComDlg32";
    // The source and the copy are two keys under the same parent, so the copy can be deleted
    // without touching the source.
    const std::string source = std::string(kPolicies) + "\\QVXPlacesBar";
    const std::string copy = std::string(kPolicies) + "\\PlacesBar";
    Registry registry;
    // One text and one number, because the copy has to keep each value's type as well as its
    // content.
    registry.WriteString(RegistryRoot::CurrentUser, source, "Place0", "/opt/qvx/examples/");
    registry.WriteInteger(RegistryRoot::CurrentUser, source, "Place1", 5);
    world.writeSettings("first-run.ini");
    auto program = start();
    EXPECT_EQ(registry.ReadString(RegistryRoot::CurrentUser, copy, "Place0", ""),
              "/opt/qvx/examples/");
    EXPECT_EQ(registry.ReadInteger(RegistryRoot::CurrentUser, copy, "Place1", 0), 5);
    program->MainWindow()->close();
    // Only the copy is removed at the close; the source has to be there for the next start.
    EXPECT_FALSE(registry.KeyExists(RegistryRoot::CurrentUser, copy));
    EXPECT_TRUE(registry.KeyExists(RegistryRoot::CurrentUser, source)) << "the source stays";
}

TEST_F(MainWindow, AboutBoxCreatedAtStartFromTheWindowsCompilerTable)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    const Tfzdwabout *about = Tfzdwabout::instance();
    ASSERT_NE(about, nullptr);
    // The box exists from the start but stays hidden until someone asks for it.
    EXPECT_FALSE(about->isVisible());
    std::vector<std::string> lines;
    // The name and version labels are joined by one blank. With an empty version text the line
    // ends in the blank after "Version", as in "ZKA Version ".
    for (const auto &line : about->componentLines())
        lines.push_back(line.name->text().toStdString() + " " + line.version->text().toStdString());
    // The fake table: ZKA, ZKE and ZKI usable without a version text, ZKR not usable.
    EXPECT_EQ(lines, (std::vector<std::string>{"ZKA Version ", "ZKE Version ", "ZKI Version ",
                                               "ZKR Invalid"}));
}

} // namespace
} // namespace qvx
