// Opening and closing documents: the dispatch by extension and by open type, the opening of a
// file in the document class the registry gives, the read-only views and hex dumps, the COD and
// COFF dumps, projects, the save question and the file tabs.
#include "ide/shell/zdwmain.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QTabBar>

#include "common/exportframe.h"
#include "common/utility.h"
#include "common/zdwdbg.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/core/cod/coddumphook.h"
#include "ide/reportingfailure.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/shell/core/hexdump.h"
#include "ide/shell/editorarea.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/utility.h"

namespace qvx {

namespace {

// Takes a file name, or a name with an open type, to an open document and later away again. A plan
// picks the route, carryOut follows it, and the document routes end in doopenfile or
// doopenreadonly, which create the document, load it and then give it a tab. m_editorFiles lists
// the documents and m_documents owns them, so both must change together; a failed open is answered
// with -1. Closing goes the other way: the callers put the save question first, and CloseDocument
// then drops the tab, the listing and the object in that order.
std::string folderOf(const std::string &name)
{
    // The slash stays in the result, so a file name can be appended directly: "src/app/main.c"
    // gives "src/app/", while "main.c" gives an empty string.
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// One letter and the compiler it selects. Two letters may name the same compiler, as 'C' and 'S'
// both do with "ZKR".
struct OptionLetter {
    char letter;
    const char *compiler;
};
// The compiler a project's option string names after "+F".
constexpr OptionLetter kOptionLetters[] = {
    {'A', "ZKQ"}, {'B', "ZKA"}, {'C', "ZKR"}, {'S', "ZKR"},
    {'G', "ZKS"}, {'H', "ZKI"}, {'M', "ZKE"},
};

} // namespace

// Answers the document's index, or -1 when nothing was opened as a document. The extension alone
// does not settle every file: for those the plan says ByType, and OpenFileByType decides after
// looking at the file. The include path search is not handed on along that way.
int Tfzdwmain::OpenFileByExt(const std::string &fileName, bool searchIncludePath)
{
    if (fileName.empty())
        return -1;
    const OpenPlan plan = PlanOpenByExt(fileName);
    if (plan.Route == OpenRoute::ByType)
        return OpenFileByType(fileName, opentype::Look);
    return carryOut(fileName, plan, searchIncludePath);
}

int Tfzdwmain::OpenFileByType(const std::string &fileName, int type)
{
    // The file is examined only for the types that need it; the others are planned from an empty
    // FileLook.
    const FileLook look = TypeLooksAtFile(type) ? LookAtFile(fileName) : FileLook{};
    const int index = carryOut(fileName, PlanOpenByType(type, look), false);
    OrderOpenFileTabs();
    return index;
}

// Follows a plan made from either the extension or the type. The index stays -1 when the route
// fails, and also for Launch, where another program takes the file and no document comes of it.
int Tfzdwmain::carryOut(const std::string &fileName, const OpenPlan &plan, bool searchIncludePath)
{
    int index = -1;
    switch (plan.Route) {
    case OpenRoute::SourceFile:
        index = OpenSourceFile(fileName, searchIncludePath);
        break;
    case OpenRoute::ReadOnly:
        index = doopenreadonly(fileName, {}, 'R');
        break;
    case OpenRoute::HexDump:
        index = doopenreadonly(fileName, {}, 'H');
        break;
    case OpenRoute::Document:
        // ClassFor lets the plan borrow the document class of another name; the file itself is
        // still opened under its own name. If no class is found here, doopenfile looks once more
        // by the file's own name.
        index = doopenfile(fileName, FindEditorHelper(plan.ClassFor.empty() ? fileName
                                                                            : plan.ClassFor));
        break;
    case OpenRoute::CodDebugFile:
        index = doDebugFileOpen(fileName);
        break;
    case OpenRoute::CoffDebugFile:
        index = doCoffDebugFileOpen(fileName);
        break;
    case OpenRoute::Project:
        index = OpenProject(fileName);
        break;
    case OpenRoute::Launch:
        // The program is looked up from the install folder and gets the file as its one argument.
        // A failed start is shown here, since the returned -1 is the same as after a successful
        // one.
        if (const auto started =
                shellLauncher().launch(resolveName(GetInstallDir(), plan.Program), {fileName});
            !started)
            dialogs().error(started.error().text());
        break;
    case OpenRoute::ByType:
        index = OpenFileByType(fileName, opentype::Look);
        break;
    }
    if (plan.RefreshDebugger && m_debugger->IsActive()) {
        m_debugger->ShowCurrentLine(0);
        m_debugger->RefreshBreakMarks();
    }
    // The index may still be -1 here, so the document is tested before its highlighting is
    // touched.
    if (TeditorfileBase *document = m_editorFiles.GetFile(index); document && plan.StylingOff)
        document->SetHighlighting(false);
    if (plan.ShowFormat)
        showFormatOld(true);
    return index;
}

// Any option other than 0 turns on the search along the include path.
int Tfzdwmain::OpenFileByName(const std::string &fileName, int option)
{
    return OpenFileByExt(fileName, option != 0);
}

int Tfzdwmain::OpenSourceFile(const std::string &fileName, bool searchIncludePath)
{
    // With the search on, the name is resolved from the current folder and the project's include
    // path, using the file test passed in. Without it, the name is taken as it stands.
    const std::string candidate =
        searchIncludePath ? SourceFileCandidate(fileName, currentFolder(), m_project.IncludePath,
                                                [](const std::string &name) {
                                                    return fileExists(name);
                                                })
                          : fileName;
    const int index = doopenfile(candidate);
    // A newly shown source has to get the debugger's current line and breakpoint marks during a
    // session; a failed open has nothing to mark.
    if (index >= 0 && m_debugger->IsActive()) {
        m_debugger->ShowCurrentLine(0);
        m_debugger->RefreshBreakMarks();
    }
    return index;
}

MemoView &Tfzdwmain::MainEditor()
{
    return m_editorArea->Editor();
}

CStyler &Tfzdwmain::MainStyler()
{
    return m_editorArea->Styler();
}

// Lists the document and takes ownership. The listing comes first because the pointer is empty
// once it has been moved into m_documents. The answer counts on AddFile appending: with three
// documents already listed, the new one gets index 3.
int Tfzdwmain::ownDocument(std::unique_ptr<TeditorfileBase> document)
{
    m_editorFiles.AddFile(document.get());
    m_documents.push_back(std::move(document));
    return m_editorFiles.Count() - 1;
}

void Tfzdwmain::showFormatOld(bool shown)
{
    TAction &format = m_actions.Get("ActionFormatFile");
    format.SetVisible(shown);
    format.SetEnabled(shown);
}

namespace {

// The owner's write right is what makes a file writable here; root's access() would always
// say yes.
bool markedReadOnly(const std::string &fileName)
{
    // The error code form does not throw: a file whose status cannot be read counts as not marked.
    // Mode 0444 has no owner write bit and is marked read-only, mode 0644 is not.
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    return !error && (status.permissions() & std::filesystem::perms::owner_write) ==
                         std::filesystem::perms::none;
}

} // namespace

// Made from the class with the window's chip family, named, attached to the editor area and
// listed; the caller loads it and gives it its tab.
TeditorfileBase &Tfzdwmain::createDocument(const TEditorClass &editorClass,
                                           const std::string &fileName, int imageIndex)
{
    // The class receives a function rather than a value, so the chip family is read from the
    // window at the moment it is asked for.
    std::unique_ptr<TeditorfileBase> created =
        editorClass.Create([this] { return SelectedChipFamily(); });
    // This reference stays valid after ownDocument takes the pointer: ownership moves, the object
    // does not.
    TeditorfileBase &document = *created;
    document.ImageIndex = imageIndex;
    document.SetFileName(fileName);
    document.AttachControls(m_editorArea->ControlOptions(), m_editorArea);
    ownDocument(std::move(created));
    return document;
}

// A new last tab with a close button, the document's caption and image, selected.
void Tfzdwmain::showNewTab(TeditorfileBase &document)
{
    // Adding and selecting the tab can set off tabChanged before the document is fully tied to it.
    // The guard keeps tabChanged from activating it then; the callers do that themselves after
    // this returns.
    m_tabChangeGuard = true;
    document.TabSet = m_tabSet.get();
    document.TabItem = m_tabSet->AddTab();
    document.TabItem->SetCloseButton(true);
    document.TabItem->SetDocument(&document);
    document.UpdateTabCaption();
    document.TabItem->SetImageIndex(document.ImageIndex);
    m_editorArea->show();
    m_tabSet->SetTabIndex(m_tabSet->TabCount() - 1);
    m_tabChangeGuard = false;
}

// Opens a file for editing, or brings it forward if it is already open, in which case the class
// passed in has no effect. Answers -1 for a missing file or one without a document class. A failed
// load is thrown on to the caller after the new document has been removed.
int Tfzdwmain::doopenfile(const std::string &fileName, const TEditorClass *editorClass)
{
    showFormatOld(true);
    if (!fileExists(fileName))
        return -1;
    // Only a warning: the file is opened all the same.
    if (markedReadOnly(fileName))
        dialogs().warning(fileName + "\r\n\r\nFile is marked READ ONLY");
    if (const int open = m_editorFiles.IndexOfFile(fileName); open >= 0) {
        m_editorFiles.GetFile(open)->ActivateLocked();
        return open;
    }
    if (!editorClass)
        editorClass = FindEditorHelper(fileName);
    if (!editorClass)
        return -1;
    // SaveDocumentAs starts its dialog in this folder, so it follows the file opened last.
    m_dialogFolder = folderOf(lexicallyNormal(ExpandFileNameFrom({}, fileName)));
    TeditorfileBase &document =
        createDocument(*editorClass, fileName, ImageIndexForFile(fileName, m_actions));
    const int index = m_editorFiles.Count() - 1;
    try {
        document.LoadFromFile(fileName);
    } catch (...) {
        // A file that cannot be read leaves no empty document behind to be saved over it.
        CloseDocument(&document, false);
        throw;
    }
    m_parts.Seams.RecentLists->AddRecentFile(fileName);
    // The tab comes after the load, which is why the failure path above closes the document
    // without removing one.
    showNewTab(document);
    document.ActivateLocked();
    // Without a project, the first file opened stands in as the project.
    if (m_project.ProjectName.empty())
        SetProject(fileName);
    UpdateStatusBar();
    OrderOpenFileTabs();
    return index;
}

// Mode 'H' shows a hex dump in the binary text class; any other mode loads the file itself in the
// class for its name. The second argument is not used. A file that is already open is only brought
// forward, in whatever form it was opened.
int Tfzdwmain::doopenreadonly(const std::string &fileName, const std::string &, char mode)
{
    if (!fileExists(fileName))
        return -1;
    if (const int open = m_editorFiles.IndexOfFile(fileName); open >= 0) {
        m_editorFiles.GetFile(open)->ActivateLocked();
        return open;
    }
    const bool hexDump = mode == 'H';
    const TEditorClass *editorClass = hexDump ? BinaryTextClass() : FindEditorHelper(fileName);
    if (!editorClass)
        return -1;
    std::string dump;
    // The dump is made before the document, so a file that cannot be dumped leaves nothing to
    // clean up.
    if (hexDump) {
        auto made = HexDumpOfFile(fileName);
        if (!made) {
            dialogs().error(made.error().text());
            return -1;
        }
        dump = std::move(*made);
    }
    // A dump has no picture: TabImage gives an empty icon for a negative index.
    TeditorfileBase &document =
        createDocument(*editorClass, fileName, hexDump ? -1 : ImageIndexForFile(fileName, m_actions));
    const int index = m_editorFiles.Count() - 1;
    document.SetReadOnly(true);
    if (hexDump) {
        document.SetText(dump);
        // The dump shows the file as it is now; only a later change is worth a question.
        document.UpdateFileStamp();
    } else
        document.LoadFromFile(fileName);
    showNewTab(document);
    document.ActivateLocked();
    if (m_project.ProjectName.empty())
        SetProject(fileName);
    UpdateProjectActions(0);
    return index;
}

// Writes the COD file's contents out as text and shows that text, so the document opened carries
// the dump's name and not the COD file's.
int Tfzdwmain::doDebugFileOpen(const std::string &codFile)
{
    const CodDumpNames names = CodDumpNamesFor(codFile);
    DumpCodFile(codFile, names.Text, names.Listing, 0);
    return doopenreadonly(names.Text, {}, 'R');
}

namespace {

// The hourglass while the IDE waits; put back before any message box and at the end.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void restore()
    {
        // Qt stacks override cursors, so each one set must be taken off exactly once. The flag
        // lets restore be called early and again by the destructor without removing a cursor
        // somebody else has set.
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = true;
};

} // namespace

// The viewer is a separate program whose output is directed into a text file, which is then opened
// read-only. The call waits until the viewer has ended, so the text is complete when it is loaded.
int Tfzdwmain::doCoffDebugFileOpen(const std::string &fileName)
{
    WaitCursor hourglass;
    const std::string textFile = CoffDumpNameFor(fileName);
    // Creating the file empty first tells a folder that cannot be written to apart from a viewer
    // that cannot be started, and clears the text of an earlier dump.
    if (!writeFileBytes(textFile, {})) {
        hourglass.restore();
        dialogs().error("Cannnot create the file " + textFile);
        return -1;
    }
    const std::string viewer = resolveName(GetInstallDir(), "qvxcoff.exe");
    StartOptions options;
    options.outputFile = textFile;
    options.discardErrors = true;
    if (!RunHiddenAndWait(viewer, {fileName}, options).started) {
        hourglass.restore();
        dialogs().error("Cannot start the coff viewer tool: " + viewer);
        return -1;
    }
    hourglass.restore();
    return doopenreadonly(textFile, {}, 'R');
}

void Tfzdwmain::doclosefile()
{
    UpdateProjectActions(0);
}

std::string Tfzdwmain::GetSystemErrorText(int code) const
{
    // The qualifier is needed: without it the name would find this member, which would call
    // itself.
    return qvx::GetSystemErrorText(code);
}

// Brings a file forward with the caret on a line, opening it first if necessary. A document
// without a caret is merely activated.
void Tfzdwmain::set_editor_pos(const std::string &fileName, int line)
{
    int index = m_editorFiles.IndexOfFile(fileName);
    if (index < 0) {
        // A relative name is meant from the project's folder, so that becomes the current folder
        // before the file is opened.
        if (!m_project.ProjectDir.empty())
            (void)setCurrentFolder(m_project.ProjectDir);
        index = OpenFileByExt(fileName, false);
    }
    if (TeditorfileBase *document = m_editorFiles.GetFile(index)) {
        document->ActivateLocked();
        if (IEditorCaret *caret = Supports<IEditorCaret>(document))
            caret->GotoLine(line);
    }
    // Lets the jump show before the caller goes on. Other slots can run inside this call, so
    // document pointers taken before it should not be relied on afterwards.
    QCoreApplication::processEvents();
}

void Tfzdwmain::GotoFilePosition(int index, int line, int column, int extent, int)
{
    SelectText(index, {.line = line - 1, .column = column - 1},
               {.line = line - 1, .column = extent - 1});
}

void Tfzdwmain::AddProjectToMru(const std::string &projectFile)
{
    m_parts.Seams.Navigator->AddToProjectList(projectFile);
}

// Everything needed from the project file is read and checked before the old documents are closed,
// so a faulty file leaves the current project as it was. Answers the main file's index, or -1.
int Tfzdwmain::OpenProject(const std::string &projectFile)
{
    const IniFile project(projectFile);
    if (const std::string fault = ProjectCountFault(project); !fault.empty()) {
        dialogs().error(fault);
        return -1;
    }
    const std::string projectFolder = folderOf(lexicallyNormal(ExpandFileNameFrom({}, projectFile)));
    const std::string mainFile = ProjectMainFile(project, projectFolder);
    const char *compiler = nullptr;
    const std::string options = project.ReadString("Target Data", "OptionString", "");
    // The letter is the character right after "+F", in either case: "+Fh" gives 'H' and so "ZKI".
    // A string that ends in "+F" has no letter; then, as with an unknown letter, the selected
    // compiler stays.
    if (const auto at = options.find("+F"); at != std::string::npos && at + 2 < options.size()) {
        const char letter = asciiUpper(options[at + 2]);
        for (const OptionLetter &known : kOptionLetters) {
            if (known.letter == letter)
                compiler = known.compiler;
        }
    }
    // Nothing of the new project is taken on while the old one's documents stay open: else
    // the next Save All would record them as the new project's.
    if (!CloseAllDocuments())
        return -1;
    AddProjectToMru(projectFile);
    if (compiler) {
        SelectCompiler(compiler);
        CompilerListContainerChange();
    }
    showFormatOld(true);
    const int index = OpenFileByExt(mainFile, false);
    // Opening the main file may have made that file the project, so the real one is set now,
    // before its other files are recalled.
    SetProject(projectFile);
    if (index >= 0 && m_actions.Get("RecallOpenFilesAct").Checked()) {
        RecallProjectFiles();
        // Recalling the files brings others forward; the main file is put back in front.
        if (TeditorfileBase *main = m_editorFiles.GetFile(index))
            main->ActivateLocked();
    }
    SetProject(projectFile); // a project file among the recalled ones does not win
    m_parts.Seams.RecentLists->AddRecentProject(projectFile);
    return index;
}

// True means the document may be closed: it is unchanged, has been saved, has no way of saving, or
// the user answered No. Cancel, a failed save and a null document give false.
bool Tfzdwmain::AskSaveDocument(TeditorfileBase *document)
{
    if (!document)
        return false;
    if (!document->IsModified())
        return true;
    QApplication::beep();
    IEditorSave *save = Supports<IEditorSave>(document);
    if (!save)
        return true;
    const MessageButton answer = dialogs().question(
        {.text = "Save changes to " + document->FileName + "?",
         .buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
         .kind = MessageKind::Warning});
    if (answer == MessageButton::Yes) {
        // Edits that could not be written stay open with their document.
        if (!saveReporting(*document))
            return false;
        document->SetModified(false);
        return true;
    }
    return answer == MessageButton::No;
}

// False both for a document that cannot save and for a save that failed, so callers may clear the
// modified mark only on true.
bool Tfzdwmain::saveReporting(TeditorfileBase &document)
{
    IEditorSave *save = Supports<IEditorSave>(&document);
    return save && reportingFailure("Save", [save] { save->Save(); });
}

bool Tfzdwmain::SaveDocumentAs(TeditorfileBase *document)
{
    if (!Supports<IEditorSave>(document))
        return false;
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.fileName = document->FileName;
    request.filter = kSaveFilter;
    request.filterIndex = 0;
    request.defaultExt = ExtractExtOnly(document->FileName);
    const auto chosen = dialogs().saveFile(request);
    if (!chosen)
        return false;
    const std::string former = document->FileName;
    // Save takes no name and writes under the document's own, so the new name must be set before
    // saving and taken back if that fails.
    document->SetFileName(chosen->files.front());
    document->UpdateTabCaption();
    if (!saveReporting(*document)) {
        // Neither written nor to be forgotten: the edits stay under the name they came from.
        document->SetFileName(former);
        document->UpdateTabCaption();
        UpdateStatusBar();
        return false;
    }
    document->SetModified(false);
    UpdateStatusBar();
    return true;
}

// Asks nothing, so edits are lost unless the caller has gone through AskSaveDocument. The document
// is destroyed here and the pointer must not be used afterwards.
void Tfzdwmain::CloseDocument(TeditorfileBase *document, bool removeTab)
{
    try {
        if (removeTab && document->TabItem && document->TabSet) {
            TEditorTabSet *tabs = document->TabSet;
            // The tab refers to the document, so it goes while the document still exists.
            tabs->DeleteTab(document->TabItem);
            document->TabItem = nullptr;
            tabs->Changed(tabs->TabIndex());
        }
        // Unlisted before the next statement destroys it, so the list never holds a dead pointer.
        m_editorFiles.Remove(document);
        std::erase_if(m_documents, [document](const auto &owned) { return owned.get() == document; });
    } catch (const std::exception &error) {
        DebugTrace(std::string("closing a document: ") + error.what());
    }
    UpdateStatusBar();
}

// Answers false if a document has to stay open. On true, no document and no project is left.
bool Tfzdwmain::CloseAllDocuments()
{
    // Done first, while the open files are still listed.
    WriteOpenFilesToProject(false);
    showFormatOld(false);
    if (m_debugger->IsActive()) {
        guardedSlot("Close All while debugging", [this] {
            if (std::ranges::find(DesktopNames, DebugDesktop) != DesktopNames.end())
                m_parts.Seams.Desktops->LoadDesktop(
                    "ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF");
            m_debugger->ClearBreakList();
            for (int i = 0; i < m_editorFiles.Count(); ++i) {
                if (IEditorDebugMarks *marks =
                        Supports<IEditorDebugMarks>(m_editorFiles.GetFile(i)))
                    marks->ClearBreakpointMarks();
            }
            TAction &enable = m_actions.Get("ActionDbgEnable");
            enable.SetCaption("Enable Debugger");
            enable.SetVisible(true);
            enable.SetEnabled(true);
        });
    }
    // All questions come before the first close: a Cancel at the third of five documents leaves
    // all five open.
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        if (!AskSaveDocument(m_editorFiles.GetFile(i)))
            return false;
    }
    WaitCursor hourglass;
    OpeningFiles = true;
    // Each close moves the next document to index 0, so the loop takes the first one until none is
    // left.
    while (TeditorfileBase *document = m_editorFiles.GetFile(0))
        CloseDocument(document, true);
    OpeningFiles = false;
    SetProject("");
    return true;
}

namespace {

// An id is the document's address as a number. The pointer must be looked up in m_editorFiles
// before it is used, as it may belong to a document closed since; the lookup compares addresses
// and does not touch the object.
TeditorfileBase *documentOf(DocumentId document)
{
    return reinterpret_cast<TeditorfileBase *>(static_cast<std::uintptr_t>(document));
}

} // namespace

std::vector<DocumentId> Tfzdwmain::OpenDocuments() const
{
    std::vector<DocumentId> documents;
    for (int i = 0; i < m_editorFiles.Count(); ++i)
        documents.push_back(
            static_cast<DocumentId>(reinterpret_cast<std::uintptr_t>(m_editorFiles.GetFile(i))));
    return documents;
}

// The ids come from OpenDocuments; one that is no longer open names nothing.
std::string Tfzdwmain::DocumentFileName(DocumentId document) const
{
    TeditorfileBase *file = documentOf(document);
    if (m_editorFiles.IndexOf(file) < 0)
        return {};
    return file->FullName.empty() ? file->FileName : file->FullName;
}

void Tfzdwmain::ShowTab(DocumentId document, bool show)
{
    TeditorfileBase *file = documentOf(document);
    if (m_editorFiles.IndexOf(file) >= 0)
        file->ShowTab(show);
}

void Tfzdwmain::ReloadDocument(DocumentId document)
{
    TeditorfileBase *file = documentOf(document);
    // Reads the file again without asking, so a caller that cares about unsaved edits has to check
    // for them first.
    if (m_editorFiles.IndexOf(file) >= 0)
        file->LoadFromFile(file->FullName.empty() ? file->FileName : file->FullName);
}

void Tfzdwmain::CloseDocument(DocumentId document)
{
    TeditorfileBase *file = documentOf(document);
    if (m_editorFiles.IndexOf(file) >= 0)
        CloseDocument(file, true);
}

void Tfzdwmain::SaveAll()
{
    WriteOpenFilesToProject(true);
    UpdateStatusBar();
}

int Tfzdwmain::FindOpenFile(const std::string &fileName)
{
    if (fileName.empty())
        return -1;
    // A relative name is completed from the project's folder before it is compared with the open
    // files.
    return m_editorFiles.IndexOfFile(ExpandFileNameFrom(m_project.ProjectDir, fileName));
}

// While the order is on, tabs cannot be dragged in the main window or the floating ones, as a
// moved tab would break the sorting. Has to be called again after a tab is added or moved.
void Tfzdwmain::OrderOpenFileTabs()
{
    const bool ordered = m_actions.Get("ActionOrderOpenFiles").Checked();
    m_fileTabs->setMovable(!ordered);
    for (int i = 0; i < EditorWindowCount(); ++i) {
        if (TFRMEditorWindow *window = GetEditorWindow(i))
            window->Tabs().setMovable(!ordered);
    }
    // Turning the order off frees the tabs but leaves them where they are.
    if (!ordered)
        return;
    m_tabSet->SortByCaption();
    // The floating windows' tabs the same way; each keeps its selected document in front.
    for (int i = 0; i < EditorWindowCount(); ++i) {
        TFRMEditorWindow *window = GetEditorWindow(i);
        if (!window)
            continue;
        FileTabSet &set = window->TheTabset();
        // Remembered as a document, because after sorting the same tab index may belong to another
        // one.
        TeditorfileBase *selected = set.DocumentAt(window->Tabs().currentIndex());
        window->SortTabs();
        if (selected && selected->TabItem) {
            set.SetTabIndex(set.IndexOfTab(selected->TabItem));
            selected->ActivateLocked();
        }
    }
}

void Tfzdwmain::tabChanged(int index)
{
    TeditorfileBase *document = m_tabSet->DocumentAt(index);
    // During showNewTab the guard is set and activation is left to its caller; the visibility and
    // status updates below still run.
    if (document && !m_tabChangeGuard) {
        document->ActivatingFromTab = true;
        document->ActivateLocked();
        document->ActivatingFromTab = false;
    }
    // The editor area disappears with the last tab; showNewTab and ReturnDocument show it again.
    m_editorArea->setVisible(m_fileTabs->count() > 0);
    m_editorFiles.ClearCurrent();
    // Here rather than on the click, which comes before the tab changes.
    UpdateStatusBar();
}

// Serves the tab menu's Close as well. The tab stays if the save question is cancelled or the save
// fails.
void Tfzdwmain::tabCloseRequested(int index)
{
    TeditorfileBase *document = m_tabSet->DocumentAt(index);
    if (document && AskSaveDocument(document))
        CloseDocument(document, true);
}

} // namespace qvx
