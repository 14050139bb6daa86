// What the IDE asks of the debugger front end: the debugger window and its session (enable,
// stop, run control, debug windows, layouts) and the breakpoint list. Subsystem 7 implements it;
// until then NoDebugger stands in: never active, never halted, every request does nothing, and
// breakpoints cannot be added or found.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace qvx {

class IniFile;
class TAction;
class TDockForm;
class TDockingLib;
class TeditorFileList;

class DebuggerFrontEnd {
public:
    virtual ~DebuggerFrontEnd() = default;

    // The debugger window ("fzdwdebug"), a dockable form the main window keeps for its life.
    virtual TDockForm &Window() = 0;
    // The document list the debugger window and its breakpoint window work on.
    virtual void SetEditorFiles(TeditorFileList &editorFiles) = 0;

    virtual bool IsActive() = 0;
    virtual bool IsHalted() = 0;
    virtual void EnableDebugger() = 0;
    // Stops the session; the continuation runs once the driver is freed (not when the stop
    // fails, and not when there was no session).
    virtual void StopDebugger(bool closing, std::function<void()> continuation) = 0;
    virtual void CompileReload() = 0;
    virtual void ResetDebugger() = 0;
    virtual void Run() = 0;
    virtual void Halt() = 0;
    virtual void SingleStep() = 0;
    virtual void StepOver() = 0;
    virtual void RunToCursor() = 0;
    virtual void Snapshot() = 0;
    // 0: the program counter.
    virtual void ShowCurrentLine(std::uint32_t address) = 0;
    virtual void RefreshBreakMarks() = 0;
    // Index 0-12: Configure, RAM, ROM, DataEE, Breaks, Stack, Watches, Peripherals, Eval,
    // Monitor, Log, Tasks, SFR; none while the windows do not exist.
    virtual TDockForm *GetDebugWindow(int index) = 0;
    virtual void DockAllWindows() = 0;
    virtual void CloseAllWindows() = 0;
    virtual void SaveWindowLayouts(IniFile &ini, std::string_view key) = 0;
    virtual void LoadWindowLayouts(IniFile &ini, std::string_view key) = 0;
    virtual void LoadWindowVisibility(IniFile &ini, std::string_view key) = 0;
    // The main editor's mouse moved (hover hints of values while debugging).
    virtual void EditorMouseMove(int x, int y) = 0;

    // The update handlers of the main window's "Enable Debugger" and "Disable" actions.
    virtual void UpdateEnableDebugger(TAction &action) = 0;
    virtual void UpdateDisable(TAction &action) = 0;

    // The breakpoint window's list.
    virtual void ClearBreakList() = 0;
    // Line counted from 1; the new breakpoint's index, or -1 after telling the user why not.
    virtual int AddBreakAtLine(const std::string &fileName, int line) = 0;
    virtual int FindBreakAtLine(const std::string &fileName, int line) = 0;
    virtual void DeleteBreak(int index, bool force) = 0;
};

// The stand-in until the debugger front end exists. Its window is a hidden placeholder.
class NoDebugger : public DebuggerFrontEnd {
public:
    NoDebugger(TDockingLib &dockingLib, QWidget *parent);
    ~NoDebugger() override;

    TDockForm &Window() override { return *m_window; }
    void SetEditorFiles(TeditorFileList &) override {}
    bool IsActive() override { return false; }
    bool IsHalted() override { return false; }
    void EnableDebugger() override {}
    void StopDebugger(bool, std::function<void()>) override {}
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
    TDockForm *GetDebugWindow(int) override { return nullptr; }
    void DockAllWindows() override {}
    void CloseAllWindows() override {}
    void SaveWindowLayouts(IniFile &, std::string_view) override {}
    void LoadWindowLayouts(IniFile &, std::string_view) override {}
    void LoadWindowVisibility(IniFile &, std::string_view) override {}
    void EditorMouseMove(int, int) override {}
    // Nothing to enable without a debugger; Disable is shown only while enabled.
    void UpdateEnableDebugger(TAction &action) override;
    void UpdateDisable(TAction &action) override;
    void ClearBreakList() override {}
    int AddBreakAtLine(const std::string &, int) override { return -1; }
    int FindBreakAtLine(const std::string &, int) override { return -1; }
    void DeleteBreak(int, bool) override {}

private:
    TDockForm *m_window; // owned by its Qt parent
};

} // namespace qvx
