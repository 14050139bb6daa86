// The main window as the compile driver's tests play it: project state, open documents, a
// compiler selector, an error list that leads to the source through the real line parser, and
// a log of everything the driver asked, in order. The debugger is a recording stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/build/core/compilehost.h"
#include "ide/debugger/core/debuggerservices.h"

namespace qvx::test {

// Records every request; IsActive answers `active`.
class RecordingDebugger final : public DebuggerServices {
public:
    explicit RecordingDebugger(std::vector<std::string> &log) : m_log(log) {}

    bool active = false;
    int compileReloads = 0;

    TDockForm *Window() override { return nullptr; }
    void SetEditorFiles(TeditorFileList &) override {}
    void UpdateEnableDebugger(TAction &) override {}
    void UpdateDisable(TAction &) override {}
    bool IsActive() const override { return active; }
    bool IsHalted() const override { return false; }
    void EnableDebugger() override { record("EnableDebugger"); }
    void StopDebugger(bool, StopContinuation) override { record("StopDebugger"); }
    void CompileReload() override
    {
        ++compileReloads;
        record("CompileReload");
    }
    void ResetDebugger() override { record("ResetDebugger"); }
    void Run() override { record("Run"); }
    void Halt() override { record("Halt"); }
    void SingleStep() override { record("SingleStep"); }
    void StepOver() override { record("StepOver"); }
    void RunToCursor() override { record("RunToCursor"); }
    void Snapshot() override { record("Snapshot"); }
    void ShowCurrentLine(std::uint32_t) override { record("ShowCurrentLine"); }
    void RefreshBreakMarks() override { record("RefreshBreakMarks"); }
    TDebugDockForm *GetDebugWindow(int) override { return nullptr; }
    void DockAllWindows() override { record("DockAllWindows"); }
    void CloseAllWindows() override { record("CloseAllWindows"); }
    void SaveWindowLayouts(IniFile &, const std::string &) override { record("SaveWindowLayouts"); }
    void LoadWindowLayouts(IniFile &, const std::string &) override { record("LoadWindowLayouts"); }
    void LoadWindowVisibility(IniFile &, const std::string &) override
    {
        record("LoadWindowVisibility");
    }
    void EditorMouseMove(int, int) override {}
    void ClearBreakList() override { record("ClearBreakList"); }
    int AddBreakAtLine(const std::string &, int) override { return -1; }
    int FindBreakAtLine(const std::string &, int) override { return -1; }
    void DeleteBreak(int, bool) override { record("DeleteBreak"); }

private:
    void record(const char *what) { m_log.push_back(std::string("debugger ") + what); }
    std::vector<std::string> &m_log;
};

class HarnessHost;

// The error list: lines and a selection; GotoError leads through ErrorLineLocation.
class HarnessErrorList final : public ErrorListView {
public:
    explicit HarnessErrorList(HarnessHost &host) : m_host(host) {}

    std::vector<std::string> lines;
    int selected = -1;
    int scrolledToTop = -1; // the line last scrolled to the top

    void ClearLines() override;
    void AddLine(const std::string &Line) override { lines.push_back(Line); }
    int LineCount() const override { return static_cast<int>(lines.size()); }
    std::string LineAt(int Index) const override { return lines.at(Index); }
    void SelectLine(int Index) override { selected = Index; }
    int SelectedIndex() const override { return selected; }
    void GotoError() override;
    void ScrollSelectedToTop() override { scrolledToTop = selected; }

private:
    HarnessHost &m_host;
};

class HarnessHost final : public CompileHost {
public:
    HarnessHost();

    // The main window's SetProject of a ".pjt" or ".c" file: project folder and name, the
    // compile unit from [Units] "1", the name helpers' project folder (also the current
    // folder) and the project's file formats.
    void setProject(const std::string &fileName);

    // Opens a document (a full path); returns it.
    DocumentId openDocument(const std::string &fileName);
    bool visible(DocumentId document) const;
    // The log's name of a file: relative to the project folder when inside it.
    std::string shortName(const std::string &fileName) const;

    std::vector<std::string> log;
    std::string projectDir, projectName, compileUnit, includePath;
    std::string activeFile;
    std::vector<std::string> selector{"ZKA", "ZKE", "ZKI", "ZKR", "ZKO"};
    std::string selected = "ZKE";
    bool compileActionEnabled = true;
    bool provisionsRequested = false;
    std::uint16_t lastMessage = 0xFFFF;
    int editorIndex = 3; // what opening a file answers
    RecordingDebugger recordingDebugger{log};
    DebuggerServices *debugger = &recordingDebugger;
    HarnessErrorList harnessErrorList{*this};
    ErrorListView *errorList = &harnessErrorList;

    // SourceJumpHost
    int OpenFileByName(const std::string &fileName, int option) override;
    void SelectText(int editorIndex, EditorPoint from, EditorPoint to) override;
    void ProcessPendingEvents() override {}

    // CompileHost
    std::string ProjectDir() const override { return projectDir; }
    std::string ProjectName() const override { return projectName; }
    std::string CompileUnit() const override { return compileUnit; }
    std::string IncludePath() const override { return includePath; }
    void SaveAll() override { log.push_back("save all"); }
    std::vector<DocumentId> OpenDocuments() const override;
    std::string DocumentFileName(DocumentId Document) const override;
    void ShowTab(DocumentId Document, bool Show) override;
    void ReloadDocument(DocumentId Document) override;
    void CloseDocument(DocumentId Document) override;
    std::string ActiveTabFileName() const override { return activeFile; }
    std::string SelectedCompilerId() const override { return selected; }
    int SelectedCompilerIndex() const override;
    void SelectCompiler(const std::string &Id) override;
    ErrorListView &ErrorList() override { return *errorList; }
    void ShowCompilerOutput() override { log.push_back("output"); }
    void RefreshProjectTree(const std::string &ProjectFile) override;
    void AddProjectToRecentLists(const std::string &ProjectFile) override;
    void UpdateProjectActions(int Kind) override;
    bool CompileActionEnabled() const override { return compileActionEnabled; }
    void SetCompileActionEnabled(bool Enabled) override;
    std::uint16_t &LastMessageWord() override { return lastMessage; }
    bool DebuggerProvisionsRequested() const override { return provisionsRequested; }
    DebuggerServices &Debugger() override { return *debugger; }
    void RunUserTool(int Slot) override { log.push_back("tool " + std::to_string(Slot)); }

private:
    struct Document {
        DocumentId id;
        std::string fileName;
        bool visible = true;
    };
    const Document &document(DocumentId id) const;
    Document &document(DocumentId id);

    std::vector<Document> m_documents;
    std::uintptr_t m_nextId = 1;
};

} // namespace qvx::test
