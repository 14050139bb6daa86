// The main window's Project and Debug actions on the offscreen platform: opening a project
// (main file, compiler, recent lists, a refused Close All), closing it, the link flag, the
// project wizard, the debugger's start with its questions and recompile, its stop, and the
// breakpoints from the editor, with a recording debugger front end and compile routine.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabBar>

#include <gtest/gtest.h>

#include "common/projectmodel.h"
#include "common/zk_chipr.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/build/devicetools.h"
#include "ide/build/showprojectoptions.h"
#include "ide/debugger/nodebugger.h"
#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/editor/memoview.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The name under which the desktop in use is saved when debugging starts, and from which it is
// loaded again when debugging stops.
constexpr const char *kWorkingDesktop = "ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF";

class RecordingRecentLists final : public RecentListsSeam {
public:
    void AddRecentProject(const std::string &name) override { projects.push_back(name); }
    Names projects;
};

// Counts requests to delete output files without touching the disk, and keeps the listed projects
// in the order they arrive.
class RecordingNavigator final : public NavigatorSeam {
public:
    void AddToProjectList(const std::string &name) override { listed.push_back(name); }
    void DeleteOutputFiles() override { ++deletions; }
    Names listed;
    int deletions = 0;
};

// Records what the main window asks of the front end; breakpoints are lines of one list.
class RecordingDebugger final : public NoDebugger {
public:
    using NoDebugger::NoDebugger;
    bool IsActive() const override { return active; }
    bool IsHalted() const override { return halted; }
    void EnableDebugger() override
    {
        calls.push_back("EnableDebugger");
        active = true;
    }
    // Ends the session at once by dropping both flags. The continuation is left unnamed and is not
    // called, so what follows a stop in these tests comes from the main window itself.
    void StopDebugger(bool closing, StopContinuation) override
    {
        calls.push_back(closing ? "StopDebugger closing" : "StopDebugger");
        active = false;
        halted = false;
    }
    void ClearBreakList() override
    {
        calls.push_back("ClearBreakList");
        breaks.clear();
    }
    int AddBreakAtLine(const std::string &file, int line) override
    {
        // The folder is cut off so that expected entries do not depend on where the test world
        // lies, as in "AddBreakAtLine main.c:5".
        calls.push_back("AddBreakAtLine " + fs::path(file).filename().string() + ":" +
                        std::to_string(line));
        breaks.push_back(line);
        // The result is the position of the new entry, the same index FindBreakAtLine() reports
        // and DeleteBreak() takes.
        return static_cast<int>(breaks.size()) - 1;
    }
    int FindBreakAtLine(const std::string &, int line) override
    {
        const auto found = std::ranges::find(breaks, line);
        return found == breaks.end() ? -1 : static_cast<int>(found - breaks.begin());
    }
    void DeleteBreak(int index, bool force) override
    {
        calls.push_back("DeleteBreak " + std::to_string(index) + (force ? " forced" : ""));
        // The index has to come from a successful find, as erasing at -1 would be undefined.
        // Entries behind it move down by one, so indexes held from before no longer fit.
        breaks.erase(breaks.begin() + index);
    }
    void Run() override { calls.push_back("Run"); }
    void Halt() override { calls.push_back("Halt"); }
    void ResetDebugger() override { calls.push_back("ResetDebugger"); }
    void SingleStep() override { calls.push_back("SingleStep"); }
    void StepOver() override { calls.push_back("StepOver"); }
    void RunToCursor() override { calls.push_back("RunToCursor"); }
    void Snapshot() override { calls.push_back("Snapshot"); }
    void EditorMouseMove(int, int) override { calls.push_back("EditorMouseMove"); }
    void CloseAllWindows() override { calls.push_back("CloseAllWindows"); }
    void DockAllWindows() override { calls.push_back("DockAllWindows"); }
    TDebugDockForm *GetDebugWindow(int index) override
    {
        // Records which window was asked for and returns null, so the main window has to cope with
        // a window that does not exist.
        calls.push_back("window " + std::to_string(index));
        return nullptr;
    }

    // Tests also set these two flags directly to pretend a running or halted session without going
    // through EnableDebugger().
    bool active = false;
    bool halted = false;
    Names calls;
    std::vector<int> breaks;
};

// A document with breakpoint marks, a caret and unsaved changes when told so.
class MarkedDocument final : public TeditorfileBase,
                             public IEditorDebugMarks,
                             public IEditorCaret,
                             public IEditorSave {
public:
    explicit MarkedDocument(TCompilerIdEvent event) : TeditorfileBase(std::move(event)) {}
    bool IsModified() override { return modified; }
    void SetModified(bool value) override
    {
        modified = value;
        // The base class is told as well, so whatever it ties to the modified state follows this
        // document's own flag.
        TeditorfileBase::SetModified(value);
    }
    void Save() override { modified = false; }
    void SetBreakpointMark(int) override {}
    void SetExecutionLine(int) override {}
    void ClearBreakpointMarks() override
    {
        ++cleared;
        ++clearedAnywhere;
    }
    // GotoLine counts from 1 while the caret line is kept from 0, so GotoLine(5) stores 4.
    // SetCaretPos already counts from 0 and stores its line unchanged.
    void GotoLine(int line) override { caretLine = line - 1; }
    void SetCaretPos(int line, int) override { caretLine = line; }
    int GetCaretCol() override { return 0; }
    int GetCaretLine() override { return caretLine; }
    int GetCaretTextCol() override { return 0; }
    std::string GetFileNameAtCaret() override { return {}; }
    void CaretMoved() override {}
    int cleared = 0;
    int caretLine = 0;
    bool modified = false;
    // Being static, the count survives the document. It is not reset between tests, so a test
    // compares it with a value taken beforehand.
    static inline int clearedAnywhere = 0; // also of documents closed since
};

// Passing this class to doopenfile() opens the file as a MarkedDocument, whatever its extension.
// The lambda converts to a pointer to the base class because that is the type the registry's
// factory returns.
const TEditorClass kMarked{"MarkedDocument", [](TCompilerIdEvent event) {
                               return std::unique_ptr<TeditorfileBase>(
                                   std::make_unique<MarkedDocument>(std::move(event)));
                           }};

// Runs the whole program in a temporary world with recording parts. start() builds it, and the raw
// pointers to the recorders are valid from then until the program is destroyed, since the program
// owns the objects.
class ProjectActions : public ::testing::Test {
protected:
    ProjectActions()
    {
        // The Qt application has to exist before start() creates widgets, and the settings have to
        // be on disk before the program reads them.
        test::testApplication();
        world.writeSettings("first-run.ini");
    }
    // The program is torn down first, while the recorders' vectors, the scripted dialogs and the
    // world it refers to are still there.
    ~ProjectActions() override { program.reset(); }

    // The world's parts with ZKR usable, the recorders, and a compile routine that records
    // each compile and leaves an error file without errors.
    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed, {{}, {}, [this](MainWindowParts &parts) {
            auto &build = dynamic_cast<test::FakeBuildServices &>(*parts.Build);
            // Marks just the ZKR entry as usable, so projects that ask for that compiler can
            // select it; the other entries keep the status the fake build services gave them.
            for (tsoftware_information &entry : build.table) {
                if (entry.Id == "ZKR")
                    entry.Status = kEngineUsable;
            }
            auto recent = std::make_unique<RecordingRecentLists>();
            // The raw pointer is taken before ownership moves to the parts, as the unique_ptr is
            // empty afterwards. The navigator and the debugger are handled the same way.
            recentLists = recent.get();
            parts.Seams.RecentLists = std::move(recent);
            auto navigator = std::make_unique<RecordingNavigator>();
            this->navigator = navigator.get();
            parts.Seams.Navigator = std::move(navigator);
            // The debugger is made by a factory because it needs the docking library and the
            // parent widget, which the main window supplies; the pointer is set once the factory
            // has been called.
            parts.Debugger = [this](TDockingLib &docking, QWidget *parent, DebuggerHost &) {
                auto made = std::make_unique<RecordingDebugger>(docking, parent);
                debugger = made.get();
                return made;
            };
            parts.Compile = [this](const CompileRequest &request) {
                // The flag is read during the compile because it is withdrawn again once the
                // compile is over, so a later look would show false.
                compiles.push_back(program->MainWindow()->DebuggerProvisionsRequested());
                std::string errorFile = request.errorFileSpec;
                // A leading ">>" asks for appending and is not part of the path: ">>main.err"
                // writes main.err. The empty file left there reads as a compile without errors.
                if (errorFile.starts_with(">>"))
                    errorFile.erase(0, 2);
                test::writeFile(errorFile, "");
            };
        }});
        return *program->MainWindow();
    }

    Tfzdwmain &main() { return *program->MainWindow(); }
    std::string activeFile() { return main().ActiveEditorFile()->FullName; }
    std::string compilerShown()
    {
        // The list shows the compiler's id followed by a space and more text, so the part before
        // the first space is the id. Without a space, find() gives npos and the whole text is
        // returned.
        const std::string text = main().CompilerListContainer().currentText().toStdString();
        return text.substr(0, text.find(' '));
    }
    // Lists the open documents in the order the registry holds them, so comparisons with it check
    // the order as well as the names.
    Names openFiles()
    {
        Names files;
        for (int i = 0; i < main().EditorFiles().Count(); ++i)
            files.push_back(main().EditorFiles().GetFile(i)->FullName);
        return files;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    RecordingRecentLists *recentLists = nullptr;
    RecordingNavigator *navigator = nullptr;
    RecordingDebugger *debugger = nullptr;
    std::vector<bool> compiles; // the provisions flag at each compile
    // Declared last, so that even by member order it is destroyed before the things its hooks
    // refer to.
    std::unique_ptr<ZdwProgram> program;
};

// Opened from another folder: the compiler of "+FC", unit 1 with a folder as the main file in
// front of the recalled files, and the project on top of the recent lists. A Cancel to the
// save question of the old documents then keeps everything as it was.
TEST_F(ProjectActions, OpenFromElsewhereAndRefusedCloseAllKeepsTheOldProject)
{
    const std::string folder = world.folderB + "p/";
    test::writeFile(folder + "src/main.c", "void main(void) {}\n");
    test::writeFile(folder + "notes.txt", "notes\n");
    // The unit has a backslash and no extension, so "src\main" must become src/main.c. FileList is
    // empty, which leaves the unit as the source of the main file.
    test::writeFile(folder + "p.pjt", "[Target Data]\r\nOptionString=-A +FC\r\nFileList=\r\n"
                                      "[Units]\r\nCount=1\r\n1=src\\main\r\n"
                                      "[Opened Files]\r\n1=notes.txt\r\n2=\r\n");
    Tfzdwmain &window = start();
    // The current folder is neither the project's nor the one holding it, so the relative names
    // open correctly just when they are resolved against the project file's folder.
    ASSERT_TRUE(setCurrentFolder(world.folderA));

    EXPECT_GE(window.OpenProject(folder + "p.pjt"), 0);
    EXPECT_EQ(compilerShown(), "ZKR");
    EXPECT_EQ(observed.build->helpFiles.back(), "qvxczkr");
    EXPECT_EQ(openFiles(), (Names{folder + "src/main.c", folder + "notes.txt"}));
    EXPECT_EQ(activeFile(), folder + "src/main.c");
    EXPECT_EQ(window.Project().ProjectName, "p");
    EXPECT_EQ(recentLists->projects, Names{folder + "p.pjt"});
    EXPECT_EQ(navigator->listed, Names{folder + "p.pjt"});
    EXPECT_TRUE(window.Actions().Get("ActionFormatFile").Visible());

    // A MarkedDocument is used because its modified flag can be set without real editing, which is
    // enough to bring up the save question.
    const int edited = window.doopenfile(world.folderB + "main.c", &kMarked);
    ASSERT_GE(edited, 0);
    window.EditorFiles().GetFile(edited)->SetModified(true);
    // Taken after the edited file is open, so the comparison below proves that the refused close
    // removed neither that document nor those opened before it.
    const Names before = openFiles();
    answers.expectQuestion("Save changes to", MessageButton::Cancel);
    // A refusal is reported as -1. It has to come before any project state is changed, so the
    // name, folder, recent lists and compiler checked below are still those of the first project.
    EXPECT_EQ(window.OpenProject(world.project + "main.pjt"), -1);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(window.Project().ProjectName, "p");
    EXPECT_EQ(window.Project().ProjectDir, folder);
    EXPECT_EQ(recentLists->projects, Names{folder + "p.pjt"});
    EXPECT_EQ(navigator->listed, Names{folder + "p.pjt"});
    EXPECT_EQ(compilerShown(), "ZKR");
    answers.verify();
}

// One project file and what opening it must give. Both text fields are pasted into the file as
// they are, so each non-empty one has to bring its own line ends.
struct ProjectRow {
    const char *name;
    const char *targetData; // the [Target Data] lines
    const char *units;      // the [Units] lines
    const char *mainFile;   // relative to the project folder
    const char *compiler;   // "" keeps the compiler selected before
};

// The letter after "+F" picks the compiler: C and S give ZKR, M gives ZKE and H gives ZKI, while D
// or no letter leaves the selection alone. For the main file, a unit marked " (main)" wins over
// FileList, and without a mark or list the first unit is taken.
const ProjectRow kProjectRows[] = {
    {"FileListFirstEntry", "OptionString=+FS\r\nFileList=main.c;my folder\\x.c\r\n", "",
     "main.c", "ZKR"},
    {"FileListWithFolder", "OptionString=+FM\r\nFileList=src\\a.c\r\n", "", "src/a.c", "ZKE"},
    {"UnlistedLetterKeepsTheCompiler", "OptionString=+FD\r\nFileList=main.c\r\n", "", "main.c",
     ""},
    {"NoLetterKeepsTheCompiler", "OptionString=+F\r\n", "Count=1\r\n1=src\\a\r\n", "src/a.c",
     ""},
    {"ThreeUnitsTheFirst", "OptionString=+FH\r\n",
     "Count=3\r\n1=main.c\r\n2=src\\a.c\r\n3=my folder\\x.c\r\n", "main.c", "ZKI"},
    {"MarkedMainUnitBeforeFileList", "OptionString=+FM\r\nFileList=src\\a.c\r\n",
     "Count=2\r\n1=main.c (main)\r\n2=src\\a.c\r\n", "main.c", "ZKE"},
};

class ProjectFiles : public ProjectActions, public ::testing::WithParamInterface<ProjectRow> {};

TEST_P(ProjectFiles, OpenTheirMainFileWithTheirCompiler)
{
    const ProjectRow &row = GetParam();
    // The [Units] header is written even when the row has no units, so those rows also cover an
    // empty section.
    test::writeFile(world.project + "row.pjt", std::string("[Target Data]\r\n") + row.targetData +
                                                   "[Units]\r\n" + row.units);
    Tfzdwmain &window = start();
    // The selection ends on ZKA, which no row names as its compiler. A row that must switch and a
    // row that must keep the old choice therefore give different results.
    window.SelectCompiler("ZKI");
    window.SelectCompiler("ZKA");
    // If "main.c" were looked up in the current folder, the wrong one would open without any
    // error; the full path compared below tells the two apart.
    ASSERT_TRUE(setCurrentFolder(world.folderB)); // holds a main.c of its own
    EXPECT_GE(window.OpenProject(world.project + "row.pjt"), 0);
    EXPECT_EQ(activeFile(), world.project + row.mainFile);
    // An empty compiler text has the terminating zero as its first character, which selects the
    // ZKA set above as the expected id.
    EXPECT_EQ(window.SelectedCompilerId(), *row.compiler ? row.compiler : "ZKA");
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, ProjectFiles, ::testing::ValuesIn(kProjectRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The project options write the second of two units into the file list; the unit they mark
// " (main)" is still the one that opens in front.
TEST_F(ProjectActions, TwoUnitProjectOfTheOptionsOpensItsMainUnit)
{
    test::writeFile(world.project + "second.c", "int second;\n");
    ProjectOptionsModel model;
    model.sourceFiles = {world.project + "main.c", world.project + "second.c"};
    SaveProjectFile(model, world.project + "two.pjt", true);
    // This makes sure the trap is set: FileList names second.c, so a program that trusted it over
    // the unit's mark would open the wrong file.
    ASSERT_EQ(IniFile(world.project + "two.pjt").ReadString("Target Data", "FileList", ""),
              "second.c");
    Tfzdwmain &window = start();
    EXPECT_GE(window.OpenProject(world.project + "two.pjt"), 0);
    EXPECT_EQ(activeFile(), world.project + "main.c");
}

TEST_F(ProjectActions, CloseProjectClosesTheCompiledFilesAndLeavesNoProject)
{
    Tfzdwmain &window = start();
    // Opening the project brings up its main file, so with the two files below three documents are
    // open.
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    ASSERT_GE(window.OpenFileByExt(world.project + "b.txt", false), 0);
    ASSERT_GE(window.OpenFileByExt(world.project + "my folder/x.c", false), 0);
    TAction &close = window.Actions().Get("ActionProjectClose");

    // The symbol file tells which documents belong to the project. Without it the action still
    // counts as executed, but it reports the error and closes nothing.
    answers.expectError("Project must be compiled first.");
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ(openFiles().size(), 3u);
    EXPECT_EQ(window.Project().ProjectName, "main");

    // Names src/a.c and, marked as linked, my folder/x.c. Both are closed, while b.txt is not
    // listed and stays open.
    test::writeFile(world.project + "main.sym",
                    "Project Files:\r\n    src\\a.c\r\n    my folder\\x.c (link)\r\n\r\n");
    EXPECT_TRUE(close.Execute());
    EXPECT_EQ(openFiles(), Names{world.project + "b.txt"});
    EXPECT_EQ(window.Project().ProjectName, "");
    EXPECT_EQ(window.Project().ProjectDir, "");
    EXPECT_FALSE(window.Actions().Get("ActionCompile").Enabled());
    // my folder/x.c was the third document opened, hence key 3. It is closed by now, so the entry
    // can exist only if the list was written before the closing began.
    EXPECT_EQ(IniFile(world.project + "main.pjt").ReadString("Opened Files", "3", ""),
              world.project + "my folder/x.c")
        << "the open documents were recorded first";
    close.Update();
    EXPECT_FALSE(close.Enabled());
    answers.verify();
}

TEST_F(ProjectActions, SeparateLinkWritesTheNewCheckState)
{
    Tfzdwmain &window = start();
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    TAction &link = window.Actions().Get("separatelink");
    EXPECT_TRUE(link.Checked()) << "the project's Link=1";
    // One click has to change the check mark, the project in memory and the project file together.
    // Going from 1 to 0 and back to 1 shows that the new state is written and not the old one.
    ASSERT_TRUE(link.Execute());
    EXPECT_FALSE(window.Project().LinkUnits);
    EXPECT_EQ(IniFile(world.project + "main.pjt").ReadString("Units", "Link", ""), "0");
    ASSERT_TRUE(link.Execute());
    EXPECT_TRUE(window.Project().LinkUnits);
    EXPECT_EQ(IniFile(world.project + "main.pjt").ReadString("Units", "Link", ""), "1");
}

TEST_F(ProjectActions, WizardIsWaitedForAndItsFileOpened)
{
    // A small program that logs its arguments takes the wizard's place, so the log file proves the
    // launch.
    fs::copy_file(std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger", GetWizardPath(),
                  fs::copy_options::overwrite_existing);
    IniFile settings(world.settingsFile());
    // The logger writes no settings, so the result a finished wizard would leave is stored in
    // advance: success and the file it made. The program reads both after the wizard has ended.
    settings.WriteBool("WIZZARD", "LAST-STATUS", true);
    settings.WriteString("WIZZARD", "LAST-FILE", world.project + "src/a.c");
    Tfzdwmain &window = start();
    // This document is gone from the final list, which shows that the open files are closed before
    // the wizard's file is opened.
    ASSERT_GE(window.OpenFileByExt(world.project + "b.txt", false), 0);
    ASSERT_TRUE(window.Actions().Get("wizardaction").Execute());
    EXPECT_TRUE(fs::exists(world.argvLog)) << "the wizard ran";
    EXPECT_EQ(openFiles(), Names{world.project + "src/a.c"});
}

TEST_F(ProjectActions, CleanDeletesThroughTheNavigator)
{
    Tfzdwmain &window = start();
    ASSERT_TRUE(window.Actions().Get("CleanAct").Execute());
    EXPECT_EQ(navigator->deletions, 1);
}

// Project Options with a new name makes that project current and lists it; Include Dirs opens
// the same dialog on its other page without that; Lookup Part selects the part's compiler.
TEST_F(ProjectActions, OptionsAndLookupPartGoThroughTheirDialogs)
{
    // The two functions are set for the whole process, and a failed ASSERT leaves the test early.
    // Resetting them in a destructor keeps them from reaching later tests, where the captured
    // local would no longer exist.
    struct PutBack {
        ~PutBack()
        {
            SetProjectOptionsFunction({});
            SetDeviceToolFunctions({});
        }
    } putBack;
    std::vector<int> modes;
    // The strings are passed by reference and are the dialog's results; returning true accepts
    // them. The mode tells which page was asked for: 1 for the include folders, 0 for the project
    // options.
    SetProjectOptionsFunction([&](std::string &, std::string &name, std::string &,
                                  std::string &includePath, int mode, CompilerSet,
                                  CompileHost &) {
        modes.push_back(mode);
        name = "renamed";
        includePath = "inc/;";
        return true;
    });
    SetDeviceToolFunctions({.selectTargetChip = [](CompilerSet) { return "PIC18F4520"; }});
    Tfzdwmain &window = start();
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    // Opening the project has already added an entry, so it is removed to leave just what the
    // options add.
    recentLists->projects.clear();

    // The dialog returns "renamed" here too, yet the project stays "main": in this mode the
    // include path is taken over and the new name is not.
    ASSERT_TRUE(window.Actions().Get("ActionProjectIncludeDirs").Execute());
    EXPECT_EQ(window.Project().ProjectName, "main") << "no follow-up";
    EXPECT_EQ(window.Project().IncludePath, "inc/;");
    ASSERT_TRUE(window.Actions().Get("OptionsInclude").Execute());
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
    EXPECT_EQ(window.Project().ProjectName, "renamed");
    EXPECT_EQ(recentLists->projects, Names{world.project + "renamed.pjt"});

    window.SelectCompiler("ZKA");
    ASSERT_TRUE(window.Actions().Get("SelectCompilerFromPart").Execute());
    EXPECT_EQ(window.SelectedCompilerId(), CompilerIdToName(3)) << "the part's compiler id 3";
}

// ---- the debugger

constexpr const char *kSettings = "Compiler Settings:\r\n    Processor:      PIC16F877A\r\n";
// With this line in the symbol file the program was compiled for the debugger, and the provisions
// question is left out.
constexpr const char *kProvisions = "    ICD Provisions: Yes\r\n";
constexpr const char *kDebugLine = "    Debug/COFF:     main.cof\r\n";

// One symbol file, the answers to the questions it raises, and the outcome. The answers stand in
// the order of the questions, and an empty list means that no question may appear.
struct DebugFormatRow {
    const char *name;
    std::string symbolFile;
    std::vector<MessageButton> answers; // debug format first, then provisions
    std::vector<bool> compiles;         // the provisions flag at each compile
    bool started;
};

// A Yes to the format question alone costs a compile without provisions, hence {false} in the last
// row. Two Yes answers share a single compile with the flag set, hence one {true} and not two
// entries.
const DebugFormatRow kDebugFormatRows[] = {
    {"NoCompilerSettingsAsksNothing", "Project Files:\r\n    src\\a.c\r\n", {}, {}, true},
    {"EverythingThereAsksNothing", std::string(kSettings) + kProvisions + kDebugLine, {}, {},
     true},
    {"ProvisionsYesCompilesWithThem", std::string(kSettings) + kDebugLine,
     {MessageButton::Yes}, {true}, true},
    {"ProvisionsNoStartsNothing", std::string(kSettings) + kDebugLine, {MessageButton::No}, {},
     false},
    {"BothYesCompilesOnceThenStarts", kSettings, {MessageButton::Yes, MessageButton::Yes},
     {true}, true},
    {"CoffYesProvisionsNoCompilesButStartsNothing", kSettings,
     {MessageButton::Yes, MessageButton::No}, {false}, false},
};

class DebugFormat_ : public ProjectActions, public ::testing::WithParamInterface<DebugFormatRow> {
};

TEST_P(DebugFormat_, DecidesTheStart)
{
    const DebugFormatRow &row = GetParam();
    test::writeFile(world.project + "main.sym", row.symbolFile);
    Tfzdwmain &window = start();
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    // Starts from a format other than COFF, so that the change made by a Yes to the first question
    // can be seen.
    FileFormats().debug = DebugFormat::StandardCod;
    const char *questions[] = {"Expanded COD format or COFF", "ICD mode enable"};
    // The format question needs compiler settings without a "Debug/" line. A file starting with
    // "Project Files:" has no settings to judge by, so it raises no question.
    const bool askedFormat = row.symbolFile.find("Debug/") == std::string::npos &&
                             row.symbolFile.starts_with("Compiler");
    // When the format is not asked about, the first answer belongs to the second question: for
    // ProvisionsYesCompilesWithThem, i = 0 picks questions[1], "ICD mode enable". Those rows hold
    // at most one answer, so the index stays within the two texts.
    for (std::size_t i = 0; i < row.answers.size(); ++i)
        answers.expectQuestion(questions[askedFormat ? i : i + 1], row.answers[i]);

    window.Actions().Get("ActionDbgEnable").SetEnabled(true); // as the front end would
    window.Actions().Get("ActionDbgEnable").OnExecute(window.Actions().Get("ActionDbgEnable"));
    EXPECT_EQ(compiles, row.compiles);
    EXPECT_FALSE(window.DebuggerProvisionsRequested()) << "the flag holds for one compile";
    EXPECT_EQ(debugger->active, row.started);
    // front() is reached only for rows that raise the format question, and both of those have
    // answers, so the vector is not empty.
    if (askedFormat && row.answers.front() == MessageButton::Yes) {
        EXPECT_EQ(FileFormats().debug, DebugFormat::Coff);
    }
    answers.verify();
}

INSTANTIATE_TEST_SUITE_P(Rows, DebugFormat_, ::testing::ValuesIn(kDebugFormatRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ProjectActions, EnableAndDisableSwapTheDesktopsAndDisableClearsEveryMark)
{
    // The settings, provisions and debug lines are all there, so the session starts without a
    // question or a compile.
    test::writeFile(world.project + "main.sym", std::string(kSettings) + kProvisions + kDebugLine);
    Tfzdwmain &window = start();
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    ASSERT_GE(window.doopenfile(world.project + "main.c", &kMarked), 0);
    ASSERT_GE(window.doopenfile(world.project + "my folder/x.c", &kMarked), 0);
    // The desktops are swapped only if the debug desktop is among the listed names.
    window.DesktopNames = {"Other", window.DebugDesktop};
    window.ActiveLine.Option = true;
    std::vector<Tfzdwmain::ActiveLineState> applied;
    window.ApplyActiveLine = [&](const Tfzdwmain::ActiveLineState &state) {
        applied.push_back(state);
    };

    window.Actions().Get("ActionDbgEnable").OnExecute(window.Actions().Get("ActionDbgEnable"));
    EXPECT_EQ(debugger->calls, Names{"EnableDebugger"});
    // The current desktop is saved under the working name and the debug desktop loaded, so that
    // the later load of the working name brings back the user's layout.
    EXPECT_EQ(observed.desktops->saved, Names{kWorkingDesktop});
    EXPECT_EQ(observed.desktops->loaded, Names{"Default Debugging"});
    // DebuggerActive() and the breakpoint separator are brought up to date by the idle handler and
    // not by the action, so it is run by hand before they are checked.
    window.zdwIdleHandler();
    EXPECT_TRUE(DebuggerActive());
    EXPECT_TRUE(window.BreakpointSeparatorVisible());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].AtCursor);
    EXPECT_TRUE(applied[0].Show);

    debugger->calls.clear();
    window.Actions().Get("ActionDbgDisable").OnExecute(window.Actions().Get("ActionDbgDisable"));
    EXPECT_EQ(debugger->calls, (Names{"StopDebugger closing", "ClearBreakList"}));
    EXPECT_EQ(observed.desktops->loaded, (Names{"Default Debugging", kWorkingDesktop}));
    for (int i = 0; i < window.EditorFiles().Count(); ++i) {
        // The project's main file is open as an ordinary document and is passed over by the cast.
        // Each marked one must have been cleared exactly once, including the one that is not
        // active.
        if (auto *marked = dynamic_cast<MarkedDocument *>(window.EditorFiles().GetFile(i))) {
            EXPECT_EQ(marked->cleared, 1) << marked->FullName;
        }
    }
    EXPECT_TRUE(window.Actions().Get("ActionDbgEnable").Visible());
    EXPECT_EQ(applied.size(), 2u);
    window.zdwIdleHandler();
    EXPECT_FALSE(DebuggerActive());
}

TEST_F(ProjectActions, WithoutTheDebugDesktopListedNoDesktopChanges)
{
    // There are no compiler settings in this file, so enabling asks nothing and the desktops are
    // the one thing under test.
    test::writeFile(world.project + "main.sym", "Project Files:\r\n    src\\a.c\r\n");
    Tfzdwmain &window = start();
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    window.DesktopNames = {"Other"};
    TAction &enable = window.Actions().Get("ActionDbgEnable");
    enable.OnExecute(enable);
    TAction &disable = window.Actions().Get("ActionDbgDisable");
    disable.OnExecute(disable);
    EXPECT_EQ(debugger->calls, (Names{"EnableDebugger", "StopDebugger closing", "ClearBreakList"}));
    EXPECT_TRUE(observed.desktops->saved.empty());
    EXPECT_TRUE(observed.desktops->loaded.empty());
}

TEST_F(ProjectActions, ProjectWhileDebuggingStopsFirstAndClearsTheMarks)
{
    Tfzdwmain &window = start();
    ASSERT_GE(window.doopenfile(world.project + "main.c", &kMarked), 0);
    window.DesktopNames = {window.DebugDesktop};
    // Set directly, so EnableDebugger() and the saving of the desktop are bypassed and the
    // recorded calls begin with the stop.
    debugger->active = true;
    const int clearedBefore = MarkedDocument::clearedAnywhere;
    answers.expectOpenFile("", Names{world.project + "main.pjt"});
    ASSERT_TRUE(window.Actions().Get("ActionProjectOpen").Execute());
    ASSERT_GE(debugger->calls.size(), 2u);
    EXPECT_EQ(debugger->calls[0], "StopDebugger closing");
    EXPECT_EQ(debugger->calls[1], "ClearBreakList");
    // The marked document was closed when the new project opened, so its own counter is gone. The
    // static one shows that its marks were cleared once.
    EXPECT_EQ(MarkedDocument::clearedAnywhere, clearedBefore + 1);
    EXPECT_EQ(observed.desktops->loaded, Names{kWorkingDesktop});
    EXPECT_EQ(window.Project().ProjectName, "main");
    EXPECT_EQ(activeFile(), world.project + "src/a.c");
    answers.verify();
}

TEST_F(ProjectActions, GutterDoubleClickTogglesABreakpointOnlyWhileHalted)
{
    Tfzdwmain &window = start();
    ASSERT_GE(window.doopenfile(world.project + "main.c", &kMarked), 0);
    auto *marked = dynamic_cast<MarkedDocument *>(window.ActiveEditorFile());
    ASSERT_NE(marked, nullptr);
    debugger->active = true;

    // With a session active but not halted, a double click must neither move the caret nor ask the
    // front end for anything.
    window.EditorGutterDoubleClick(4); // running
    EXPECT_TRUE(debugger->calls.empty());
    EXPECT_EQ(marked->caretLine, 0);

    debugger->halted = true;
    window.EditorGutterDoubleClick(4);
    EXPECT_EQ(marked->caretLine, 4);
    window.EditorGutterDoubleClick(4);
    EXPECT_EQ(debugger->calls, (Names{"AddBreakAtLine main.c:5", "DeleteBreak 0"}));
    // The main editor's own gutter event reaches the same handler.
    debugger->calls.clear();
    emit window.MainEditor().gutterDoubleClicked(4);
    EXPECT_EQ(debugger->calls, Names{"AddBreakAtLine main.c:5"});

    debugger->active = false;
    window.Actions().Get("AddBreakAct").Update();
    EXPECT_FALSE(window.Actions().Get("AddBreakAct").Enabled()) << "no session";
}

TEST_F(ProjectActions, TheMainEditorsMouseMovesGoToTheFrontEndOnlyWhileDebugging)
{
    Tfzdwmain &window = start();
    ASSERT_GE(window.doopenfile(world.project + "main.c", &kMarked), 0);
    MemoView &editor = window.MainEditor();
    const auto move = [&editor](QPoint at) {
        // sendEvent() delivers the event before it returns, so an event on the stack is enough and
        // the result can be checked right after the call.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), editor.mapToGlobal(QPointF(at)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &event);
    };
    move({120, 20});
    EXPECT_TRUE(debugger->calls.empty());
    debugger->active = true;
    // The idle handler has to run after the flag changes; it lets the main window notice the
    // session before the next mouse move arrives.
    window.zdwIdleHandler();
    move({140, 40});
    EXPECT_EQ(debugger->calls, Names{"EditorMouseMove"});
    // The session's end is passed on through the idle handler as well, so the state it keeps up to
    // date is not left active when the test ends.
    debugger->active = false;
    window.zdwIdleHandler();
}

TEST_F(ProjectActions, RunControlAndWindowsGoToTheFrontEnd)
{
    Tfzdwmain &window = start();
    for (const char *name :
         {"ActionDbgRun", "ActionDbgHalt", "ActionDbgReset", "ActionDbgStep", "ActionDbgStepOver",
          "ActionDbgRunTo", "ActionDbgSnapshot", "ActionDebugHideAll", "ActionDebugResetWindows"}) {
        // The names stand in the same order as the calls expected after the loop, so an action
        // wired to the wrong front end method shows up as a mismatch at its position.
        TAction &action = window.Actions().GetNamed(name);
        EXPECT_FALSE(action.Enabled()) << name << " waits for the front end";
        action.SetEnabled(true); // as the front end would
        EXPECT_TRUE(action.Execute()) << name;
    }
    EXPECT_EQ(debugger->calls,
              (Names{"Run", "Halt", "ResetDebugger", "SingleStep", "StepOver", "RunToCursor",
                     "Snapshot", "CloseAllWindows", "DockAllWindows"}));
    EXPECT_TRUE(window.Actions().Get("ActionDbgRun").Visible()) << "visible while enabled";

    // The window actions start out disabled like the run control ones, so they are enabled by hand
    // before all windows are requested.
    for (const char *name : {"ActionDebugShowAll", "ActionDebugBreaks", "ActionDebugStack",
                             "ActionDebugWatches", "ActionDebugRAM", "ActionDebugROM",
                             "ActionDebugDataEE", "ActionDebugPeripherals", "ActionDebugTasks",
                             "ActionDebugEval", "ActionDebugMonitor", "ActionDebugLog",
                             "ActionDebugConfigure"})
        window.Actions().GetNamed(name).SetEnabled(true);
    debugger->calls.clear();
    window.Actions().Get("ActionDebugShowAll").Execute();
    // Each index from 0 to 11 appears once, in the order the windows are requested. Every request
    // gets null back, and the run has to go on to the next window regardless.
    EXPECT_EQ(debugger->calls,
              (Names{"window 4", "window 5", "window 6", "window 1", "window 2", "window 3",
                     "window 7", "window 11", "window 8", "window 9", "window 10", "window 0"}));
}

} // namespace
} // namespace qvx
