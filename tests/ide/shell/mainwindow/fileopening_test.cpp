// File opening on the real main window: every kind of file in the document its route gives,
// the COD and COFF dumps through their stand-ins, the File and Open actions with scripted
// answers, saves that fail without losing the edits, and files dropped on the window.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/build/zdwfiletoc.h"
#include "ide/debugger/nodebugger.h"
#include "ide/documents/core/cod/coddumphook.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/zdwdasm.h"
#include "ide/shell/core/hexdump.h"
#include "ide/documents/documentclasses.h"
#include "ide/shell/programblock.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "tests/ide/shell/support/goldendumps.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/ui/modal.h"
#include "ui/actionbinding.h"
#include "ui/filenameedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// A document that records how it was made and what it was given. Its text is saved to its
// file; the "Failing" class never saves.
class RecordingDocument final : public TeditorfileBase,
                                public IEditorSave,
                                public IEditorSelectRange {
public:
    RecordingDocument(TCompilerIdEvent event, const char *className)
        : TeditorfileBase(std::move(event)), ClassName(className)
    {
    }
    void LoadFromFile(const std::string &fileName) override
    {
        // The base call comes first because the read below uses FullName. A file that cannot be
        // read gives an empty text and still counts as a load.
        TeditorfileBase::LoadFromFile(fileName);
        ++Loads;
        const auto bytes = readFileBytes(FullName);
        Text = bytes ? *bytes : std::string();
    }
    // Leaves Loads alone, so a test can tell text handed in, such as a dump, from text read out of
    // the file.
    void SetText(const std::string &text) override { Text = text; }
    std::string GetText() override { return Text; }
    void SetReadOnly(bool value) override { ReadOnly = value; }
    void SetHighlighting(bool enabled) override
    {
        Highlighting = enabled;
        // Keeps each call and not just the last value: an empty list means styling was never
        // touched, which differs from one call with false.
        StylingCalls.push_back(enabled);
    }
    bool IsModified() override
    {
        // Lets a test make the question itself fail, in the middle of closing the window.
        if (Broken)
            throw std::runtime_error("state unknown");
        return Modified;
    }
    void SetModified(bool value) override
    {
        // Tests that write the Modified field directly skip the base call below; the window then
        // finds out only when it asks IsModified.
        Modified = value;
        TeditorfileBase::SetModified(value);
    }
    void Save() override
    {
        // Both throws come before Modified is cleared and Saves is counted, so a failed save
        // leaves the document as edited as it was.
        if (ClassName == "Failing")
            throw std::runtime_error("cannot save " + FileName);
        if (const auto written = writeFileBytes(FullName, Text); !written)
            throw std::runtime_error(written.error().text());
        Modified = false;
        ++Saves;
    }
    void GotoLine(int line) override { Lines.push_back(line); }
    // The caret is not modelled: it stays at 0, 0 and moves are ignored. The tests look at Lines
    // and Ranges instead.
    void SetCaretPos(int, int) override {}
    int GetCaretCol() override { return 0; }
    int GetCaretLine() override { return 0; }
    int GetCaretTextCol() override { return 0; }
    std::string GetFileNameAtCaret() override { return {}; }
    void CaretMoved() override {}
    void SelectRange(int startLine, int endLine, int startCol, int endCol) override
    {
        Ranges.push_back({startLine, endLine, startCol, endCol});
    }

    // Tells the tests which registered class a file was routed to, since all the classes here make
    // the same C++ type.
    std::string ClassName;
    std::string Text;
    int Loads = 0;
    int Saves = 0;
    bool Modified = false;
    bool Broken = false; // cannot tell whether it is modified
    std::vector<bool> StylingCalls;
    std::vector<int> Lines;
    std::vector<std::vector<int>> Ranges;
};

// The function gets nothing but the event, so the class name has to come in as a template
// argument: makeRecording<2> makes a "Listing" document.
template <int N>
std::unique_ptr<TeditorfileBase> makeRecording(TCompilerIdEvent event)
{
    // The order must match the numbers used in the constants below. Moving an entry would give
    // documents the name of another class.
    static constexpr const char *kNames[] = {"Compare", "Source", "Listing", "Text",
                                             "Hex",     "Binary", "Failing"};
    return std::make_unique<RecordingDocument>(std::move(event), kNames[N]);
}

// These live as long as the program because their addresses are handed out, as with kBinary in
// start() and kFailing in doopenfile.
const TEditorClass kCompare{"Compare", makeRecording<0>};
const TEditorClass kSource{"Source", makeRecording<1>};
const TEditorClass kListing{"Listing", makeRecording<2>};
const TEditorClass kText{"Text", makeRecording<3>};
const TEditorClass kHex{"Hex", makeRecording<4>};
const TEditorClass kBinary{"Binary", makeRecording<5>};
const TEditorClass kFailing{"Failing", makeRecording<6>};

// Active until stopped; counts the refreshes of the current line and the breakpoint marks.
class RefreshCountingDebugger final : public NoDebugger {
public:
    using NoDebugger::NoDebugger;
    bool IsActive() const override { return active; }
    void StopDebugger(bool, std::function<void()> continuation) override
    {
        // Cleared before the continuation runs, so whatever waits for the stop finds the debugger
        // inactive and does not ask for another stop.
        active = false;
        if (continuation)
            continuation();
    }
    // True from the start, so a window made with this debugger behaves as in a running session
    // without any connecting step.
    bool active = true;
    void ShowCurrentLine(std::uint32_t) override { ++currentLines; }
    void RefreshBreakMarks() override { ++breakMarks; }
    int currentLines = 0;
    int breakMarks = 0;
};

// The three paths of one COD dump request; the hook's number argument is not kept.
struct DumpCall {
    std::string cod, text, listing;
};

class FileOpening : public ::testing::Test {
protected:
    FileOpening()
    {
        test::testApplication();
        // Stands in for the real dump and writes a short text to the file asked for, because the
        // window opens that file afterwards. It captures the fixture, so the destructor has to
        // take it out again.
        SetDumpCodFile([this](const std::string &cod, const std::string &text,
                              const std::string &listing, int) {
            dumps.push_back({cod, text, listing});
            test::writeFile(text, "COD DUMP\n");
        });

        // The blank in the folder name is on purpose: a path split at blanks on its way to a tool
        // would show up in the argument log.
        folder = world.project + "with blank/";
        // The first "=" in an entry ends the file name and the rest is the content, so the "1=a"
        // in the project file stays part of its text.
        test::makeTree(world.project, {"with blank/a.c=int a;\n", "with blank/b.h=int b;\n",
                                       "with blank/other.$$$=plain text\r\n",
                                       "with blank/compare.$$$=Comparing a.c and b.c\r\n",
                                       "with blank/prog.cof=coff", "with blank/prog.cod=cod",
                                       "with blank/prog.lst=listing\n",
                                       "with blank/p.pjt=[Units]\r\n1=a\r\n"});
        // A name without an extension, so only the content can lead it to the binary class.
        test::writeFile(folder + "seventeen", test::kSeventeenBytes);
        world.writeSettings("first-run.ini");
    }
    ~FileOpening() override
    {
        SetDumpCodFile({});
        // The class registry is shared by the whole process, so the recording classes are replaced
        // by the real ones for the tests that follow.
        ClearEditorHelpersForTesting();
        RegisterDocumentClasses();
    }

    // Builds the program, swaps the document classes and starts it, in that order. With debugging
    // set, the window gets the counting debugger in place of the usual one.
    Tfzdwmain &start(bool debugging = false)
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        options.Parts = [this, debugging] {
            MainWindowParts parts = world.parts(&observed);
            if (debugging) {
                parts.Debugger = [this](TDockingLib &docking, QWidget *parent, DebuggerHost &) {
                    auto made = std::make_unique<RefreshCountingDebugger>(docking, parent);
                    // Only borrowed: the caller of this function gets the ownership, so the
                    // pointer is good no longer than the debugger it made.
                    debugger = made.get();
                    return made;
                };
            }
            return parts;
        };
        program = std::make_unique<ZdwProgram>(std::vector<std::string>{}, std::move(options));
        // The program registered the IDE's classes; the recording ones take their place.
        ClearEditorHelpersForTesting();
        // Three kinds of match: the compare result by its whole file name, sources, listings and
        // hex files by extension, and "*.*" for what is left. The extensions are partly in
        // capitals while the tests open "a.c", so case does not count.
        RegisterEditorHelper(kCompare, "compare.$$$", TViewerKind::FileName);
        RegisterEditorHelper(kSource, ".C", TViewerKind::Extension);
        RegisterEditorHelper(kSource, ".H", TViewerKind::Extension);
        RegisterEditorHelper(kListing, ".lst", TViewerKind::Extension);
        RegisterEditorHelper(kText, "*.*", TViewerKind::Default);
        RegisterEditorHelper(kHex, ".HEX", TViewerKind::Extension);
        // Set apart from the table because binary files are known by their content and not by a
        // name.
        SetBinaryTextClass(&kBinary);
        // Start makes the window, so the swapped classes and the parts function are in place
        // before anything can be opened.
        EXPECT_TRUE(program->Start());
        return *program->MainWindow();
    }
    // Throws when the index is wrong or the document has another type, which ends the test there,
    // where a null pointer would crash the run. The reference is good until that document is
    // closed.
    RecordingDocument &document(int index)
    {
        auto *found = dynamic_cast<RecordingDocument *>(
            program->MainWindow()->EditorFiles().GetFile(index));
        if (!found)
            throw std::runtime_error("no recording document at " + std::to_string(index));
        return *found;
    }
    // Tab texts start with a blank, and a modified document has " *" at the end.
    std::string tab(int index) const
    {
        return program->MainWindow()->FileTabs().tabText(index).toStdString();
    }
    // Executes without an Update first, unlike a click in the menu. Tests that care about the
    // enabled state call Update themselves.
    void execute(const char *action) { program->MainWindow()->Actions().GetNamed(action).Execute(); }

    test::ShellWorld world;
    test::ObservedParts observed;
    std::string folder;
    std::vector<DumpCall> dumps;
    // Stays null unless start(true) was called.
    RefreshCountingDebugger *debugger = nullptr;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    // Declared last so that the program is destroyed first, while the folders, observed parts and
    // scripted answers it uses are still there.
    std::unique_ptr<ZdwProgram> program;
};

using test::kSeventeenDump;

TEST_F(FileOpening, EveryKindOfFileInItsDocument)
{
    // A small logging program takes the viewer's place in the install folder. It writes its
    // arguments to the log checked below and prints the text from QVX_ARGV_STDOUT.
    fs::copy_file(
        std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger", world.install + "qvxcoff.exe");
    const test::ScopedEnv viewerOutput("QVX_ARGV_STDOUT", "COFF DUMP\n");
    Tfzdwmain &main = start();

    // The result is the tab index of the document, so the numbers count up as files open; -1 means
    // nothing was opened.
    EXPECT_EQ(main.OpenFileByExt(folder + "a.c", false), 0);
    EXPECT_EQ(main.Project().ProjectDir, folder) << "the first source names the project";
    EXPECT_EQ(main.Project().ProjectName, "a");
    EXPECT_EQ(main.OpenFileByExt(folder + "seventeen", false), 1);
    EXPECT_EQ(main.OpenFileByExt(folder + "other.$$$", false), 2);
    EXPECT_EQ(main.OpenFileByExt(folder + "compare.$$$", false), 3);
    EXPECT_EQ(main.OpenFileByExt(folder + "prog.cof", false), 4);
    EXPECT_EQ(main.OpenFileByExt(folder + "prog.cod", false), 5);
    // A file that is already open is not loaded again: its old index comes back, its tab becomes
    // current and the count stays at 6.
    EXPECT_EQ(main.OpenFileByExt(folder + "a.c", false), 0) << "open already";
    ASSERT_EQ(main.FileTabs().count(), 6);
    EXPECT_EQ(main.FileTabs().currentIndex(), 0);

    EXPECT_EQ(document(0).ClassName, "Source");
    EXPECT_FALSE(document(0).ReadOnly);
    EXPECT_EQ(document(1).ClassName, "Binary");
    EXPECT_TRUE(document(1).ReadOnly);
    EXPECT_EQ(document(1).Text, kSeventeenDump);
    EXPECT_EQ(document(1).Loads, 0) << "the dump is the text, not the file";
    EXPECT_EQ(tab(1), " seventeen");
    // "other.$$$" shares its extension with the compare result, so this shows that the whole name
    // is what counts.
    EXPECT_EQ(document(2).ClassName, "Text") << "not a compare result";
    EXPECT_TRUE(document(2).StylingCalls.empty()) << "the text class decides its styling";
    EXPECT_EQ(document(3).ClassName, "Compare");
    EXPECT_EQ(document(4).ClassName, "Text");
    // The viewer's output is opened from a text file named after the input with ".txt" added, so
    // prog.cof itself is never shown.
    EXPECT_EQ(document(4).FullName, folder + "prog.cof.txt");
    EXPECT_TRUE(document(4).ReadOnly);
    EXPECT_EQ(document(4).Text, "COFF DUMP\n");
    // The log holds one argument per line, so a path cut at its blank would fill two lines.
    EXPECT_EQ(test::readFile(world.argvLog), folder + "prog.cof\n")
        << "one argument, the blank in it";
    EXPECT_EQ(document(5).FullName, folder + "prog.cod.txt");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].cod, folder + "prog.cod");
    EXPECT_EQ(dumps[0].text, folder + "prog.cod.txt");
    // The listing is looked for beside the COD file under the same base name.
    EXPECT_EQ(dumps[0].listing, folder + "prog.lst");
    main.close();
}

TEST_F(FileOpening, CoffViewerMissingOrCodDumpNotWrittenOpenNothing)
{
    Tfzdwmain &main = start();
    // The viewer was not copied into the install folder in this test, so starting it has to fail.
    answers.expectError("Cannot start the coff viewer tool: " + world.install + "qvxcoff.exe");
    EXPECT_EQ(main.OpenFileByExt(folder + "prog.cof", false), -1);
    // This hook returns without writing the text file, and the missing file is all the window has
    // to notice the failure by.
    SetDumpCodFile([](const std::string &, const std::string &, const std::string &, int) {});
    EXPECT_EQ(main.OpenFileByExt(folder + "prog.cod", false), -1) << "silently";
    EXPECT_EQ(main.FileTabs().count(), 0);
    // Fails the test if an expected dialog never came up.
    answers.verify();
    main.close();
}

TEST_F(FileOpening, ListingsAndSourcesRefreshTheActiveDebugger)
{
    Tfzdwmain &main = start(true);
    ASSERT_EQ(main.OpenFileByExt(folder + "prog.lst", false), 0);
    EXPECT_EQ(document(0).ClassName, "Listing");
    EXPECT_TRUE(document(0).ReadOnly);
    // Exactly one call, with false: a listing is opened with styling switched off.
    EXPECT_EQ(document(0).StylingCalls, std::vector<bool>{false});
    EXPECT_EQ(debugger->currentLines, 1);
    EXPECT_EQ(debugger->breakMarks, 1);
    ASSERT_EQ(main.OpenFileByExt(folder + "a.c", false), 1);
    // One more of each after the source file, so each opened file refreshes once and not several
    // times.
    EXPECT_EQ(debugger->currentLines, 2);
    EXPECT_EQ(debugger->breakMarks, 2);
    // The window closes once the stand-in has stopped.
    main.close();
    test::pumpUntil([&] { return !main.isVisible(); });
}

TEST_F(FileOpening, CloseAllWhileDebuggingGoesBackToTheActiveDesktop)
{
    Tfzdwmain &main = start(true);
    // The debug desktop has to be among the known names for there to be a desktop to come back
    // from.
    main.DesktopNames = {"Default", main.DebugDesktop};
    main.OpenFileByExt(folder + "a.c", false);
    // Set by hand to the caption of a running session, so the check below shows that closing all
    // files puts the other caption back.
    main.Actions().Get("ActionDbgEnable").SetCaption("Disable");
    execute("ActionFileCloseAll");
    EXPECT_EQ(observed.desktops->loaded,
              std::vector<std::string>{"ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF"});
    EXPECT_EQ(main.Actions().Get("ActionDbgEnable").Caption(), "Enable Debugger");
    EXPECT_EQ(main.FileTabs().count(), 0);
    EXPECT_EQ(main.Project().ProjectName, "");
    main.close();
    test::pumpUntil([&] { return !main.isVisible(); });
}

TEST_F(FileOpening, ReadOnlyFileWarnsAndOpensEditable)
{
    Tfzdwmain &main = start();
    // Takes away only the write rights, so the file can still be read and opened.
    fs::permissions(folder + "b.h", fs::perms::owner_write | fs::perms::group_write |
                                        fs::perms::others_write,
                    fs::perm_options::remove);
    answers.expectWarning(folder + "b.h\r\n\r\nFile is marked READ ONLY");
    ASSERT_EQ(main.OpenFileByExt(folder + "b.h", false), 0);
    // The rights on disk lead to a warning only; the document itself stays editable.
    EXPECT_FALSE(document(0).ReadOnly);
    answers.verify();
    main.close();
}

TEST_F(FileOpening, NewCreatesAnEmptySourceAndOpensIt)
{
    Tfzdwmain &main = start();
    // The answer has no extension on purpose: the file has to appear as "n.c".
    answers.expectSaveFile("", folder + "n");
    execute("ActionFileNew");
    ASSERT_TRUE(fs::exists(folder + "n.c"));
    EXPECT_EQ(fs::file_size(folder + "n.c"), 0u);
    ASSERT_EQ(main.EditorFiles().Count(), 1);
    EXPECT_EQ(document(0).FullName, folder + "n.c");
    EXPECT_TRUE(main.Actions().Get("ActionFormatFile").Enabled());
    answers.verify();
    main.close();
}

TEST_F(FileOpening, ConvertDataToCWritesTheTableAndOpensIt)
{
    Tfzdwmain &main = start();
    // Three bytes, which become the 3 in "table[3]" and the three values in the expected text.
    test::writeFile(folder + "data.bin", std::string("\x01\x02\xFF", 3));
    // Queued in the order in which the form asks: the input's browse button takes the first answer
    // and the output's the second.
    answers.expectOpenFile("", std::vector<std::string>{folder + "data.bin"})
        .expectSaveFile("", folder + "table.c");
    // Set up before the action runs, because the form is used while the action is still waiting
    // for it.
    test::whenShown<Tfzdwfiletoc>([](Tfzdwfiletoc &form) {
        form.InputEdit().browseButton().click();
        form.OutputEdit().browseButton().click();
        form.OutputFormat().setCurrentText("CONST");
        form.OutputSize().setCurrentText("int8");
        form.CreateButton().click();
    });
    main.Actions().Get("ConvertDataToCAct").Update();
    ASSERT_TRUE(main.Actions().Get("ConvertDataToCAct").Enabled());
    execute("ConvertDataToCAct");
    EXPECT_EQ(test::readFile(folder + "table.c"),
              "const int8 table[3] = {\n      0x01,0x02,0xFF\n};\n");
    ASSERT_EQ(main.EditorFiles().Count(), 1);
    EXPECT_EQ(document(0).FullName, folder + "table.c");
    EXPECT_EQ(document(0).ClassName, "Source");
    answers.verify();
    main.close();
}

TEST_F(FileOpening, CloseAllAnsweredCancelKeepsEverything)
{
    Tfzdwmain &main = start();
    main.OpenFileByExt(folder + "a.c", false);
    main.OpenFileByExt(folder + "b.h", false);
    // Only the second document is modified, so one question comes. Cancel then has to keep the
    // unmodified first document too.
    document(1).Modified = true;
    answers.expectQuestion("Save changes to " + folder + "b.h?", MessageButton::Cancel);
    execute("ActionFileCloseAll");
    EXPECT_EQ(main.FileTabs().count(), 2);
    EXPECT_EQ(main.Project().ProjectName, "a");
    EXPECT_FALSE(main.Actions().Get("ActionFormatFile").Visible());
    answers.verify();
    // b.h is still modified after the cancel, so closing the window asks again; No lets it go.
    answers.expectQuestion("Save changes to", MessageButton::No);
    main.close();
}

TEST_F(FileOpening, FailedSaveKeepsTheDocumentAndItsEdits)
{
    Tfzdwmain &main = start();
    // A folder of its own for x.c, so that removing it breaks the saving of this file and leaves
    // a.c alone.
    test::makeTree(folder, {"gone/x.c=int x;\n"});
    main.OpenFileByExt(folder + "gone/x.c", false);
    main.OpenFileByExt(folder + "a.c", false);
    // Opening a.c made it current, and the Close and Save As actions below work on the current
    // tab.
    main.FileTabs().setCurrentIndex(0);
    document(0).Modified = true;
    fs::remove_all(folder + "gone");

    // Close: answered Yes, the save fails, the document stays.
    answers.expectQuestion("Save changes to", MessageButton::Yes).expectError("gone/x.c");
    execute("ActionFileClose");
    EXPECT_EQ(main.FileTabs().count(), 2);
    EXPECT_TRUE(document(0).Modified);

    // Save As into a missing folder: the old name and the modified mark stay.
    answers.expectSaveFile("", folder + "missing/y.c").expectError("missing/y.c");
    execute("ActionFileSaveAs");
    // The new name may be kept only once the save has worked; otherwise later saves would go to a
    // file that never existed.
    EXPECT_EQ(document(0).FileName, folder + "gone/x.c");
    EXPECT_TRUE(document(0).Modified);
    EXPECT_EQ(tab(0), " x.c *");

    // Save All: the other document is saved and the failure named.
    document(1).Modified = true;
    document(1).Text = "int a = 1;\n";
    // x.c comes first and fails, yet a.c must still be saved: one failure does not end Save All.
    answers.expectError(folder + "gone/x.c");
    execute("ActionFileSaveAll");
    EXPECT_EQ(document(1).Saves, 1);
    EXPECT_EQ(test::readFile(folder + "a.c"), "int a = 1;\n");
    answers.verify();

    // Only x.c is still modified, as a.c was saved above, so one answer is enough.
    answers.expectQuestion("Save changes to", MessageButton::No);
    main.close();
}

TEST_F(FileOpening, SaveAsTakesTheNewName)
{
    Tfzdwmain &main = start();
    main.OpenFileByExt(folder + "a.c", false);
    document(0).Modified = true;
    answers.expectSaveFile("", folder + "renamed.c");
    execute("ActionFileSaveAs");
    EXPECT_EQ(document(0).FileName, folder + "renamed.c");
    EXPECT_FALSE(document(0).Modified);
    EXPECT_EQ(tab(0), " renamed.c");
    EXPECT_EQ(test::readFile(folder + "renamed.c"), "int a;\n");
    // The dialog is offered the extension without its dot.
    EXPECT_EQ(answers.shown().back().request.defaultExt, "c");
    EXPECT_EQ(main.Project().ProjectName, "a") << "the project stays";
    answers.verify();
    main.close();
}

TEST_F(FileOpening, OpenUnderAllFilesTypesEachFileByItsName)
{
    Tfzdwmain &main = start();
    answers.expectOpenFile("", std::vector<std::string>{folder + "p.pjt", folder + "seventeen"}, 9);
    execute("ActionFileOpen");
    // The project file is taken as a project and gets no tab of its own. Its unit "a" opens as a.c
    // at index 0 and "seventeen" follows at index 1.
    EXPECT_EQ(main.Project().ProjectName, "p");
    ASSERT_EQ(main.EditorFiles().Count(), 2);
    EXPECT_EQ(document(0).FullName, folder + "a.c") << "the project's unit";
    EXPECT_EQ(document(1).ClassName, "Binary");
    EXPECT_EQ(document(1).Text, kSeventeenDump);
    answers.verify();
    main.close();
}

TEST_F(FileOpening, OpenAsHexAndAsTextUseTheirPatterns)
{
    Tfzdwmain &main = start();
    answers.expectOpenFile("", std::vector<std::string>{folder + "a.c"});
    execute("OpenAsHexAct");
    answers.expectOpenFile("", std::vector<std::string>{folder + "b.h"});
    execute("OpenAsTextAct");
    ASSERT_EQ(main.EditorFiles().Count(), 2);
    // The same a.c that opens as "Source" by its extension: the action's choice goes before the
    // registered route.
    EXPECT_EQ(document(0).ClassName, "Hex");
    EXPECT_EQ(document(1).ClassName, "Text");
    EXPECT_EQ(document(1).StylingCalls, std::vector<bool>{false});
    EXPECT_EQ(answers.shown().back().request.filter, "Text Files|*.txt|All files|*.*");
    answers.verify();
    main.close();
}

TEST_F(FileOpening, ClosingTheWindowKeepsWorkThatCouldNotBeSaved)
{
    Tfzdwmain &main = start();
    // Names the class directly and so passes by the registry, which has no extension for the class
    // that cannot save.
    ASSERT_GE(main.doopenfile(folder + "a.c", &kFailing), 0);
    document(0).Modified = true;
    answers.expectQuestion("Save changes to", MessageButton::Yes).expectError("cannot save");
    // close() answers false when the window refuses, so the user who chose Yes does not lose the
    // edits to a failed save.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.FileTabs().count(), 1);
    EXPECT_EQ(main.EditorFiles().Count(), 1);

    answers.expectQuestion("Save changes to", MessageButton::No);
    EXPECT_TRUE(main.close());
    // The file is still remembered as open although its changes were thrown away.
    EXPECT_EQ(IniFile(world.settingsFile()).ReadString("openfiles", "f1", ""), folder + "a.c");
    answers.verify();
}

TEST_F(FileOpening, AFailureWhileAskingKeepsTheWindowOpen)
{
    Tfzdwmain &main = start();
    main.OpenFileByExt(folder + "a.c", false);
    document(0).Broken = true;
    answers.expectError("state unknown");
    // The exception from IsModified must end up as a message and a refused close; if it left the
    // close handler, the work would be in danger.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    // The mark has to be taken back after the refusal, or the window would go on as if it were
    // closing.
    EXPECT_FALSE(main.Closing);
    answers.verify();
    // Mended so that the last close can get its answer and end the window.
    document(0).Broken = false;
    main.close();
}

TEST_F(FileOpening, DroppedFilesOpenInOrder)
{
    Tfzdwmain &main = start();
    // The events below keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "a.c")),
                  QUrl::fromLocalFile(QString::fromStdString(folder + "seventeen"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the window without a real drag, so the result can be checked as soon as the
    // call returns.
    QApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "file URLs are welcome";
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &drop);
    ASSERT_EQ(main.FileTabs().count(), 2);
    EXPECT_EQ(tab(0), " a.c");
    EXPECT_EQ(document(0).ClassName, "Source");
    EXPECT_EQ(tab(1), " seventeen");
    EXPECT_EQ(document(1).ClassName, "Binary");
    main.close();
}

TEST_F(FileOpening, RichTextAndFlowChartsGoToTheirEditors)
{
    RecordingLauncher launcher;
    setShellLauncher(&launcher);
    Tfzdwmain &main = start();
    // The type given decides and not the extension: a .c file goes to an outside editor here.
    // Nothing opens in the IDE, hence -1.
    EXPECT_EQ(main.OpenFileByType(folder + "a.c", 7), -1);
    EXPECT_EQ(main.OpenFileByType(folder + "b.h", 8), -1);
    // Taken out before the first ASSERT, because the launcher is a local object and an early
    // return would leave its address behind.
    setShellLauncher(nullptr);
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0].program, world.install + "vexa.exe");
    EXPECT_EQ(launcher.requests[0].arguments, std::vector<std::string>{folder + "a.c"});
    EXPECT_EQ(launcher.requests[1].program, world.install + "kesh.exe");
    EXPECT_EQ(launcher.requests[1].arguments, std::vector<std::string>{folder + "b.h"});
    EXPECT_EQ(main.FileTabs().count(), 0);
    main.close();
}

// The linked project's unit src/a: the listing is the project's, the symbol map the unit's.
TEST_F(FileOpening, ProjectOutputViews)
{
    // An entry that ends at its "=" makes an empty file. Both the project and the unit get a .sta
    // file, so the test can remove just one.
    test::makeTree(world.project, {"main.lst=listing\n", "main.sym=symbols\n",
                                   "src/a.osym=unit symbols\n", "src/a.sta=", "main.sta=",
                                   "main.cod=cod"});
    Tfzdwmain &main = start();
    ASSERT_EQ(main.OpenProject(world.project + "main.pjt"), 0);
    ASSERT_EQ(main.Project().CompileUnit, "src/a");
    execute("ActionViewList");
    execute("ActionViewMap");
    execute("ViewCODAct");
    // The unit's src/a.sta stays, so the warning shows that the project's own statistics file is
    // the one that counts.
    fs::remove(world.project + "main.sta");
    answers.expectWarning("Project must be compiled");
    execute("ActionViewStatistics");

    // One source from opening the project and one document each for the list, the map and the COD
    // dump; the statistics add none.
    ASSERT_EQ(main.EditorFiles().Count(), 4);
    EXPECT_EQ(document(1).FullName, world.project + "main.lst");
    EXPECT_EQ(document(1).ClassName, "Listing");
    EXPECT_EQ(document(1).StylingCalls, std::vector<bool>{false});
    EXPECT_EQ(document(2).FullName, world.project + "src/a.osym");
    EXPECT_TRUE(document(2).ReadOnly);
    EXPECT_EQ(document(3).FullName, world.project + "main.cod.txt");
    answers.verify();
    main.close();
}

// A project file whose unit count is more than it could hold opens at once with a message,
// and nothing of it: no count read from a file bounds a loop.
TEST_F(FileOpening, AProjectCountPastWhatTheFileHoldsIsRefused)
{
    // The count still fits in a 32-bit int, whose limit is 2147483647, so it reads as a good
    // number and has to be refused by comparing it with the file.
    test::makeTree(world.project, {"big.pjt=[Units]\r\nCount=2000000000\r\n1=main.c\r\n"});
    Tfzdwmain &main = start();
    answers.expectError("big.pjt: [Units] Count=2000000000 is more entries than the file can hold");
    EXPECT_EQ(main.OpenProject(world.project + "big.pjt"), -1);
    answers.verify();
    EXPECT_EQ(main.FileTabs().count(), 0);
    EXPECT_EQ(main.Project().ProjectName, "");
    main.close();
}

TEST_F(FileOpening, NavigatorAndErrorListPositions)
{
    Tfzdwmain &main = start();
    main.OpenFileByExt(folder + "a.c", false); // the project's folder
    (void)setCurrentFolder(world.folderA);
    // The current folder is A and the name has no path, so b.h can be found only through the
    // project's folder.
    main.set_editor_pos("b.h", 12);
    ASSERT_EQ(main.EditorFiles().Count(), 2);
    EXPECT_EQ(document(1).FullName, folder + "b.h") << "found in the project folder";
    EXPECT_EQ(document(1).Lines, std::vector<int>{12});
    // The file is open already, so this switches back to its tab and only the line is new.
    main.set_editor_pos(folder + "a.c", 3);
    EXPECT_EQ(main.FileTabs().currentIndex(), 0);
    EXPECT_EQ(document(0).Lines, std::vector<int>{3});

    main.GotoFilePosition(1, 3, 5, 9, 1);
    EXPECT_EQ(document(1).Ranges, (std::vector<std::vector<int>>{{2, 2, 4, 8}}));
    // An index without a document has to be ignored; the test passes by getting to the next line.
    main.GotoFilePosition(7, 3, 5, 9, 1); // no such document
    main.close();
}

// The disassembler's output file, written in the current folder, opens as a text document.
TEST_F(FileOpening, DisassemblyListingOpensAsAText)
{
    Tfzdwmain &main = start();
    test::writeFile(folder + "prog.hex", ":0400000005300800BF\n:00000001FF\n");
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // first check that could end the test.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // Queued first, because ShowDisassembler returns only when its dialog has closed; the function
    // runs inside that dialog's event loop.
    QTimer::singleShot(0, [this] {
        auto *dialog = qobject_cast<Tfzdwdasm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->infile().setFileName(folder + "prog.hex");
        dialog->opcode14().click();
        dialog->filehex().click();
        dialog->BitBtn3().click();
    });
    const std::string listing = ShowDisassembler(&main);
    std::filesystem::current_path(previous);
    // Only a bare name comes back, relative to the folder that was current then, so the folder is
    // put in front again to open it.
    ASSERT_EQ(listing, "asmoutput.asm");
    EXPECT_EQ(main.OpenFileByExt(folder + listing, false), 0);
    EXPECT_EQ(document(0).ClassName, "Text");
    EXPECT_EQ(document(0).Text, "0000: \n       MOVLW  5\n       RETURN\n");
    main.close();
}

} // namespace
} // namespace qvx
