// What the debugger front end asks of the main window. The shell links the debugger, so the
// debugger reaches the main window only through this; the main window implements it and the
// tests record it.
#pragma once

#include <string>

namespace qvx {

class TActionList;
class TDockingLib;

class DebuggerHost {
public:
    virtual ~DebuggerHost() = default;

    // ProjectDir ends in '/' (empty without a project); ProjectName has no folder and no
    // extension; ProjectBaseName is the two joined.
    virtual std::string ProjectDir() const = 0;
    virtual std::string ProjectName() const = 0;
    virtual std::string ProjectBaseName() const = 0;
    // The active editor's file and caret line (1-based); false without an editor.
    virtual bool GetCurrentFileLine(std::string &fileName, int &line) = 0;
    // Indexes into the document list, -1 when not open or nothing opened.
    virtual int FindOpenFile(const std::string &fileName) = 0;
    virtual int OpenFileByExt(const std::string &fileName) = 0;
    // The main window's actions, by name.
    virtual TActionList &Actions() = 0;
    virtual TDockingLib &DockingManager() = 0;
    // Asks the main window to close (after a stop that was closing the IDE).
    virtual void RequestClose() = 0;
};

} // namespace qvx
