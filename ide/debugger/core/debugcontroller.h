// DebugController: the debugger front end's logic. It keeps the session's state and shows it
// (status panes, the main window's actions, the windows' buttons), loads the watch library and
// the driver, runs the session's start steps and stops a session on a timer that frees the
// driver only once no driver call is left on the stack.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/abi/qvxdbg.h"
#include "common/devicerecord.h"
#include "ide/debugger/core/debuggerservices.h"
#include "ide/debugger/core/debugstate.h"

namespace qvx {

class DbgProxy;
class DebugController;
class DebugWindowUi;
class DebuggerHost;
class WatchProxy;

// What a session is started with. The parts that later windows decide (the chosen driver, the
// start steps, the Configure options) are given here until then.
struct DebugSessionParts {
    // Empty: GetWatchDir() + "qvxwatch.dll".
    std::string WatchLibrary;
    // The driver library of the chosen debugger.
    std::function<std::string()> DriverLibrary;
    // The host pump the driver runs while it waits.
    TMessagePump Pump = nullptr;
    // The start steps, in order; each checks the state itself.
    std::vector<std::function<void(DebugController &)>> StartSteps;
    // The chosen debugger is the production programmer (deactivate it on a restartless stop).
    std::function<bool()> ProductionProgrammer;
    // The Configure option "Compile Reload".
    std::function<bool()> CompileReloadOption;
    // The Configure window's driver list, rebuilt after the watch library first loads.
    std::function<void()> RebuildDriverList;
    // The diagnostics wizard.
    std::function<void()> RunDiagnostics;
};

// Run control, breakpoints, the windows' arrangement and the mouse-over do nothing yet, as
// without a debugger.
class DebugController : public NoDebuggerServices {
public:
    // GetSourceFileName for an index outside the list.
    static constexpr const char *kUnknownFile = "[Unknown file]";

    DebugController(DebuggerHost &host, DebugWindowUi &ui, DebugSessionParts parts);
    ~DebugController() override;

    // Sets the state dsOff once the window and the windows exist.
    void FormCreate();

    // DebuggerServices
    TDockForm *Window() override;
    void SetEditorFiles(TeditorFileList &Files) override { m_files = &Files; }
    void UpdateEnableDebugger(TAction &Action) override;
    void UpdateDisable(TAction &Action) override;
    bool IsActive() const override { return m_dbgProxy != nullptr; }
    bool IsHalted() const override { return m_state == dsReady || m_state == dsBusyHalted; }
    void EnableDebugger() override;
    void StopDebugger(bool Closing, StopContinuation Continuation) override;
    void CompileReload() override;
    void ShowCurrentLine(std::uint32_t Address) override;
    TDebugDockForm *GetDebugWindow(int Index) override;

    TDebuggerState State() const { return m_state; }
    // Redraws only when the state changes.
    void SetState(TDebuggerState state);
    WatchProxy *GetWatchProxy() const { return m_watchProxy.get(); }
    DbgProxy *GetDbgProxy() const { return m_dbgProxy.get(); }

    bool LoadWatchLibrary();
    void StartDriver();
    void StartSession();
    void RestartSession();
    // The error dialog, then a line "hh:mm:ss  " + text in the error log.
    void ReportError(const std::string &Text);
    const std::vector<std::string> &ErrorLog() const { return m_errorLog; }
    void SaveWindowSettingsTo(const std::string &FileName);
    void LoadWindowSettingsFrom(const std::string &FileName);
    // The project file the windows' settings go to.
    std::string ProjectFileName() const;
    // The stop timer's handler.
    void StopDebuggerTimerTimer();

    // Source files of the debug file (index = the watch library's file index).
    std::vector<std::string> SourceFiles;
    int IndexOfSourceFile(const std::string &Name) const;
    std::string GetSourceFileName(int Index) const;
    int SourceFileCount() const { return static_cast<int>(SourceFiles.size()); }
    bool GetCursorSourcePos(int &FileIndex, int &Line);
    bool IsListFileActive();
    // Text is the line or the reason it could not be read; false then.
    bool ReadSourceLine(int FileIndex, int Line, std::string &Text) const;
    void GotoSource(int FileIndex, int Line, int ListLine);
    // Line and ListLine 1-based, -1 to remove the mark.
    void MarkExecutionLine(int FileIndex, int Line, int ListLine);

    // Session fields the start steps and the windows use.
    DeviceRecord Chip;
    std::string CodeTarget;
    std::string TargetName;
    std::uint32_t PC = 0;
    std::uint32_t StartPC = 0;
    std::uint16_t W = 0;
    double ClockMHz = 0;
    bool SettingsLoaded = false;
    bool OptionsLoaded = false;
    std::uint8_t EraseMode = 0;
    bool ProgramMode = false;
    bool StatusShown = false;
    int ExecFile = 0;
    int ExecLine = -1;

private:
    void showState();
    void setActionEnabled(std::string_view name, bool enabled);
    void setActionVisible(std::string_view name, bool visible);
    void hideDebugWindows();
    void freeDriver();
    std::string listFileName() const;
    int openListFile();

    DebuggerHost &m_host;
    DebugWindowUi &m_ui;
    DebugSessionParts m_parts;
    TeditorFileList *m_files = nullptr;
    TDebuggerState m_state = dsUnset;
    std::unique_ptr<WatchProxy> m_watchProxy;
    std::unique_ptr<DbgProxy> m_dbgProxy;
    std::vector<std::string> m_errorLog;
    // The stop in progress.
    bool m_stopStarted = false;
    bool m_stopClosing = false;
    bool m_marking = false;
    StopContinuation m_continuation;
};

} // namespace qvx
