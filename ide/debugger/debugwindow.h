// DebugWindow: the "Debug" tool window ("fzdwdebug") with its run-control tool bar, three status
// panes and the page control (tag 500) on which the debug windows dock as pages. It owns the
// debugger controller and the thirteen debug windows, and is the front end the main window uses.
#pragma once

#include <array>
#include <memory>

#include <QTimer>

#include "ide/debugger/core/debugcontroller.h"
#include "ide/debugger/core/debugdialogs.h"
#include "ide/debugger/core/debugwindowui.h"
#include "ide/docking/dockform.h"

class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;

namespace qvx {

// The tag of the Debug window's page host, into which the debug windows dock as pages.
constexpr int kDebugPageTag = 500;

class DebuggerHost;
class TDebugDockForm;

// The stop timer as a QTimer.
class QtDebugTimer final : public DebugTimer {
public:
    QtDebugTimer();
    void Start(int milliseconds) override { m_timer.start(milliseconds); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The error dialog and the "Error" box on the screen; the default button without one.
class QtDebugDialogs final : public DebugDialogs {
public:
    void ErrorBox(std::string_view text) override;
    void SpecialMessage(std::string_view caption, std::string_view text,
                        const std::function<void()> &runDiagnostic) override;
};

class DebugWindow;

// Made before the controller, which takes the window at its construction.
struct DebugWindowUiHolder {
    DebugWindow *m_debugWindow;
};

class DebugWindow final : public TDockForm, public DebugWindowUi {
public:
    DebugWindow(TDockingLib &docking, QWidget *parent, DebuggerHost &host);
    ~DebugWindow() override;

    // The single Debug window of the program, none before it is made.
    static DebugWindow *Instance();

    // The controller that drives the window; none before it attaches and after it goes.
    DebugController *Controller() const { return m_controller; }
    void AttachController(DebugController *controller) { m_controller = controller; }
    QTabWidget &Pages() const { return *m_pages; }
    QLabel &StatusPane(int index) const { return *m_panes.at(static_cast<std::size_t>(index)); }
    QMenu &PopupMenu() const { return *m_popup; }
    QToolBar &ToolBar() const { return *m_toolBar; }
    bool RunShown() const { return m_runShown; }
    // A debug window as a page (kept when it is one already).
    void AddPage(QWidget *window, bool visible);

    // DebugWindowUi
    TDockForm *Form() override { return this; }
    TDebugDockForm *DebugForm(int index) override;
    DebugViewOps &View(int index) override;
    void SetStatus(const std::string &text, PaneColour colour) override;
    void SetRegisters(const std::string &pc, const std::string &w) override;
    void SetRunShown(bool runShown) override { m_runShown = runShown; }
    bool IsShown() const override { return isVisible(); }
    void ShowWindow() override;
    void CloseWindow() override;
    void SaveVisibilityAndCloseWindows() override;
    void SetHourglass(bool on) override;
    DebugTimer &StopTimer() override { return m_stopTimer; }

    // TDockForm: debug windows dropped on the Debug window become pages.
    bool AcceptsDefaultDock(QWidget *client) override;
    void DefaultDockDrop(QWidget *client) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void bindActions();

    DebuggerHost &m_host;
    QtDebugTimer m_stopTimer;
    QtDebugDialogs m_dialogs;
    QTabWidget *m_pages;
    QToolBar *m_toolBar;
    QMenu *m_popup;
    std::array<QLabel *, 3> m_panes{};
    std::array<TDebugDockForm *, kDebugWindowCount> m_windows{};
    DebugController *m_controller = nullptr;
    bool m_runShown = true;
    bool m_hourglass = false;
    bool m_actionsBound = false;
};

// The debugger front end the main window is built with: the controller over a Debug window that
// its Qt parent owns.
class DebugFrontEnd final : private DebugWindowUiHolder, public DebugController {
public:
    DebugFrontEnd(TDockingLib &docking, QWidget *parent, DebuggerHost &host,
                  DebugSessionParts parts);
    ~DebugFrontEnd() override;
    DebugWindow &DebugWindowForm() const { return *m_debugWindow; }
};

} // namespace qvx
