// The controller's world without widgets: a recording main window (its actions by the names
// the main window uses), a recording Debug window with thirteen recording debug windows and a
// stop timer the test ticks, recording documents, and a scripted answerer of the debugger's
// dialogs.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/debugger/core/debugdialogs.h"
#include "ide/debugger/core/debuggerhost.h"
#include "ide/debugger/core/debugwindowui.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "platform/inifile.h"
#include "ui/core/actionlist.h"

namespace qvx::test {

// ProjectBaseName() joins directory and name without a separator, so projectDir must end with one.
class RecordingHost final : public DebuggerHost {
public:
    RecordingHost();
    std::string ProjectDir() const override { return projectDir; }
    std::string ProjectName() const override { return projectName; }
    std::string ProjectBaseName() const override { return projectDir + projectName; }
    bool GetCurrentFileLine(std::string &fileName, int &line) override;
    int FindOpenFile(const std::string &fileName) override { return files.IndexOfFile(fileName); }
    int OpenFileByExt(const std::string &fileName) override;
    TActionList &Actions() override { return actions; }
    // A test that reaches docking by mistake ends with an exception, as there is no object to
    // return a reference to.
    TDockingLib &DockingManager() override { throw std::logic_error("no docking here"); }
    void RequestClose() override { ++closeRequests; }

    TAction &action(std::string_view name) { return actions.Get(name); }

    std::string projectDir;
    std::string projectName = "proj";
    TActionList actions;
    TeditorFileList files;
    // The documents OpenFileByExt may open, by full name.
    std::map<std::string, TeditorfileBase *> openable;
    // Holds each requested name in order, including those that could not be opened, so an empty
    // list proves that no opening was tried.
    std::vector<std::string> opened;
    // Runs inside each OpenFileByExt, as the main window's opening of a list file does.
    std::function<void()> onOpen;
    // While this is empty, GetCurrentFileLine() returns false and leaves its output arguments
    // untouched.
    std::string caretFile;
    int caretLine = 0;
    int closeRequests = 0;
};

// A document with execution marks and a caret; Activate makes it the active one.
class RecordingDocument final : public TeditorfileBase,
                                public IEditorDebugMarks,
                                public IEditorCaret {
public:
    // Stores a reference to the list, which must outlive the document, but does not add the
    // document to it. A test adds it by hand, or OpenFileByExt does so on request.
    RecordingDocument(TeditorFileList &files, const std::string &name);
    void SetBreakpointMark(int) override {}
    // Values are recorded as they arrive, so the -1 that removes a mark shows up in the list like
    // a line number.
    void SetExecutionLine(int line) override { executionLines.push_back(line); }
    void ClearBreakpointMarks() override {}
    void GotoLine(int line) override { gotoLines.push_back(line); }
    void SetCaretPos(int, int) override {}
    int GetCaretCol() override { return 0; }
    int GetCaretLine() override { return 0; }
    int GetCaretTextCol() override { return 0; }
    std::string GetFileNameAtCaret() override { return {}; }
    void CaretMoved() override {}
    // Changes just the current entry of the list; it does not check that the document is in the
    // list.
    void Activate() override { m_files.Current = this; }

    std::vector<int> executionLines;
    std::vector<int> gotoLines;

private:
    TeditorFileList &m_files;
};

// Counts calls and reports success for each operation, so a test can tell that a window was
// reached and how often.
class RecordingView final : public DebugViewOps {
public:
    void RefreshView() override { ++refreshed; }
    // The comma operator counts first and then yields true as the result.
    bool EnableView() override { return ++enabled, true; }
    bool DisableView() override { return ++disabled, true; }
    bool LoadViewSettings(IniFile &) override { return ++loaded, true; }
    bool SaveViewSettings(IniFile &ini) override
    {
        ++saved;
        // Writes the running count under the view's own name: the first save of View0 gives
        // View0=1 in [Saved], the second View0=2. A test can so read from the file both that a
        // save happened and how many there were.
        ini.WriteString("Saved", name, std::to_string(saved));
        return true;
    }
    void SetStateButtons(bool reload, bool edit) override
    {
        reloadButtons = reload;
        editButtons = edit;
    }

    std::string name;
    int refreshed = 0, enabled = 0, disabled = 0, loaded = 0, saved = 0;
    bool reloadButtons = false, editButtons = false;
};

// Passes no real time: a started timer fires when the test calls tick(), which makes the steps of
// a stop repeatable.
class ManualTimer final : public DebugTimer {
public:
    void Start(int milliseconds) override
    {
        active = true;
        interval = milliseconds;
        ++starts;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    // One tick when running; false when the timer was off.
    bool tick()
    {
        // The false result lets a test loop on tick() until the controller has stopped the timer.
        if (!active)
            return false;
        // Counted before the handler runs, so the handler already sees its own tick in the total,
        // and the tick counts even when the handler stops the timer.
        ++ticks;
        OnTimer();
        return true;
    }

    bool active = false;
    int interval = 0;
    int starts = 0;
    int ticks = 0;
};

// Keeps the last value of each display call and counts the window operations, so tests can compare
// state as well as the number of calls.
class RecordingUi final : public DebugWindowUi {
public:
    RecordingUi();
    // There are no widgets behind this window, so the form accessors give null.
    TDockForm *Form() override { return nullptr; }
    TDebugDockForm *DebugForm(int) override { return nullptr; }
    // Valid indexes are 0 to 12. A negative index turns into a huge unsigned value in the cast, so
    // at() throws for it just as it does for 13.
    DebugViewOps &View(int index) override { return views.at(static_cast<std::size_t>(index)); }
    void SetStatus(const std::string &text, PaneColour colour) override
    {
        status = text;
        statusColour = colour;
    }
    void SetRegisters(const std::string &pcText, const std::string &wText) override
    {
        pc = pcText;
        w = wText;
    }
    void SetRunShown(bool shown) override { runShown = shown; }
    bool IsShown() const override { return shown; }
    void ShowWindow() override
    {
        shown = true;
        ++shows;
    }
    void CloseWindow() override
    {
        shown = false;
        ++closes;
    }
    void SaveVisibilityAndCloseWindows() override { ++windowsHidden; }
    void SetHourglass(bool on) override { hourglass = on; }
    DebugTimer &StopTimer() override { return timer; }

    std::array<RecordingView, 13> views;
    ManualTimer timer;
    // The starting text differs from an empty pane, so a test can tell a pane that was cleared
    // from one that was never set.
    std::string status = "untouched", pc = "untouched", w = "untouched";
    PaneColour statusColour = PaneColour::Unchanged;
    bool runShown = true;
    bool shown = false;
    bool hourglass = false;
    int shows = 0, closes = 0, windowsHidden = 0;
};

// Error boxes and the error dialog, recorded; a hook may act while the dialog is open.
class ScriptedDebugDialogs final : public DebugDialogs {
public:
    void ErrorBox(std::string_view text) override { errorBoxes.emplace_back(text); }
    // Joins caption and text into one string, for example "Error: broken". The diagnostic and then
    // the hook run before the call returns, as they would while a modal dialog is open.
    void SpecialMessage(std::string_view caption, std::string_view text,
                        const std::function<void()> &runDiagnostic) override
    {
        messages.push_back(std::string(caption) + ": " + std::string(text));
        // With pressDiagnostic set, the caller must pass a callable function, since calling an
        // empty std::function throws.
        if (pressDiagnostic)
            runDiagnostic();
        if (onMessage)
            onMessage();
    }

    std::vector<std::string> errorBoxes;
    std::vector<std::string> messages;
    bool pressDiagnostic = false;
    std::function<void()> onMessage;
};

} // namespace qvx::test
