/*
 * Runs a debugging session from enabling to unloading the driver and shows its progress in the
 * debug window, the menu actions and the editors. EnableDebugger loads the watch library, then the
 * driver, then runs the start steps in order; each state change goes through SetState, which
 * refreshes the panes and actions. Stopping can take several timer ticks, because the driver
 * library may be freed only when no guarded call is left on the stack. What must follow a stop,
 * such as a restart, is therefore handed over as a continuation. Source positions come from the
 * watch library and become editor marks.
 */
#include "ide/debugger/core/debugcontroller.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>

#include "common/abi/shortstring.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/debugger/core/dbgproxy.h"
#include "ide/debugger/core/debugdialogs.h"
#include "ide/debugger/core/debuggerhost.h"
#include "ide/debugger/core/debugwindowui.h"
#include "ide/debugger/core/watchproxy.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "platform/inifile.h"
#include "platform/textkit.h"
#include "ui/core/actionlist.h"

namespace qvx {

namespace {

// The wait between two attempts to unload a driver that still has calls on the stack.
constexpr int kStopInterval = 200;
// The FindLine mode in which the address is the input and the file, line and listing line come
// back.
constexpr int kFindLineByAddress = 3;

// Until the warning dialog exists every driver warning lets the command go on.
std::int32_t letWarningPass(const std::uint8_t *, const std::uint8_t *)
{
    return 0;
}

// Accepts both separators, so "C:/p/main.c" gives "main.c"; a name without a separator comes back
// whole, and one ending in a separator gives an empty string.
std::string fileNamePart(const std::string &name)
{
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight characters of time, two spaces and the terminator take 11 bytes, so the text fits.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S  ", &local);
    return text;
}

} // namespace

DebugController::DebugController(DebuggerHost &host, DebugWindowUi &ui, DebugSessionParts parts)
    : m_host(host), m_ui(ui), m_parts(std::move(parts))
{
    // The handler captures this while the timer belongs to the window, so the destructor has to
    // detach it before anything else goes.
    m_ui.StopTimer().OnTimer = [this] { StopDebuggerTimerTimer(); };
}

DebugController::~DebugController()
{
    m_ui.StopTimer().OnTimer = nullptr;
    m_dbgProxy.reset();
    m_watchProxy.reset();
}

void DebugController::FormCreate()
{
    SetState(dsOff);
}

TDockForm *DebugController::Window()
{
    return m_ui.Form();
}

// Valid indexes run from 0 to kDebugWindowCount - 1; others give null instead of reaching the
// window.
TDebugDockForm *DebugController::GetDebugWindow(int Index)
{
    return Index >= 0 && Index < kDebugWindowCount ? m_ui.DebugForm(Index) : nullptr;
}

// Enable Debugger waits for a stop still in progress; each of the two is offered while the
// other cannot be used.
void DebugController::UpdateEnableDebugger(TAction &Action)
{
    Action.SetEnabled(!IsActive() && !m_ui.StopTimer().IsActive());
    Action.SetVisible(!IsActive());
}

void DebugController::UpdateDisable(TAction &Action)
{
    Action.SetEnabled(IsActive());
    Action.SetVisible(IsActive());
}

// An action the host does not have is passed over silently, so callers need not check for it.
void DebugController::setActionEnabled(std::string_view name, bool enabled)
{
    if (TAction *action = m_host.Actions().Find(name))
        action->SetEnabled(enabled);
}

void DebugController::setActionVisible(std::string_view name, bool visible)
{
    if (TAction *action = m_host.Actions().Find(name))
        action->SetVisible(visible);
}

// Setting the current state again refreshes nothing, so a new PC or clock speed alone does not
// reach the panes this way.
void DebugController::SetState(TDebuggerState state)
{
    if (state == m_state)
        return;
    m_state = state;
    showState();
}

void DebugController::showState()
{
    const DebugStateLook &look = LookOf(m_state);
    if (look.Colour != PaneColour::Unchanged)
        m_ui.SetStatus(StatusText(m_state, ClockMHz), look.Colour);
    if (look.Registers == RegisterPanes::Shown)
        m_ui.SetRegisters(PcPaneText(PC), WPaneText(W, Chip.compilerId()));
    else if (look.Registers == RegisterPanes::Cleared)
        m_ui.SetRegisters("", "");
    // Bit i of the mask belongs to kRunControlActions[i]: a mask of 5 enables entries 0 and 2 and
    // disables the others. The order of that table and the masks must change together. The
    // visibility of the first two is read back from the enabled flag below, so this loop has to
    // come first.
    for (std::size_t i = 0; i < kRunControlActions.size(); ++i)
        setActionEnabled(kRunControlActions[i], (look.RunControl & (1u << i)) != 0);
    // Run and Halt are on the menu only while they can be used.
    for (std::string_view name : {kRunControlActions[0], kRunControlActions[1]}) {
        if (TAction *action = m_host.Actions().Find(name))
            action->SetVisible(action->Enabled());
    }
    if (m_state == dsOff) {
        for (std::string_view name : kSessionWindowActions)
            setActionEnabled(name, false);
    }
    m_ui.SetRunShown(m_state != dsRunning);
    for (int i = 0; i < kDebugWindowCount; ++i)
        m_ui.View(i).SetStateButtons(look.ConfigureButtons, m_state == dsReady);
    if (look.SetsStatusShown)
        StatusShown = true;
    if (look.ClearsStatusShown)
        StatusShown = false;
    // A running target has no current line; -1 as the line removes the mark.
    if (m_state == dsRunning)
        MarkExecutionLine(0, -1, -1);
}

// The library is loaded once and kept when a session stops; only the destructor frees it. The
// driver list is rebuilt just after a real load, not on later calls that find the library present.
// A failed load has already been shown to the user when this returns false.
bool DebugController::LoadWatchLibrary()
{
    if (m_watchProxy)
        return true;
    try {
        const std::string name = m_parts.WatchLibrary.empty()
                                     ? GetWatchDir() + "qvxwatch.dll"
                                     : m_parts.WatchLibrary;
        m_watchProxy = std::make_unique<WatchProxy>(name);
    } catch (const std::exception &error) {
        debugDialogs().ErrorBox(error.what());
        return false;
    }
    if (m_parts.RebuildDriverList)
        m_parts.RebuildDriverList();
    return true;
}

void DebugController::EnableDebugger()
{
    if (IsActive())
        return;
    OptionsLoaded = false;
    if (!LoadWatchLibrary())
        return;
    // Set before the driver is loaded: if StartDriver fails, its SetState(dsOff) is then a real
    // change and puts the panes and actions back.
    SetState(dsNotReady);
    if (!m_ui.IsShown())
        m_ui.ShowWindow();
    for (std::string_view name : kSessionWindowActions)
        setActionEnabled(name, true);
    setActionEnabled("ActionDbgEnable", false);
    setActionEnabled("ActionDbgDisable", true);
    StartDriver();
    m_ui.SetHourglass(false);
}

void DebugController::StartDriver()
{
    if (m_dbgProxy)
        return;
    try {
        const std::string library = m_parts.DriverLibrary ? m_parts.DriverLibrary() : "";
        // The constructor throws when the library cannot be loaded or an export is missing, which
        // leaves m_dbgProxy null, so a later attempt starts afresh.
        m_dbgProxy = std::make_unique<DbgProxy>(library, m_parts.Pump);
    } catch (const std::exception &error) {
        SetState(dsOff);
        debugDialogs().ErrorBox(error.what());
        return;
    }
    QvxShortString errors{};
    m_dbgProxy->Entries().DBG_SET_WARNING_CALLBACK(letWarningPass, errors, kShortStringMax);
    // A log that cannot be started is reported, but the session goes on without it.
    if (IsDebugTrace(3)) {
        QvxShortString text{};
        if (!m_dbgProxy->StartLog(text))
            ReportError(ReadShortString(text));
    }
    m_dbgProxy->SetDirectory(GetDeviceDatabaseName(false));
    StartSession();
}

// Runs the start steps in their order. When an unload is requested, the guard's exception skips
// the remaining steps and ends here; the stop itself is finished by the timer. Other exceptions
// pass on to the caller.
void DebugController::StartSession()
{
    if (!m_dbgProxy)
        return;
    try {
        for (const auto &step : m_parts.StartSteps)
            step(*this);
    } catch (const RequestUnloadException &) {
        // A stop was asked for while a step waited in the driver.
    }
}

void DebugController::RestartSession()
{
    if (!m_dbgProxy)
        return;
    // Saved before the steps run again, and only when settings were loaded, so that windows never
    // filled from the project's file do not overwrite it.
    if (SettingsLoaded)
        SaveWindowSettingsTo(ProjectFileName());
    StartSession();
}

void DebugController::CompileReload()
{
    // Enabling has to wait in the continuation, since EnableDebugger does nothing while a session
    // is active and the stop may outlast this call.
    if (m_dbgProxy && m_parts.CompileReloadOption && m_parts.CompileReloadOption())
        StopDebugger(false, [this] { EnableDebugger(); });
}

void DebugController::ReportError(const std::string &Text)
{
    // Stands in when no diagnostics are supplied, because calling an empty std::function throws.
    static const std::function<void()> noDiagnostics = [] {};
    debugDialogs().SpecialMessage("Error", Text,
                                  m_parts.RunDiagnostics ? m_parts.RunDiagnostics : noDiagnostics);
    m_errorLog.push_back(timeStamp() + Text);
}

std::string DebugController::ProjectFileName() const
{
    return m_host.ProjectBaseName() + ".pjt";
}

void DebugController::SaveWindowSettingsTo(const std::string &FileName)
{
    IniFile ini(FileName);
    for (int i = 0; i < kDebugWindowCount; ++i)
        m_ui.View(i).SaveViewSettings(ini);
}

void DebugController::LoadWindowSettingsFrom(const std::string &FileName)
{
    IniFile ini(FileName);
    for (int i = 0; i < kDebugWindowCount; ++i)
        m_ui.View(i).LoadViewSettings(ini);
}

void DebugController::hideDebugWindows()
{
    if (!m_ui.IsShown())
        return;
    m_ui.SaveVisibilityAndCloseWindows();
    for (std::string_view name : kSessionWindowActions)
        setActionEnabled(name, false);
}

// With no driver loaded there is nothing to wait for, and Continuation is not run. With one, the
// first unload attempt is made at once, so the proxy may already be gone when this returns;
// callers must not keep a pointer to it.
void DebugController::StopDebugger(bool Closing, StopContinuation Continuation)
{
    if (!m_dbgProxy) {
        if (Closing)
            hideDebugWindows();
        if (StatusShown)
            MarkExecutionLine(0, -1, -1);
    } else {
        // A failed stop or deactivation is reported and the stop goes on: the unload request
        // stops the target again, and a session that never stops would later save its windows
        // into another project's file.
        // Once an unload is asked for, the driver takes no more calls: a stop then is only
        // the one already under way.
        if (m_state == dsRunning && !m_dbgProxy->UnloadRequested()) {
            QvxShortString errors{};
            if (!m_dbgProxy->Stop(errors))
                ReportError(ReadShortString(errors));
        }
        // An active timer means a stop is already waiting; its Closing and Continuation stand, and
        // those of the new request are not taken over.
        if (!m_ui.StopTimer().IsActive()) {
            m_continuation = std::move(Continuation);
            m_stopClosing = Closing;
            m_stopStarted = false;
            // Only a stop that nothing follows deactivates the programmer. It has to happen before
            // the first unload attempt, after which the guard refuses driver calls.
            if (!m_continuation && m_parts.ProductionProgrammer && m_parts.ProductionProgrammer()) {
                QvxShortString errors{};
                if (!m_dbgProxy->TavroDeactivate(2, errors))
                    ReportError(ReadShortString(errors));
            }
            StopDebuggerTimerTimer();
            if (Closing)
                OptionsLoaded = false;
        }
    }
    setActionVisible("AddBreakAct", false);
    setActionVisible("RemoveBreakPointAct", false);
}

// One attempt to finish a stop, made directly by StopDebugger and then on each tick. With a driver
// call still nested, the attempt fails and is repeated: if that call returns after 450 units, the
// attempts at 0, 200 and 400 fail and the one at 600 frees the driver.
void DebugController::StopDebuggerTimerTimer()
{
    DebugTimer &timer = m_ui.StopTimer();
    if (!m_dbgProxy) {
        timer.Stop();
        return;
    }
    // Done on the first attempt only, however many follow. The settings are saved before the views
    // are disabled, so the file gets the windows as the user left them.
    if (!m_stopStarted) {
        m_stopStarted = true;
        if (SettingsLoaded)
            SaveWindowSettingsTo(ProjectFileName());
        for (int i = 0; i < kDebugWindowCount; ++i)
            m_ui.View(i).DisableView();
    }
    if (!m_dbgProxy->RequestUnload()) {
        m_ui.SetHourglass(true);
        timer.Start(kStopInterval);
        return;
    }
    timer.Stop();
    if (m_stopClosing)
        hideDebugWindows();
    freeDriver();
    if (m_stopClosing)
        m_ui.CloseWindow();
    // Run after freeDriver, because EnableDebugger and StartDriver return early while a session
    // exists. The member is emptied before the call, so a continuation that starts another stop
    // can store its own without losing it.
    if (StopContinuation continuation = std::exchange(m_continuation, nullptr))
        continuation();
    m_ui.SetHourglass(false);
}

void DebugController::freeDriver()
{
    // Keeps later stops and restarts from saving the windows until settings have been loaded
    // again.
    SettingsLoaded = false;
    SetState(dsOff);
    m_dbgProxy.reset();
}

// Looks for the whole name first, ignoring case, then for its file part among entries that have no
// folder. With "C:/a/main.c" and "util.h" in the list, "D:/lib/UTIL.H" gives 1, but "D:/b/main.c"
// gives -1, because an entry with a folder must match in full.
int DebugController::IndexOfSourceFile(const std::string &Name) const
{
    for (std::size_t i = 0; i < SourceFiles.size(); ++i) {
        if (equalsIgnoringCase(SourceFiles[i], Name))
            return static_cast<int>(i);
    }
    const std::string bare = fileNamePart(Name);
    for (std::size_t i = 0; i < SourceFiles.size(); ++i) {
        const std::string &entry = SourceFiles[i];
        if (entry.find_first_of("/\\") == std::string::npos && equalsIgnoringCase(entry, bare))
            return static_cast<int>(i);
    }
    return -1;
}

std::string DebugController::GetSourceFileName(int Index) const
{
    if (Index < 0 || Index >= SourceFileCount())
        return kUnknownFile;
    return SourceFiles[static_cast<std::size_t>(Index)];
}

// FileIndex and Line are written only on success; on false they keep the caller's values.
bool DebugController::GetCursorSourcePos(int &FileIndex, int &Line)
{
    std::string fileName;
    int line = 0;
    if (!m_host.GetCurrentFileLine(fileName, line))
        return false;
    const int index = IndexOfSourceFile(fileName);
    if (index < 0)
        return false;
    FileIndex = index;
    Line = line;
    return true;
}

std::string DebugController::listFileName() const
{
    return m_host.ProjectDir() + m_host.ProjectName() + ".lst";
}

bool DebugController::IsListFileActive()
{
    if (!m_files)
        return false;
    const int index = m_host.FindOpenFile(listFileName());
    return index >= 0 && m_files->GetFile(index) == m_files->GetActiveFile();
}

// On false, Text holds the message for the user instead of the source line.
bool DebugController::ReadSourceLine(int FileIndex, int Line, std::string &Text) const
{
    const std::string name = GetSourceFileName(FileIndex);
    if (name.empty() || name.front() == '[') {
        Text = "File number is invalid.";
        return false;
    }
    std::ifstream file(name, std::ios::binary);
    std::stringstream content;
    if (!file || !(content << file.rdbuf())) {
        // An empty file reads nothing and is no failure.
        if (!file.is_open()) {
            Text = "Error loading the source file " + name;
            return false;
        }
    }
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(content.str());
    while (std::getline(stream, line)) {
        // The file is read as binary, so the carriage return of a CRLF ending is removed here and
        // both kinds of line ending give the same text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Line counts from 1: a file of two lines accepts 1 and 2. An empty file has no lines, so any
    // number ends here.
    if (Line < 1 || Line > static_cast<int>(lines.size())) {
        Text = "Line number is invalid; probably the source file has changed.";
        return false;
    }
    Text = lines[static_cast<std::size_t>(Line - 1)];
    return true;
}

void DebugController::GotoSource(int FileIndex, int Line, int ListLine)
{
    const std::string name = GetSourceFileName(FileIndex);
    if (name == kUnknownFile || !m_files)
        return;
    // Asked before the source is opened, so that the attempt cannot affect the answer.
    const bool listActive = IsListFileActive();
    int index = m_host.FindOpenFile(name);
    if (index < 0)
        index = m_host.OpenFileByExt(name);
    int line = ListLine;
    TeditorfileBase *document = nullptr;
    if (index >= 0) {
        document = m_files->GetFile(index);
        line = Line;
    } else if (listActive) {
        document = m_files->GetActiveFile();
    }
    // The caret goes to the line picked, so that the line is in view.
    if (IEditorCaret *caret = Supports<IEditorCaret>(document); caret && line >= 1)
        caret->GotoLine(line);
}

// Finds the listing only if it is open already; a negative result means it is not, and nothing
// gets opened.
int DebugController::openListFile()
{
    return m_host.FindOpenFile(listFileName());
}

void DebugController::MarkExecutionLine(int FileIndex, int Line, int ListLine)
{
    // Opening a list file shows the current line again, which would open it again: a mark
    // asked for while one is being made is left to the outer call.
    if (!m_files || m_marking)
        return;
    m_marking = true;
    // Clears the flag on each way out, early returns and exceptions included; a flag left set
    // would block all later marks.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_marking};
    TeditorfileBase *listDocument = nullptr;
    if (const int index = openListFile(); index >= 0) {
        listDocument = m_files->GetFile(index);
        if (auto *marks = Supports<IEditorDebugMarks>(listDocument))
            marks->SetExecutionLine(ListLine);
    }
    // Without a list of source files the listing takes the place of the source.
    const std::string source =
        SourceFiles.empty() ? listFileName() : GetSourceFileName(FileIndex);
    TeditorfileBase *sourceDocument = nullptr;
    int index = m_host.FindOpenFile(source);
    // Removing a mark opens nothing.
    if (index < 0 && Line != -1)
        index = m_host.OpenFileByExt(source);
    if (index >= 0) {
        sourceDocument = m_files->GetFile(index);
        if (auto *marks = Supports<IEditorDebugMarks>(sourceDocument))
            marks->SetExecutionLine(Line);
    }
    if (Line == -1)
        return;
    // Focus stays put if either marked document is in front, so a user stepping through the
    // listing is not thrown into the source. Otherwise the source is preferred.
    TeditorfileBase *active = m_files->GetActiveFile();
    if (active && (active == sourceDocument || active == listDocument))
        return;
    if (TeditorfileBase *front = sourceDocument ? sourceDocument : listDocument)
        front->Activate();
}

// An Address of 0 means the current PC. When no line is found the mark is removed, while ExecFile
// and ExecLine keep their last values.
void DebugController::ShowCurrentLine(std::uint32_t Address)
{
    if (!m_watchProxy)
        return;
    try {
        std::uint32_t fileIndex = 0;
        std::uint32_t line = 0;
        std::uint32_t listLine = 0;
        std::uint32_t address = Address ? Address : PC;
        std::uint8_t exact = 0;
        if (m_watchProxy->FindLine(kFindLineByAddress, &fileIndex, &line, &listLine, &address,
                                   &exact) == 1) {
            ExecFile = static_cast<int>(fileIndex);
            ExecLine = static_cast<int>(line);
            MarkExecutionLine(ExecFile, ExecLine, static_cast<int>(listLine));
        } else {
            MarkExecutionLine(0, -1, -1);
        }
    } catch (const RequestUnloadException &) {
        // This exception also derives from std::exception, so it needs its own handler ahead of
        // the general one. Swallowed there, it would be reported as an error and StartSession
        // would carry on with its next step during an unload.
        throw;
    } catch (const std::exception &) {
        ReportError("QVXWATCH_FIND_LINE Internal Error");
    }
}

} // namespace qvx
