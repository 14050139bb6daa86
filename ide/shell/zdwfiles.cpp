// Opening and closing documents: the dispatch by extension, the opening of a file in the
// document class the registry gives, projects, the save question and the file tabs. The other
// kinds of file (list, HEX, COD and COFF views, binary dumps) come with the file-opening work.
#include "ide/shell/zdwmain.h"

#include <algorithm>

#include <QApplication>
#include <QTabBar>

#include <unistd.h>

#include "common/utility.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/editorregistry.h"
#include "ide/shell/editorarea.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/split.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

// The text after the last ".", upper-cased; empty when the name has none.
std::string GetUpperExt(const std::string &fileName)
{
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = fileName.substr(dot + 1);
    for (char &c : extension)
        c = asciiUpper(c);
    return extension;
}

std::string folderOf(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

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

int Tfzdwmain::OpenFileByExt(const std::string &fileName, bool searchIncludePath)
{
    if (fileName.empty())
        return -1;
    const std::string extension = GetUpperExt(fileName);
    if (extension == "C" || extension == "H")
        return OpenSourceFile(fileName, searchIncludePath);
    if (extension == "PJT")
        return OpenProject(fileName);
    return doopenfile(fileName);
}

int Tfzdwmain::OpenFileByName(const std::string &fileName, int option)
{
    return OpenFileByExt(fileName, option != 0);
}

int Tfzdwmain::OpenSourceFile(const std::string &fileName, bool searchIncludePath)
{
    std::string candidate = fileName;
    if (searchIncludePath && !fileExists(candidate)) {
        candidate = currentFolder() + fileName;
        if (!fileExists(candidate)) {
            for (const std::string_view folder : splitAt(m_project.IncludePath, ';')) {
                candidate = withTrailingSlash(folder) + fileName;
                if (fileExists(candidate))
                    break;
            }
        }
    }
    const int index = doopenfile(candidate);
    if (index >= 0 && m_debugger->IsActive()) {
        m_debugger->ShowCurrentLine(0);
        m_debugger->RefreshBreakMarks();
    }
    return index;
}

int Tfzdwmain::ownDocument(std::unique_ptr<TeditorfileBase> document)
{
    m_editorFiles.AddFile(document.get());
    m_documents.push_back(std::move(document));
    return m_editorFiles.Count() - 1;
}

int Tfzdwmain::doopenfile(const std::string &fileName, const TEditorClass *editorClass)
{
    if (!fileExists(fileName))
        return -1;
    if (::access(fileName.c_str(), W_OK) != 0)
        dialogs().warning(fileName + "\r\n\r\nFile is marked READ ONLY");
    if (const int open = m_editorFiles.IndexOfFile(fileName); open >= 0) {
        m_editorFiles.GetFile(open)->ActivateLocked();
        return open;
    }
    if (!editorClass)
        editorClass = FindEditorHelper(fileName);
    if (!editorClass)
        return -1;
    m_dialogFolder = folderOf(lexicallyNormal(ExpandFileNameFrom({}, fileName)));
    std::unique_ptr<TeditorfileBase> created =
        editorClass->Create([this] { return SelectedChipFamily(); });
    TeditorfileBase *document = created.get();
    document->SetFileName(fileName);
    document->AttachControls({}, m_editorArea);
    const int index = ownDocument(std::move(created));
    document->LoadFromFile(fileName);
    m_parts.Seams.RecentLists->AddRecentFile(fileName);

    m_tabChangeGuard = true;
    document->TabSet = m_tabSet.get();
    document->TabItem = m_tabSet->AddTab();
    document->TabItem->SetCloseButton(true);
    document->TabItem->SetDocument(document);
    document->UpdateTabCaption();
    m_editorArea->show();
    m_tabSet->SetTabIndex(m_tabSet->TabCount() - 1);
    m_tabChangeGuard = false;
    document->ActivateLocked();
    if (m_project.ProjectName.empty())
        SetProject(fileName);
    UpdateStatusBar();
    OrderOpenFileTabs();
    return index;
}

int Tfzdwmain::OpenProject(const std::string &projectFile)
{
    const IniFile project(projectFile);
    m_parts.Seams.Navigator->AddToProjectList(projectFile);
    const std::string projectFolder = folderOf(lexicallyNormal(ExpandFileNameFrom({}, projectFile)));
    // The main file: the first of the file list, else unit 1 as a C source; the project file's
    // names are its folder's.
    std::string mainFile = fromStoredName(project.ReadString("Target Data", "FileList", ""));
    mainFile = mainFile.substr(0, mainFile.find(';'));
    if (mainFile.empty()) {
        std::string unit = fromStoredName(project.ReadString("Units", "1", ""));
        StripKnownExt(unit);
        mainFile = unit.empty() ? unit : unit + ".c";
    }
    if (!mainFile.empty())
        mainFile = ExpandFileNameFrom(projectFolder, mainFile);

    const std::string options = project.ReadString("Target Data", "OptionString", "");
    if (const auto at = options.find("+F"); at != std::string::npos && at + 2 < options.size()) {
        const char letter = asciiUpper(options[at + 2]);
        for (const OptionLetter &known : kOptionLetters) {
            if (known.letter == letter)
                SelectCompiler(known.compiler);
        }
    }
    if (!CloseAllDocuments())
        return -1;
    const int index = OpenFileByExt(mainFile, false);
    SetProject(projectFile);
    if (index >= 0 && m_actions.Get("RecallOpenFilesAct").Checked()) {
        RecallProjectFiles();
        if (TeditorfileBase *main = m_editorFiles.GetFile(index))
            main->ActivateLocked();
    }
    SetProject(projectFile); // a project file among the recalled ones does not win
    m_parts.Seams.RecentLists->AddRecentProject(projectFile);
    return index;
}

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
        save->Save();
        document->SetModified(false);
        return true;
    }
    return answer == MessageButton::No;
}

void Tfzdwmain::CloseDocument(TeditorfileBase *document, bool removeTab)
{
    try {
        if (removeTab && document->TabItem && document->TabSet) {
            TEditorTabSet *tabs = document->TabSet;
            tabs->DeleteTab(document->TabItem);
            document->TabItem = nullptr;
            tabs->Changed(tabs->TabIndex());
        }
        m_editorFiles.Remove(document);
        std::erase_if(m_documents, [document](const auto &owned) { return owned.get() == document; });
    } catch (const std::exception &error) {
        DebugTrace(std::string("closing a document: ") + error.what());
    }
    UpdateStatusBar();
}

bool Tfzdwmain::CloseAllDocuments()
{
    WriteOpenFilesToProject(false);
    if (m_debugger->IsActive()) {
        m_debugger->ClearBreakList();
        for (int i = 0; i < m_editorFiles.Count(); ++i) {
            if (IEditorDebugMarks *marks = Supports<IEditorDebugMarks>(m_editorFiles.GetFile(i)))
                marks->ClearBreakpointMarks();
        }
    }
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        if (!AskSaveDocument(m_editorFiles.GetFile(i)))
            return false;
    }
    OpeningFiles = true;
    while (TeditorfileBase *document = m_editorFiles.GetFile(0))
        CloseDocument(document, true);
    OpeningFiles = false;
    SetProject("");
    return true;
}

namespace {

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
    return m_editorFiles.IndexOfFile(ExpandFileNameFrom(m_project.ProjectDir, fileName));
}

void Tfzdwmain::OrderOpenFileTabs()
{
    const bool ordered = m_actions.Get("ActionOrderOpenFiles").Checked();
    m_fileTabs->setMovable(!ordered);
    if (!ordered)
        return;
    // Sorted by caption in lower case; each tab keeps its document, the selection follows it.
    for (int i = 0; i < m_fileTabs->count(); ++i) {
        int least = i;
        for (int j = i + 1; j < m_fileTabs->count(); ++j) {
            if (m_fileTabs->tabText(j).toLower() < m_fileTabs->tabText(least).toLower())
                least = j;
        }
        if (least != i)
            m_fileTabs->moveTab(least, i);
    }
}

void Tfzdwmain::tabChanged(int index)
{
    TeditorfileBase *document = m_tabSet->DocumentAt(index);
    if (document && !m_tabChangeGuard) {
        document->ActivatingFromTab = true;
        document->ActivateLocked();
        document->ActivatingFromTab = false;
    }
    m_editorArea->setVisible(m_fileTabs->count() > 0);
    m_editorFiles.ClearCurrent();
}

void Tfzdwmain::tabCloseRequested(int index)
{
    TeditorfileBase *document = m_tabSet->DocumentAt(index);
    if (document && AskSaveDocument(document))
        CloseDocument(document, true);
}

} // namespace qvx
