// The main window's File and Open actions, the output views of the project and the files
// dropped on the window. A failure of any of them (a file that cannot be written or saved) ends
// in an error box.
#include "ide/shell/zdwmain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "common/exportframe.h"
#include "common/zk_dirs.h"
#include "ide/reportingfailure.h"
#include "ide/build/zdwfiletoc.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/reportedaction.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/flagscope.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

constexpr const char *kNotCompiled = "Project must be compiled";

// The folder keeps its closing slash: "/a/b.c" gives "/a/", while a bare "b.c" gives an empty
// string. OpenRecentFile uses the empty result to recognise a name without a folder.
std::string folderPart(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

// Binds the actions to their handlers by name. Where a third argument is given, it is the function
// that sets the enabled state from the document or project of the moment; the output views start
// disabled instead.
void Tfzdwmain::wireFileActions()
{
    const auto hasDocument = [this](TAction &action) {
        action.SetEnabled(ActiveEditorFile() != nullptr);
    };
    const auto canSave = [this](TAction &action) {
        action.SetEnabled(Supports<IEditorSave>(ActiveEditorFile()) != nullptr);
    };

    wireAction("ActionFileNew", reported("New", [this] { newSourceFile(); }));
    wireAction("NewSourceFileAct", reported("New", [this] { newSourceFile(); }));
    wireAction(
        "ActionFileClose", reported("Close", [this] {
            // The document is closed once AskSaveDocument agrees; a false answer leaves it open.
            if (TeditorfileBase *document = ActiveEditorFile(); AskSaveDocument(document))
                CloseDocument(document, true);
        }),
        hasDocument);
    wireAction("ActionFileCloseAll", reported("Close All", [this] { CloseAllDocuments(); }));
    wireAction(
        "ActionFileSave", reported("Save", [this] {
            if (TeditorfileBase *document = ActiveEditorFile())
                saveReporting(*document);
            UpdateStatusBar();
        }),
        [this](TAction &action) {
            TeditorfileBase *document = ActiveEditorFile();
            // The interface test stands first, so IsModified is not reached when Supports finds
            // nothing to save.
            action.SetEnabled(Supports<IEditorSave>(document) && document->IsModified());
        });
    wireAction("ActionFileSaveAs",
               reported("Save As", [this] { SaveDocumentAs(ActiveEditorFile()); }), canSave);
    wireAction("ActionFileSaveAll", reported("Save All", [this] { SaveAll(); }));

    // The Open menu.
    wireAction("ActionFileOpen", reported("Open", [this] { openFromOpenDialog(); }));
    wireAction("OpenAnyFileAct", reported("Open", [this] { openFromOpenDialog(); }));
    // One row of the Open menu. With a null pattern the picked files are typed by their own names;
    // with a pattern they are all opened as the type it names, whatever their extensions.
    struct DialogOpen {
        ActionName action;
        const char *filter;
        const char *pattern; // decides the type when set
    };
    static constexpr DialogOpen kDialogOpens[] = {
        {"OpenSourceFileAct", "Source Files|*.c;*.h", nullptr},
        {"OpenListFileAct", "List File|*.lst", nullptr},
        {"OpenFlowChartAct", "Flow Chart|*.dwg", nullptr},
        {"OpenRTFFileAct", "RTF File|*.rtf,*.rvf", nullptr},
        {"OpenAsHexAct", "Hex Files|*.hex", "*.hex"},
        {"OpenAsTextAct", "Text Files|*.txt", "Text Files|*.txt"},
    };
    for (const DialogOpen &open : kDialogOpens) {
        // The row is captured by value because the handler runs long after the loop variable is
        // gone. The strings inside it are literals and stay valid.
        wireAction(open.action, reported("Open", [this, open] {
                       OpenWithDialog(open.filter, open.pattern != nullptr,
                                      open.pattern ? open.pattern : "");
                   }));
    }
    wireAction("OpenOutputFileAct", reported("Open", [this] {
                   // The filter is built when the action runs, so it follows the project that is
                   // open then, not the one present at wiring.
                   OpenWithDialog(OutputFileFilter(m_project.ProjectName), false, {});
               }));
    wireAction("ActionFileOpenBinary", reported("Open", [this] { openBinaryFile(); }));
    wireAction("ConvertDataToCAct", reported("Convert Data to C", [this] {
                   // An empty name means that no C file was written, and then nothing is opened.
                   if (const std::string written = ShowFileToC(); !written.empty())
                       doopenfile(written);
               }));

    // The project's output views: enabled by the project state from the files present.
    wireAction("ActionViewList", reported("View", [this] { openProjectOutput(".lst"); }))
        .SetEnabled(false);
    wireAction("ActionViewCallTree", reported("View", [this] { openProjectOutput(".tre"); }))
        .SetEnabled(false);
    wireAction("ActionViewStatistics", reported("View", [this] { openProjectOutput(".sta"); }))
        .SetEnabled(false);
    wireAction("ActionViewMap", reported("View", [this] { openSymbolMap(); })).SetEnabled(false);
    const auto hasProject = [this](TAction &action) {
        action.SetEnabled(!m_project.ProjectName.empty());
    };
    wireAction(
        "ViewCODAct", reported("View", [this] {
            // The name is tested again here, since an empty project name would otherwise ask for a
            // file called just ".COD".
            if (!m_project.ProjectName.empty())
                doDebugFileOpen(resolveName(m_project.ProjectDir, m_project.ProjectName + ".COD"));
        }),
        hasProject);
    // Enabled at creation when the COFF viewer is installed.
    wireAction("ViewCOFFAct", reported("View", [this] {
                   if (!m_project.ProjectName.empty())
                       doCoffDebugFileOpen(
                           resolveName(m_project.ProjectDir, m_project.ProjectName + ".COF"));
               }));

    // Shown and enabled by file opening, hidden by Close All; the formatter runs it.
    wireAction("ActionFormatFile", {}).SetEnabled(false);

    // Without this Qt delivers no drag events to the window, and dragEnterEvent and dropEvent
    // below would not be called.
    setAcceptDrops(true);
}

void Tfzdwmain::openFromOpenDialog()
{
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.filter = kOpenFilter;
    request.filterIndex = opentype::AllFiles;
    request.multiSelect = true;
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    // Under "All files" each file has its own type: a project beside a binary opens as each.
    for (const std::string &file : chosen->files) {
        // A specific filter overrides the names: three files picked under one such filter all open
        // as that filter's type.
        const int type = chosen->filterIndex == opentype::AllFiles ? FilterIndexOf(file, kOpenFilter)
                                                                  : chosen->filterIndex;
        OpenFileByType(file, type);
    }
}

// Opens the picked files and then activates the last one. The dialog starts in the active
// document's folder, or in m_dialogFolder when no document is active. The filter the user ends up
// with is not consulted: the type comes from the pattern or from the file name.
void Tfzdwmain::OpenWithDialog(const std::string &filter, bool byPattern,
                               const std::string &pattern)
{
    FileDialogRequest request;
    const TeditorfileBase *active = ActiveEditorFile();
    request.folder = active ? folderPart(active->FullName) : m_dialogFolder;
    request.filter = filter + "|All files|*.*";
    // Entry 1 is the caller's own filter; "All files" is appended after it so that a file with
    // another extension can still be picked.
    request.filterIndex = 1;
    request.multiSelect = true;
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    int last = -1;
    {
        // The inner block ends this scope before ActivateLocked runs, so the activation below
        // happens outside the OpeningFiles state that covers the loop.
        FlagScope opening(OpeningFiles);
        for (const std::string &file : chosen->files) {
            int type = FilterIndexOf(file, kOpenFilter);
            // "*.hex" is mapped straight to the Hex type; another pattern is looked up in
            // kOpenFilter. The result does not depend on the file, so the whole selection gets one
            // type.
            if (byPattern)
                type = equalsIgnoringCase(pattern, "*.hex") ? opentype::Hex
                                                            : FilterIndexOf(pattern, kOpenFilter);
            last = OpenFileByType(file, type);
        }
    }
    // The index comes from the last file in the loop. If it names no document, GetFile's null
    // leaves the activation as it was.
    if (TeditorfileBase *document = m_editorFiles.GetFile(last))
        document->ActivateLocked();
}

// Multiple selection is not requested, so the first name is the whole choice. It opens read-only,
// whichever filter was picked in the dialog.
void Tfzdwmain::openBinaryFile()
{
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.filter = kOpenFilter;
    request.filterIndex = opentype::Project;
    if (const auto chosen = dialogs().openFile(request))
        doopenreadonly(chosen->files.front(), {}, 'H');
}

// Returns an empty string when the dialog is cancelled. A name without an extension gets ".c":
// "main" becomes "main.c", while "main.h" stays as typed.
std::string Tfzdwmain::chooseSourceFileName()
{
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.filter = kSaveFilter;
    const auto chosen = dialogs().saveFile(request);
    if (!chosen)
        return {};
    std::string name = chosen->files.front();
    if (ExtractExtOnly(name).empty())
        name += ".c";
    return name;
}

void Tfzdwmain::newSourceFile()
{
    const std::string name = chooseSourceFileName();
    if (name.empty())
        return;
    // The empty file has to exist before doopenfile can open it by name. A failed write throws, so
    // nothing is opened and the dialog folder keeps its old value.
    if (const auto created = writeFileBytes(name, {}); !created)
        throw std::runtime_error(created.error().text());
    doopenfile(name);
    m_dialogFolder = folderPart(name);
    showFormatOld(true);
}

// Shows one of the files the compiler leaves beside the project, such as ".lst" or ".tre". With no
// project open or no such file on disk it warns and opens nothing.
void Tfzdwmain::openProjectOutput(const char *extension)
{
    const std::string name = resolveName(m_project.ProjectDir, m_project.ProjectName + extension);
    if (m_project.ProjectName.empty() || !fileExists(name)) {
        dialogs().warning(kNotCompiled);
        return;
    }
    OpenPlan plan = PlanOpenByExt(name);
    // A plan that would open by type is turned into a read-only view without styling; the other
    // plans are carried out as they come.
    if (plan.Route == OpenRoute::ByType) { // the statistics
        plan.Route = OpenRoute::ReadOnly;
        plan.StylingOff = true;
    }
    carryOut(name, plan, false);
}

// The test looks for the project's own ".sym", even when a unit's map is going to be opened.
void Tfzdwmain::openSymbolMap()
{
    const std::string &dir = m_project.ProjectDir;
    if (m_project.ProjectName.empty() ||
        !fileExists(resolveName(dir, m_project.ProjectName + ".sym"))) {
        dialogs().warning(kNotCompiled);
        return;
    }
    // A unit of a linked project has its own map beside the project's.
    const std::string &unit = m_project.CompileUnit;
    // In project "app" the compile unit "app" opens "app.sym", and the unit "uart" opens
    // "uart.osym".
    const char *extension = unit != m_project.ProjectName ? ".osym" : ".sym";
    doopenreadonly(resolveName(dir, unit + extension), "Symbols", 'R');
}

void Tfzdwmain::openDroppedFiles(const std::vector<std::string> &files)
{
    for (const std::string &file : files)
        OpenFileByType(file, FilterIndexOf(file, kOpenFilter));
}

namespace {

// The local files among the URLs, as the file system spells them.
std::vector<std::string> localFiles(const QMimeData *data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // Links that do not point to the local file system, such as web addresses, are skipped.
        if (url.isLocalFile())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

} // namespace

// Qt sends the drop only if the drag was accepted here, so a drag without a local file is refused
// as soon as it enters the window.
void Tfzdwmain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void Tfzdwmain::dropEvent(QDropEvent *event)
{
    const std::vector<std::string> files = localFiles(event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    guardedSlot("dropped files", [&] { openDroppedFiles(files); });
}

} // namespace qvx

namespace qvx {

namespace {

// A missing recent entry: the error tone and its name.
void reportNotFound(const std::string &path)
{
    QApplication::beep();
    dialogs().error(path + " not found.");
}

} // namespace

// A bare name from the panel is taken as relative to the project; other paths are used as stored.
// The two parts are joined as plain text, so ProjectDir must end in a slash: "/p/" and "a.c" give
// "/p/a.c".
void Tfzdwmain::OpenRecentFile(const std::string &path, bool fromPanel)
{
    // The path stays as it was stored: never lower-cased, and an "&" is part of the name.
    std::string file = path;
    if (fromPanel && folderPart(file).empty())
        file = m_project.ProjectDir + file;
    if (!fileExists(file)) {
        // The message shows the entry as the user knows it, without the project folder that may
        // have been put before it.
        reportNotFound(path);
        return;
    }
    OpenFileByType(file, FilterIndexOf(file, kOpenFilter));
}

void Tfzdwmain::OpenRecentProject(const std::string &path)
{
    if (!fileExists(path)) {
        reportNotFound(path);
        return;
    }
    OpenProject(path);
}

} // namespace qvx
