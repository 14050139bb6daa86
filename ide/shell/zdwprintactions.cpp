// The main window's printing and file tools: Print, Print All Files (also the navigator's
// "Print all source"), Printer Setup, File Compare, Disassembler and the old formatter window.
#include "ide/shell/zdwmain.h"

#include <QPrintDialog>

#include "common/symfile.h"
#include "common/utility.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/formatsourcecode.h"
#include "ide/documents/frmprintfile.h"
#include "ide/documents/previewprinter.h"
#include "ide/documents/zdwdasm.h"
#include "ide/documents/zdwfcd.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/reportedaction.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/messagequery.h"

namespace qvx {

namespace {

// Turns the window's print and tool commands into work on documents. Printing goes through two
// replaceable functions held in Printing: Dialog fills a TPrintSettings and returns an answer
// code, and Print does the output. Both the active-document path and the whole-project path call
// them, the latter with one set of settings for all its files. The whole-project path takes its
// file list from the project's symbol file and prints through document objects made for one pass
// of the loop. The tools hand back a file name, which is then opened as a document; an empty name
// means there is nothing to open.
constexpr int kPrint = 0;
constexpr int kPreview = 2;

// Needs no look at the dialog's result: QPrintDialog writes accepted settings into the printer it
// was given and leaves that printer alone on cancel.
void printerSetup(QWidget *parent)
{
    QPrintDialog dialog(&ApplicationPrinter(), parent);
    dialog.exec();
}

} // namespace

void Tfzdwmain::wirePrintActions()
{
    // Both functions are set before the actions are wired, because the print handlers call them
    // without testing whether they are set.
    Printing.Dialog = ShowPrintDialog;
    Printing.Print = [](IEditorPrint &document, const TPrintSettings &settings, bool preview) {
        document.PrintText(settings, preview);
    };

    // Ctrl+P reaches "Pre&vious Window" when the active document cannot print.
    wireAction("ActionFilePrint", reported("Print", [this] { printActiveDocument(); }),
               [this](TAction &action) {
                   action.SetEnabled(Supports<IEditorPrint>(ActiveEditorFile()) != nullptr);
               });
    wireAction("ActionProjectPrintAll", reported("Print All Files", [this] { printAllFiles(); }));
    wireAction("ActionFilePrinterSetup",
               reported("Printer Setup", [this] { printerSetup(this); }));
    wireAction("ActionToolsFileCompare", reported("File Compare", [this] { compareFiles(); }));
    wireAction("ActionToolsDisassembler", reported("Disassembler", [this] {
                   const std::string output = ShowDisassembler(this);
                   if (!output.empty())
                       OpenFileByType(output, FilterIndexOf(output, kOpenFilter));
               }));
    // Its enabled state is file opening's and Open All Files' (showFormatOld).
    m_actions.Get("ActionFormatFile").OnExecute = reported("Format Old", [this] { formatOld(); });
}

void Tfzdwmain::printActiveDocument()
{
    TeditorfileBase *document = ActiveEditorFile();
    auto *print = Supports<IEditorPrint>(document);
    if (!print)
        return;
    // A document that prints but offers no selection interface counts as having no selection.
    auto *selection = Supports<IEditorSelection>(document);
    const bool hasSelection = selection && selection->HasSelection();
    TPrintSettings settings;
    const int answer = Printing.Dialog(settings, hasSelection, true, {});
    if (answer == kPrint || answer == kPreview)
        Printing.Print(*print, settings, answer == kPreview);
}

void Tfzdwmain::printAllFiles()
{
    const std::string symbolFile = ProjectBaseName() + ".sym";
    if (m_project.ProjectName.empty() || !fileExists(symbolFile)) {
        dialogs().error("Project must be compiled first.");
        return;
    }
    // Saved first because the loop below loads each file from disk, so unsaved edits would be
    // missing from the print.
    SaveAll();
    std::vector<std::string> files = GetProjectFileList(symbolFile, true);
    // Narrows the list in place; what remains is printed, and an empty list ends the command
    // before the print dialog.
    SelectFromCheckList(files);
    if (files.empty())
        return;
    TPrintSettings settings;
    const int answer = Printing.Dialog(settings, false, false, [this] { printerSetup(this); });
    if (answer != kPrint)
        return;
    for (const std::string &entry : files) {
        // Stored names are converted first and then resolved against the project's directory, not
        // the process's current one.
        const std::string file = ExpandFileNameFrom(m_project.ProjectDir, fromStoredName(entry));
        const TEditorClass *editorClass = FindEditorHelper(file);
        // A file without an editor class is skipped, and so is one whose document cannot print;
        // the remaining files still go out.
        if (!editorClass)
            continue;
        const std::unique_ptr<TeditorfileBase> document =
            editorClass->Create([this] { return SelectedChipFamily(); });
        auto *print = Supports<IEditorPrint>(document.get());
        if (!print)
            continue;
        document->AttachControls(m_editorArea->ControlOptions(), m_editorArea);
        document->LoadFromFile(file);
        Printing.Print(*print, settings, false);
    }
}

void Tfzdwmain::compareFiles()
{
    const std::string result = ShowCompareFilesDialog(this);
    if (result.empty())
        return;
    const int index = doopenfile(result);
    TeditorfileBase *document = m_editorFiles.GetFile(index);
    if (!document)
        return;
    // The result opens like an ordinary document and is locked and stripped of highlighting only
    // afterwards, once GetFile has shown that the opening gave a document.
    document->ActivateLocked();
    document->SetHighlighting(false);
}

void Tfzdwmain::formatOld()
{
    // The cast gives null both for no active document and for one of another kind, so the command
    // then does nothing.
    auto *document = dynamic_cast<TeditorFileMemo *>(ActiveEditorFile());
    if (!document)
        return;
    auto *window = new Tfsource(*document, this);
    window->show();
}

} // namespace qvx
