// The IDE's project state: the project folder and name, the compile unit, the include path and
// the link flag, with the operations that alone change them (SetProject, SetCompileUnit) and
// the project actions' enabled state that follows the files present. The main window owns one;
// the compile driver, the navigator, the actions and the debugger front end read it.
//
// Names go through the folder rules: SetProject makes the project folder the process's current
// folder (opening and compiling rely on it), and the compile unit is kept relative to the project folder,
// without extension.
#pragma once

#include <cstdint>
#include <string>

#include "ide/shell/core/zdwactionrows.h"

namespace qvx {

class TActionList;
class TeditorFileList;

// What the project state asks of the window around it.
class ProjectStateHost {
public:
    virtual ~ProjectStateHost() = default;
    virtual void ClearNavigatorTrees() = 0;
    virtual void ClearCodeInsight() = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void NavigatorSetCurrentProject(const std::string &compileUnit,
                                            const std::string &projectName) = 0;
    virtual void NavigatorRefreshProjectTree(const std::string &projectBaseName) = 0;
    virtual void LoadFileFormatOptions(const std::string &projectFile) = 0;
    // Opens a file by its extension, without the include-path search; -1 when nothing opened.
    virtual int OpenFileByExt(const std::string &fileName) = 0;
};

// Names of the actions the project state enables.
namespace projectaction {
inline constexpr ActionName Compile = "ActionCompile";
inline constexpr ActionName Build = "buildall";
inline constexpr ActionName IncludeDirs = "ActionProjectIncludeDirs";
inline constexpr ActionName DebuggerEnable = "ActionDbgEnable";
inline constexpr ActionName DebuggerDisable = "ActionDbgDisable";
inline constexpr ActionName PrintAll = "ActionProjectPrintAll";
inline constexpr ActionName OpenAll = "ActionProjectOpenAll";
inline constexpr ActionName CloseProject = "ActionProjectClose";
inline constexpr ActionName SymbolMap = "ActionViewMap";
inline constexpr ActionName List = "ActionViewList";
inline constexpr ActionName CallTree = "ActionViewCallTree";
inline constexpr ActionName Statistics = "ActionViewStatistics";
inline constexpr ActionName SeparateLink = "separatelink";
} // namespace projectaction

class TProjectState {
public:
    TProjectState(TActionList &actions, TeditorFileList &documents, ProjectStateHost &host);
    TProjectState(const TProjectState &) = delete;
    TProjectState &operator=(const TProjectState &) = delete;

    // ProjectDir followed by ProjectName.
    std::string ProjectBaseName() const { return ProjectDir + ProjectName; }
    std::string ProjectFileName() const { return ProjectBaseName() + ".pjt"; }

    // Makes the project of a file current; an empty name closes the project.
    void SetProject(std::string name);
    // Makes a file the compile unit; a name ending in ".?" (as saved) loses those two.
    void SetCompileUnit(std::string name);
    // Kind 1: the output views from the files present; every kind: the debugger actions.
    void UpdateProjectActions(int kind);
    // The action groups 2-6; other kinds do nothing.
    void SetProjectActionsEnabled(int kind, bool enabled);
    // Records the open documents in the project file ([Opened Files]), saving the modified
    // ones that can save first when asked. Every document is tried; then a runtime_error names
    // each file that could not be saved.
    void WriteOpenFilesToProject(bool saveModifiedFirst);
    // Opens the files the project file records.
    void RecallProjectFiles();

    std::string ProjectDir;  // with '/' at its end; empty without a project
    std::string ProjectName; // without folder, ".pjt" and a final ".c"
    std::string CompileUnit; // relative to ProjectDir, without extension
    std::string UnitDir;     // always empty
    std::string IncludePath; // folders separated by ";"
    bool LinkUnits = false;
    std::uint32_t InstalledCompilerSet = 0; // bit n: compiler id n is in the compiler combo
    bool IdeBusy = false;

private:
    void enable(ActionName name, bool enabled);
    void updateAction(ActionName name);

    TActionList &m_actions;
    TeditorFileList &m_documents;
    ProjectStateHost &m_host;
};

} // namespace qvx
