// What the compile driver asks of the main window that hosts it: the project state, the open
// documents, the compiler selection, the Output window, the navigator and recent lists, opening
// files, the Compile action, the engine's last-message word, the debugger and the user tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class DebuggerFrontEnd;
class TOutputForm;
class TProjectState;
class TeditorFileList;
class TeditorfileBase;

class CompileHost {
public:
    virtual ~CompileHost() = default;

    // ProjectDir, ProjectName, CompileUnit, IncludePath, LinkUnits and the busy flag IdeBusy.
    virtual TProjectState &Project() = 0;
    // Save All: saves the modified documents and records the open ones in the project file.
    virtual void SaveAll() = 0;

    // The open documents (file name, ShowTab, reload through LoadFromFile).
    virtual TeditorFileList &EditorFiles() = 0;
    // Closes a document, with its tab when removeTab is set.
    virtual void CloseDocument(TeditorfileBase *document, bool removeTab) = 0;
    // The file of the document on the main tab set's selected tab; empty when none.
    virtual std::string ActiveTabFileName() = 0;

    // The compiler chosen in the compiler combo: its id, its compiler-table index, and
    // choosing another by id.
    virtual std::string SelectedCompilerId() = 0;
    virtual int SelectedCompilerIndex() = 0;
    virtual void SelectCompiler(std::string_view id) = 0;

    // The Output window with its error list, and bringing it into view on a page.
    virtual TOutputForm &OutputWindow() = 0;
    virtual void ShowOutputWindow(int page) = 0;

    // The navigator's project tree for a project base name, and its refresh after a compile.
    virtual void RebuildProjectTree(const std::string &projectBaseName) = 0;
    virtual void RefreshNavigator(const std::string &projectFile) = 0;
    // Puts a project file on top of the recent-project lists and menus.
    virtual void AddProjectToRecentLists(const std::string &projectFile) = 0;

    // Opens (or brings to the front) a file; its document index, -1 when nothing opened.
    virtual int OpenFileByName(const std::string &fileName, int option) = 0;

    virtual bool CompileActionEnabled() = 0;
    virtual void SetCompileActionEnabled(bool enabled) = 0;

    // The word whose address the engine is given for the last message number; -1 at start.
    virtual std::int32_t &LastMessageWord() = 0;
    // The one-shot request to compile with debugger provisions; false at start.
    virtual bool &DebuggerProvisionsRequest() = 0;

    virtual DebuggerFrontEnd &Debugger() = 0;
    // Runs the user tools of a slot with the project's names.
    virtual void RunUserTool(int slot) = 0;
};

} // namespace qvx
