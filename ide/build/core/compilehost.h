// All the compile driver asks of the main window: the project state, the open documents, the
// compiler selector, the Output window's error list, the navigator, the recent lists, the
// Compile action, the user tools and the debugger. The main window implements it; the tests'
// harness host records what was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ide/build/core/errorjump.h"

namespace qvx {

class DebuggerServices;

// An open document, as the main window tells one from another for as long as it stays open.
enum class DocumentId : std::uintptr_t {};

// The main window's open-by-name mode of a plain open (a blank: the mode has no effect).
constexpr int kOpenPlain = 32;
// The user-tool slots run around a build.
constexpr int kToolSlotBeforeBuild = 23;
constexpr int kToolSlotAfterBuild = 24;
// UpdateProjectActions: refresh every project action from the files present.
constexpr int kProjectActionsAll = 1;

// The Output window's error list (the error file's lines, unchanged).
class ErrorListView {
public:
    virtual ~ErrorListView() = default;
    virtual void ClearLines() = 0;
    virtual void AddLine(const std::string &Line) = 0;
    virtual int LineCount() const = 0;
    virtual std::string LineAt(int Index) const = 0;
    virtual void SelectLine(int Index) = 0;
    // -1 when no line is selected.
    virtual int SelectedIndex() const = 0;
    // Opens the source of the selected line and selects what it reports.
    virtual void GotoError() = 0;
    virtual void ScrollSelectedToTop() = 0;
};

// OpenFileByName (option kOpenPlain) re-opens the document that was active before a compile.
class CompileHost : public SourceJumpHost {
public:
    // The project state: ProjectDir ends in '/' (empty without a project), ProjectName has no
    // folder and no extension, CompileUnit is relative to ProjectDir without extension, and
    // IncludePath holds folders each followed by ";".
    virtual std::string ProjectDir() const = 0;
    virtual std::string ProjectName() const = 0;
    virtual std::string CompileUnit() const = 0;
    virtual std::string IncludePath() const = 0;

    // Saves every open document (the main window's Save All).
    virtual void SaveAll() = 0;

    // The open documents in list order.
    virtual std::vector<DocumentId> OpenDocuments() const = 0;
    virtual std::string DocumentFileName(DocumentId Document) const = 0;
    // Hides or shows a document's editor tab; showing it again loads the file.
    virtual void ShowTab(DocumentId Document, bool Show) = 0;
    // Loads the document's file anew.
    virtual void ReloadDocument(DocumentId Document) = 0;
    // Closes the document and its tab without asking.
    virtual void CloseDocument(DocumentId Document) = 0;
    // The file of the active editor tab; empty when there is none.
    virtual std::string ActiveTabFileName() const = 0;

    // The compiler selector: the selected compiler's id and compiler-table index, and
    // selecting a compiler by id (nothing changes when the selector does not list it).
    virtual std::string SelectedCompilerId() const = 0;
    virtual int SelectedCompilerIndex() const = 0;
    virtual void SelectCompiler(const std::string &Id) = 0;

    virtual ErrorListView &ErrorList() = 0;
    // Shows the Output window on its Compiler page.
    virtual void ShowCompilerOutput() = 0;

    // The navigator's project tree for a project file or base name.
    virtual void RefreshProjectTree(const std::string &ProjectFile) = 0;
    // The project file on top of the recent-project lists and menus.
    virtual void AddProjectToRecentLists(const std::string &ProjectFile) = 0;
    virtual void UpdateProjectActions(int Kind) = 0;

    virtual bool CompileActionEnabled() const = 0;
    virtual void SetCompileActionEnabled(bool Enabled) = 0;

    // The word the engine leaves the number of its last message in.
    virtual std::uint16_t &LastMessageWord() = 0;
    // Enable Debugger asked for a compile with debugger provisions.
    virtual bool DebuggerProvisionsRequested() const = 0;
    virtual DebuggerServices &Debugger() = 0;
    // Runs the user tools of a slot (kToolSlotBeforeBuild, kToolSlotAfterBuild).
    virtual void RunUserTool(int Slot) = 0;
};

} // namespace qvx
