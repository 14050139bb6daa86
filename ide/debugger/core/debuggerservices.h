// The debugger front end as the rest of the IDE sees it: the debugger window's operations and
// those of its breakpoint window, the window itself for docking, and the update handlers of the
// main window's "Enable Debugger" and "Disable" actions. The main window, the compile driver,
// file opening and docking call only these; the debugger window implements them, and until it
// exists NoDebuggerServices (with NoDebugger's hidden window in the IDE) stands in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qvx {

class IniFile;
class TAction;
class TDebugDockForm;
class TDockForm;
class TeditorFileList;

// The thirteen debug windows, by their index for GetDebugWindow.
enum DebugWindowIndex : int {
    kDebugConfigure = 0,
    kDebugRam,
    kDebugRom,
    kDebugDataEE,
    kDebugBreaks,
    kDebugStack,
    kDebugWatches,
    kDebugPeripherals,
    kDebugEval,
    kDebugMonitor,
    kDebugLog,
    kDebugTasks,
    kDebugSfr,
    kDebugWindowCount
};

// What runs once a stop has freed the driver (closing the main window, or enabling again).
using StopContinuation = std::function<void()>;

class DebuggerServices {
public:
    virtual ~DebuggerServices() = default;

    // The debugger window ("fzdwdebug") that the main window docks; none without one.
    virtual TDockForm *Window() = 0;
    // The document list the debugger window and its breakpoint window work on.
    virtual void SetEditorFiles(TeditorFileList &Files) = 0;
    // The update handlers of the main window's "Enable Debugger" and "Disable" actions.
    virtual void UpdateEnableDebugger(TAction &Action) = 0;
    virtual void UpdateDisable(TAction &Action) = 0;

    // A driver library is loaded for a debugging session.
    virtual bool IsActive() const = 0;
    // The target may be read and breakpoints set (ready or busy-halted).
    virtual bool IsHalted() const = 0;

    virtual void EnableDebugger() = 0;
    // Stops the session; the continuation runs only once the driver has been freed.
    virtual void StopDebugger(bool Closing, StopContinuation Continuation) = 0;
    // After a compile without errors: a running session reprograms the target with the new
    // image when the debugger's "Compile Reload" option is on.
    virtual void CompileReload() = 0;
    virtual void ResetDebugger() = 0;
    // Returns when the target has stopped; window messages are processed meanwhile.
    virtual void Run() = 0;
    virtual void Halt() = 0;
    virtual void SingleStep() = 0;
    virtual void StepOver() = 0;
    virtual void RunToCursor() = 0;
    virtual void Snapshot() = 0;
    // Marks the source line of the address (0: the program counter) as the execution line.
    virtual void ShowCurrentLine(std::uint32_t Address) = 0;
    virtual void RefreshBreakMarks() = 0;

    // The debug window of an index (DebugWindowIndex); none outside 0-12.
    virtual TDebugDockForm *GetDebugWindow(int Index) = 0;
    virtual void DockAllWindows() = 0;
    virtual void CloseAllWindows() = 0;
    // Each debug window's layout in the section "<class name>-<Key>".
    virtual void SaveWindowLayouts(IniFile &File, const std::string &Key) = 0;
    virtual void LoadWindowLayouts(IniFile &File, const std::string &Key) = 0;
    // Visibility from the section "DebugVisibility-<Key>"; without it every window is shown.
    virtual void LoadWindowVisibility(IniFile &File, const std::string &Key) = 0;
    // The main editor's mouse-move handler (hover hints of values while debugging).
    virtual void EditorMouseMove(int X, int Y) = 0;

    // The breakpoint window.
    virtual void ClearBreakList() = 0;
    // Line counted from 1. The breakpoint's index, or -1 after telling the user why not.
    virtual int AddBreakAtLine(const std::string &FileName, int Line) = 0;
    // The index of the breakpoint at that line, -1 when there is none.
    virtual int FindBreakAtLine(const std::string &FileName, int Line) = 0;
    virtual void DeleteBreak(int Index, bool Force) = 0;
};

// No debugger: never active or halted, every request does nothing, no breakpoint can be added
// or found, "Enable Debugger" is disabled and "Disable" hidden.
class NoDebuggerServices : public DebuggerServices {
public:
    TDockForm *Window() override { return nullptr; }
    void SetEditorFiles(TeditorFileList &) override {}
    void UpdateEnableDebugger(TAction &Action) override;
    void UpdateDisable(TAction &Action) override;
    bool IsActive() const override { return false; }
    bool IsHalted() const override { return false; }
    void EnableDebugger() override {}
    void StopDebugger(bool, StopContinuation) override {}
    void CompileReload() override {}
    void ResetDebugger() override {}
    void Run() override {}
    void Halt() override {}
    void SingleStep() override {}
    void StepOver() override {}
    void RunToCursor() override {}
    void Snapshot() override {}
    void ShowCurrentLine(std::uint32_t) override {}
    void RefreshBreakMarks() override {}
    TDebugDockForm *GetDebugWindow(int) override { return nullptr; }
    void DockAllWindows() override {}
    void CloseAllWindows() override {}
    void SaveWindowLayouts(IniFile &, const std::string &) override {}
    void LoadWindowLayouts(IniFile &, const std::string &) override {}
    void LoadWindowVisibility(IniFile &, const std::string &) override {}
    void EditorMouseMove(int, int) override {}
    void ClearBreakList() override {}
    int AddBreakAtLine(const std::string &, int) override { return -1; }
    int FindBreakAtLine(const std::string &, int) override { return -1; }
    void DeleteBreak(int, bool) override {}
};

} // namespace qvx
