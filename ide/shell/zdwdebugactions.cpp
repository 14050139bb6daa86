// The main window's Debug actions: the check that the program was made for debugging (with the
// offered recompile), starting and stopping a session with the debugging desktop, breakpoints
// from the editor, and the run-control and debug-window actions, which the debugger front end
// carries out and enables.
#include "ide/shell/zdwmain.h"

#include <QApplication>

#include "common/exportframe.h"
#include "common/symfile.h"
#include "common/zdwhelp.h"
#include "common/zdwinc.h"
#include "ide/debugger/debugdockform.h"
#include "ide/shell/core/ribbonlayout.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/reportedaction.h"
#include "ui/dialogs.h"
#include "ui/messagequery.h"
#include "ui/ribbonbar.h"

namespace qvx {

namespace {

// enableDebugger saves the user's layout under this name before it loads the debugging desktop,
// and disableDebugger loads it back, so both must use the same name.
constexpr const char *kWorkingDesktop = "ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF";

// The debug-window actions and the window each shows.
struct DebugWindowAction {
    // The window number is what GetDebugWindow takes.
    ActionName action;
    int window;
};
// "Show All" runs them in this order.
constexpr DebugWindowAction kDebugWindowActions[] = {
    {"ActionDebugBreaks", kDebugBreaks},
    {"ActionDebugStack", kDebugStack},
    {"ActionDebugWatches", kDebugWatches},
    {"ActionDebugRAM", kDebugRam},
    {"ActionDebugROM", kDebugRom},
    {"ActionDebugDataEE", kDebugDataEE},
    {"ActionDebugPeripherals", kDebugPeripherals},
    {"ActionDebugTasks", kDebugTasks},
    {"ActionDebugEval", kDebugEval},
    {"ActionDebugMonitor", kDebugMonitor},
    {"ActionDebugLog", kDebugLog},
    {"ActionDebugConfigure", kDebugConfigure},
};

constexpr std::uint8_t kYesNo = kQueryNo | kQueryYes;
constexpr std::uint8_t kAnswerYes = 3;

// Only an explicit Yes counts; whatever else the query returns is taken as a refusal.
bool askYes(std::string_view question)
{
    return ShowMessageQuery(question, "Zdw", kYesNo) == kAnswerYes;
}

} // namespace

// Tells whether the compiled program suits the debugger, judging by the project's symbol file and
// offering to recompile where something is missing. enableDebugger passes false, so an uncompiled
// project is turned down there without a message.
bool Tfzdwmain::CheckDebugFormat(bool showNotCompiled)
{
    const auto symbols = readSymbolFile(ProjectBaseName() + ".sym");
    if (!symbols) {
        if (showNotCompiled)
            dialogs().error("Project must be compiled first.");
        return false;
    }
    // Without recorded compiler settings there is nothing to judge the program by, so it passes.
    if (!symbols->hasCompilerSettings)
        return true;
    // The two flags are independent. Yes to the format and No to ICD gives recompile true and
    // result false: the project is compiled, yet the check still fails.
    bool result = true;
    bool recompile = false;
    if (!symbols->debugInfo) {
        if (askYes("The debugger only supports the Expanded COD format or COFF. To "
                   "automatically set the COFF format and recompile click YES, otherwise you "
                   "have to select it from Options/File Formats.")) {
            FileFormats().debug = DebugFormat::Coff;
            recompile = true;
        } else {
            result = false;
        }
    }
    if (!symbols->icdProvisions) {
        if (askYes("Your code does not have ICD mode enable. To recompile with this mode click "
                   "YES, otherwise you have to add \"#device icd=true\" to your code.")) {
            // Raised for the one compile below and lowered right after it, whereas the COFF choice
            // above stays in the file format options.
            m_debuggerProvisions = true;
            recompile = true;
        } else {
            result = false;
        }
    }
    if (!recompile)
        return result;
    // A refused question stands even when the compile succeeds: the program would still lack
    // what the debugger needs.
    m_actions.Get("ActionCompile").Execute();
    m_debuggerProvisions = false;
    return result && !m_compileDriver->Errors();
}

// Runs after createActions has given Enable and Disable their update handlers, so only OnExecute
// is set for these two; wireAction would replace the update handler with an empty one.
void Tfzdwmain::wireDebugActions()
{
    // Their update handlers are the debugger front end's.
    m_actions.Get("ActionDbgEnable").OnExecute = [this](TAction &) {
        reportingFailure("Enable Debugger", [this] { enableDebugger(); });
    };
    m_actions.Get("ActionDbgDisable").OnExecute = [this](TAction &) {
        reportingFailure("Disable", [this] { disableDebugger(); });
    };

    // The front end enables these with the session's state.
    const auto frontEnd = [this](ActionName name, std::function<void()> body) {
        // wireAction also clears the default update handler, which would disable the action at
        // each update and undo the state the front end sets. It enables the action too, hence the
        // switch back to disabled until a session says otherwise.
        TAction &action = wireAction(name, reported(name.c_str(), std::move(body)));
        action.SetEnabled(false);
        return &action;
    };
    frontEnd("ActionDbgReset", [this] { m_debugger->ResetDebugger(); });
    frontEnd("ActionDbgStep", [this] { m_debugger->SingleStep(); });
    frontEnd("ActionDbgStepOver", [this] { m_debugger->StepOver(); });
    frontEnd("ActionDbgRunTo", [this] { m_debugger->RunToCursor(); });
    frontEnd("ActionDbgSnapshot", [this] { m_debugger->Snapshot(); });
    // Run and Halt are shown only while enabled, so the pair can share one place; both start
    // hidden because both start disabled.
    for (TAction *action : {frontEnd("ActionDbgRun", [this] { m_debugger->Run(); }),
                            frontEnd("ActionDbgHalt", [this] { m_debugger->Halt(); })}) {
        action->OnUpdate = [](TAction &self) { self.SetVisible(self.Enabled()); };
        action->SetVisible(false);
    }
    for (const DebugWindowAction &entry : kDebugWindowActions) {
        const int index = entry.window;
        frontEnd(entry.action, [this, index] {
            if (TDebugDockForm *window = m_debugger->GetDebugWindow(index))
                m_docking->ShowDockForm(window);
        });
    }
    frontEnd("ActionDebugShowAll", [this] {
        for (const DebugWindowAction &entry : kDebugWindowActions)
            m_actions.Get(entry.action).Execute();
    });
    frontEnd("ActionDebugHideAll", [this] { m_debugger->CloseAllWindows(); });
    frontEnd("ActionDebugResetWindows", [this] { m_debugger->DockAllWindows(); });

    // The contents and then the topic were one help window; as pages they would be two, and a
    // missing help set would say so twice. The topic page leads to the contents.
    wireAction("ActionDbgHelp", reported("Debugger Help", [] { ShowHelpTopic("Debugger_Overview", true); }));
    // Brings the Debug page forward when the ribbon is in use, then starts the debugger through
    // the Enable action. Its update runs first so that the enabled state tested is current.
    wireAction(
        "ICD", reported("ZDW", [this] {
            if (!m_classicMenu) {
                const auto pages = RibbonPages();
                for (std::size_t page = 0; page < pages.size(); ++page) {
                    if (pages[page].Caption == kDebugPage)
                        m_ribbon->setCurrentPage(static_cast<int>(page));
                }
            }
            TAction &enable = m_actions.Get("ActionDbgEnable");
            enable.Update();
            if (enable.Enabled())
                enable.Execute();
        }),
        [this](TAction &action) { action.SetEnabled(SelectedCompilerIndex() != 4); });

    // Being active is enough to enable these actions, but the handlers also need a halted session
    // and otherwise return without effect.
    const auto breakpointEnabled = [this](TAction &action) {
        action.SetEnabled(m_debugger->IsActive() &&
                          Supports<IEditorDebugMarks>(ActiveEditorFile()) != nullptr);
    };
    wireAction("AddBreakAct", reported("Add Breakpoint", [this] { addBreakpoint(); }),
               breakpointEnabled);
    wireAction("RemoveBreakPointAct",
               reported("Remove Breakpoint", [this] { removeBreakpoint(); }), breakpointEnabled);
}

// The working desktop has to be saved before the debugging one replaces it, and pending events are
// processed so the new layout settles before the session starts. If the session is already active,
// only the action state and the line highlighting are refreshed.
void Tfzdwmain::enableDebugger()
{
    TAction &enable = m_actions.Get("ActionDbgEnable");
    TAction &disable = m_actions.Get("ActionDbgDisable");
    if (!m_debugger->IsActive()) {
        if (CheckDebugFormat(false)) {
            if (TDockForm *window = m_debugger->Window())
                m_docking->ShowDockForm(window);
            if (debugDesktopListed()) {
                m_parts.Seams.Desktops->SaveDesktop(kWorkingDesktop);
                m_parts.Seams.Desktops->LoadDesktop(DebugDesktop);
                QCoreApplication::processEvents();
            }
            m_debugger->EnableDebugger();
            // The Debugger button and the classic menu offer Disable now.
            enable.SetVisible(false);
            disable.SetVisible(true);
        } else {
            enable.SetVisible(true);
        }
    }
    enable.Update();
    setActiveLine(false);
}

void Tfzdwmain::disableDebugger()
{
    // This test must come before StopDebugger, which ends the session it asks about. Without an
    // active session the working desktop may be an old one, so it is not loaded.
    if (debugDesktopListed() && m_debugger->IsActive())
        m_parts.Seams.Desktops->LoadDesktop(kWorkingDesktop);
    m_debugger->StopDebugger(true, {});
    m_debugger->ClearBreakList();
    clearAllBreakpointMarks();
    TAction &enable = m_actions.Get("ActionDbgEnable");
    enable.SetVisible(true);
    enable.SetEnabled(true);
    m_actions.Get("ActionDbgDisable").SetVisible(false);
    setActiveLine(true);
}

// Example: with Option and Indicator set during a session, AtCursor becomes false and Show true;
// once the session has ended, AtCursor is true again. Both are worked out before Indicator is
// cleared, so they reflect its value on entry.
void Tfzdwmain::setActiveLine(bool switchIndicatorOff)
{
    const bool active = m_debugger->IsActive();
    ActiveLine.AtCursor = ActiveLine.Option && !(active && ActiveLine.Indicator);
    ActiveLine.Show = ActiveLine.Option || ActiveLine.Indicator;
    if (switchIndicatorOff)
        ActiveLine.Indicator = false;
    if (ApplyActiveLine)
        ApplyActiveLine(ActiveLine);
}

void Tfzdwmain::addBreakpoint()
{
    if (!m_debugger->IsHalted())
        return;
    std::string fileName;
    int line = 0;
    GetCurrentFileLine(fileName, line);
    m_debugger->AddBreakAtLine(fileName, line);
}

void Tfzdwmain::removeBreakpoint()
{
    if (!m_debugger->IsHalted())
        return;
    std::string fileName;
    int line = 0;
    GetCurrentFileLine(fileName, line);
    // A negative index means no breakpoint on that line, and nothing is deleted.
    if (const int index = m_debugger->FindBreakAtLine(fileName, line); index >= 0)
        m_debugger->DeleteBreak(index, false);
}

void Tfzdwmain::EditorGutterDoubleClick(int line)
{
    guardedSlot("gutter double-click", [this, line] {
        if (!m_debugger->IsHalted())
            return;
        TAction &add = m_actions.Get("AddBreakAct");
        TAction &remove = m_actions.Get("RemoveBreakPointAct");
        // Both states are refreshed first because the choice below relies on Enabled, which may
        // date from before the session halted.
        add.Update();
        remove.Update();
        TeditorfileBase *document = ActiveEditorFile();
        IEditorCaret *caret = Supports<IEditorCaret>(document);
        if (!document || !caret)
            return;
        const bool marked = m_debugger->FindBreakAtLine(document->FullName, line + 1) >= 0;
        TAction &chosen = marked ? remove : add;
        if (!chosen.Enabled())
            return;
        // The chosen action takes its file and line from the current position, so the caret has to
        // move before it executes.
        caret->GotoLine(line + 1);
        chosen.Execute();
    });
}

} // namespace qvx
