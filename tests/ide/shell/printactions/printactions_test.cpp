// Print, Print All Files, File Compare, Disassembler and Printer Setup in the running IDE on the
// offscreen platform: the print dialog's answers and the printing are recorded by doubles, one
// print goes into a PDF file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/previewprinter.h"
#include "ide/documents/zdwdasm.h"
#include "ide/documents/zdwfcd.h"
#include "ide/editor/memoview.h"
#include "ide/shell/zdwmain.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/filenameedit.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Three sources and a linked one.
constexpr const char *kSymbolFile = "Project Files:\n"
                                    "    main.c\n"
                                    "    src\\a.c\n"
                                    "    my folder\\x.c\n"
                                    "    inc\\d.c (link)\n"
                                    "Compiler Settings:\n"
                                    "    Processor:      PIC16F877A\n";

// Runs body on the next modal dialog of type T once the event loop shows it.
template <class T>
void onModal(std::function<void(T &)> body)
{
    // The timer is queued before the dialog exists and fires in the event loop the dialog runs, so
    // onModal has to be called before the action is executed. The body is captured by value
    // because onModal has returned by then.
    QTimer::singleShot(0, qApp, [body] {
        if (auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget()))
            body(*dialog);
        else
            ADD_FAILURE() << "no such modal dialog";
    });
}

// Starts the IDE with its two printing hooks replaced. A test sets dialogAnswer, runs an action by
// name through execute() and then reads dialogCalls and printCalls, which fill in the order the
// hooks are called.
class PrintActions : public ::testing::Test {
protected:
    // What the main window offered the print dialog on one call. canSetUp is true when a non-empty
    // setup callback was passed.
    struct DialogCall {
        bool hasSelection;
        bool canPreview;
        bool canSetUp;
    };
    struct PrintCall {
        std::string file;
        bool preview;
    };

    // The world's project open and compiled (its symbol file enables the project's actions).
    Tfzdwmain &start()
    {
        // Settings, the linked source and the symbol file are on disk before the program starts
        // and opens the project, so the project's actions already find them.
        host.world.writeSettings("first-run.ini");
        test::writeFile(host.world.project + "inc/d.c", "int d;\n");
        test::writeFile(host.world.project + "main.sym", kSymbolFile);
        Tfzdwmain &main = host.start();
        EXPECT_EQ(main.OpenProject(host.world.project + "main.pjt"), 0);
        main.SetCompileUnit("main.c");
        // The hook reads dialogAnswer when it is called, so a test can change the answer after
        // start() and between two runs.
        main.Printing.Dialog = [this](TPrintSettings &settings, bool hasSelection,
                                      bool canPreview, const std::function<void()> &onSetup) {
            dialogCalls.push_back({hasSelection, canPreview, static_cast<bool>(onSetup)});
            settings.Left = settings.Top = settings.Right = settings.Bottom = 0.5f;
            return dialogAnswer;
        };
        main.Printing.Print = [this](IEditorPrint &document, const TPrintSettings &settings,
                                     bool preview) {
            // The reference form of dynamic_cast throws if the printed object is not also a
            // TeditorfileBase, so a wrong document type cannot be recorded as a valid call.
            printCalls.push_back({dynamic_cast<TeditorfileBase &>(document).FullName, preview});
            if (reallyPrint)
                document.PrintText(settings, preview);
        };
        return main;
    }
    // Update() refreshes the enabled state first, as that state may date from before the test's
    // setup. A disabled action fails here and is not executed, but the ASSERT leaves just this
    // helper, and the calling test goes on.
    void execute(const char *name)
    {
        TAction &action = host.main().Actions().GetNamed(name);
        action.Update();
        ASSERT_TRUE(action.Enabled()) << name;
        action.Execute();
    }

    // Declaration order matters: members are destroyed in reverse, so the host shuts down while
    // the scripted dialogs are still installed and can catch a dialog raised on the way out.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
    std::vector<DialogCall> dialogCalls;
    std::vector<PrintCall> printCalls;
    // The other answers used here are 1, which cancels, and 2, which prints as a preview.
    int dialogAnswer = 0; // print
    bool reallyPrint = false;
};

TEST_F(PrintActions, PrintWithASelectionAsksSoAndPrintsIntoAPdf)
{
    Tfzdwmain &main = start();
    TeditorFileMemo &document = host.openText("main.c");
    main.MainEditor().Memo().SelectAll();
    const std::string pdf = host.world.project + "out.pdf";
    // This is the application's shared printer, not a copy, so the output file set here is the one
    // the print action writes to.
    QPrinter &printer = ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    reallyPrint = true;

    execute("ActionFilePrint");
    // The shared printer outlives this test, so its file name is taken back before the first
    // ASSERT can leave the test.
    printer.setOutputFileName({});
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_TRUE(dialogCalls[0].hasSelection);
    EXPECT_TRUE(dialogCalls[0].canPreview);
    ASSERT_EQ(printCalls.size(), 1u);
    EXPECT_EQ(printCalls[0].file, document.FullName);
    EXPECT_FALSE(printCalls[0].preview);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(PrintActions, PrintFollowsTheDialogsAnswer)
{
    struct Row {
        int answer;
        std::vector<bool> previews; // of the print runs
    };
    // Answer 0 gives one run without preview, 2 gives one run with preview, and 1 gives no run,
    // hence the empty list.
    const Row rows[] = {{0, {false}}, {2, {true}}, {1, {}}};
    Tfzdwmain &main = start();
    host.openText("main.c");
    main.MainEditor().Memo().ResetSelection();
    for (const Row &row : rows) {
        dialogCalls.clear();
        printCalls.clear();
        dialogAnswer = row.answer;
        execute("ActionFilePrint");
        ASSERT_EQ(dialogCalls.size(), 1u);
        EXPECT_FALSE(dialogCalls[0].hasSelection);
        std::vector<bool> previews;
        for (const PrintCall &call : printCalls)
            previews.push_back(call.preview);
        EXPECT_EQ(previews, row.previews) << "answer " << row.answer;
    }
}

TEST_F(PrintActions, PrintAllFilesPrintsTheTickedEntriesOnly)
{
    start();
    // The check list is shown and confirmed with no entry ticked, which has to end the action
    // before the print dialog.
    answers.expectCheckList("", std::vector<std::string>{});
    execute("ActionProjectPrintAll");
    EXPECT_TRUE(dialogCalls.empty()) << "nothing ticked: no print dialog";
    EXPECT_TRUE(printCalls.empty());
    ASSERT_EQ(answers.shown().size(), 1u);

    // The names are those of the symbol file after conversion: "src\a.c" is offered as "src/a.c",
    // and "inc\d.c (link)" as "inc/d.c" without its link mark.
    answers.expectCheckList("", std::vector<std::string>{"src/a.c", "inc/d.c"});
    execute("ActionProjectPrintAll");
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_FALSE(dialogCalls[0].hasSelection);
    // Preview is not offered for a batch of files, unlike for the single document of
    // ActionFilePrint, while the printer setup still is.
    EXPECT_FALSE(dialogCalls[0].canPreview);
    EXPECT_TRUE(dialogCalls[0].canSetUp);
    ASSERT_EQ(printCalls.size(), 2u);
    EXPECT_EQ(printCalls[0].file, host.world.project + "src/a.c");
    EXPECT_EQ(printCalls[1].file, host.world.project + "inc/d.c") << "a linked one";
    EXPECT_FALSE(printCalls[0].preview);
    EXPECT_EQ(host.files().IndexOfFile(host.world.project + "inc/d.c"), -1)
        << "the printed documents are freed, not opened";

    // Cancelled: nothing printed.
    printCalls.clear();
    dialogAnswer = 1;
    answers.expectCheckList("", std::vector<std::string>{"main.c"});
    execute("ActionProjectPrintAll");
    EXPECT_TRUE(printCalls.empty());
}

TEST_F(PrintActions, PrintAllFilesWantsTheSymbolFile)
{
    start();
    // execute() still expects the action to be enabled after Update(), so the missing file has to
    // be noticed when the action runs, with an error in place of the check list.
    fs::remove(host.world.project + "main.sym"); // since the project's actions were enabled
    answers.expectError("Project must be compiled first.");
    execute("ActionProjectPrintAll");
    EXPECT_TRUE(dialogCalls.empty());
}

TEST_F(PrintActions, FileCompareOpensTheResultSelectedWithoutHighlighting)
{
    Tfzdwmain &main = start();
    host.openText("main.c");
    test::writeFile(host.world.project + "one.c", "int a;\nint b;\n");
    test::writeFile(host.world.project + "two.c", "int a;\nint c;\n");
    // Both names are filled in before the button handler is called directly, since the handler
    // reads them to run the comparison and close the dialog.
    onModal<Tfzdwfcd>([this](Tfzdwfcd &dialog) {
        dialog.file1->setFileName(host.world.project + "one.c");
        dialog.file2->setFileName(host.world.project + "two.c");
        dialog.BitBtn1Click();
    });
    execute("ActionToolsFileCompare");
    const std::string result = host.world.project + "compare.$$$";
    const int index = host.files().IndexOfFile(result);
    ASSERT_GE(index, 0) << "the result is open";
    TeditorfileBase *document = host.files().GetFile(index);
    EXPECT_EQ(main.ActiveEditorFile(), document);
    // The tab shows the bare file name, so the folder is cut off at the last slash; trimming
    // removes padding around the tab's text.
    EXPECT_EQ(main.FileTabs().tabText(main.FileTabs().currentIndex()).trimmed(),
              QString::fromStdString(document->FileName).section('/', -1));
    EXPECT_FALSE(document->Highlighting);

    // Cancelled: nothing more opens.
    const int open = host.files().Count();
    onModal<Tfzdwfcd>([](Tfzdwfcd &dialog) { dialog.reject(); });
    execute("ActionToolsFileCompare");
    EXPECT_EQ(host.files().Count(), open);
}

TEST_F(PrintActions, DisassemblerOpensItsListing)
{
    start();
    const std::string hex = host.world.project + "prog.hex";
    test::writeFile(hex, ":0400000000300A28A2\n:00000001FF\n");
    const std::string listing = host.world.project + "prog.asm";
    // Capturing the local paths by reference is sound because the dialog runs inside execute()
    // below, while they are still alive.
    onModal<Tfzdwdasm>([&](Tfzdwdasm &dialog) {
        dialog.infile().setFileName(hex);
        dialog.filename().setFileName(listing);
        dialog.BitBtn3Click();
    });
    execute("ActionToolsDisassembler");
    EXPECT_TRUE(fs::exists(listing));
    EXPECT_GE(host.files().IndexOfFile(listing), 0);
}

TEST_F(PrintActions, PrinterSetupShowsThePrintersDialog)
{
    start();
    bool shown = false;
    onModal<QPrintDialog>([&](QPrintDialog &dialog) {
        // Comparing addresses proves that the dialog edits the shared application printer and not
        // a copy whose settings would be lost. The flag also stays false if no dialog appears.
        shown = dialog.printer() == &ApplicationPrinter();
        dialog.reject();
    });
    execute("ActionFilePrinterSetup");
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace qvx
