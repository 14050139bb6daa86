// The Debug window and the debug windows as the controller drives them: the widgets implement
// these, the tests record them.
#pragma once

#include <functional>
#include <string>

#include "ide/debugger/core/debugstate.h"

namespace qvx {

class IniFile;
class TDebugDockForm;
class TDockForm;

// The session operations every debug window has.
class DebugViewOps {
public:
    virtual ~DebugViewOps() = default;
    // Redraws from the halted target.
    virtual void RefreshView() = 0;
    virtual bool EnableView() = 0;
    virtual bool DisableView() = 0;
    virtual bool LoadViewSettings(IniFile &ini) = 0;
    virtual bool SaveViewSettings(IniFile &ini) = 0;
    // The Configure window's reload and program buttons, and the Add/Delete and profile buttons
    // of the windows that have them.
    virtual void SetStateButtons(bool reloadButtons, bool editButtons) = 0;
};

// A single-shot-or-repeating timer the controller starts and stops; OnTimer is its handler.
class DebugTimer {
public:
    virtual ~DebugTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    std::function<void()> OnTimer;
};

class DebugWindowUi {
public:
    virtual ~DebugWindowUi() = default;

    // The Debug window for docking; none in tests without widgets.
    virtual TDockForm *Form() = 0;
    // The debug window of an index, as a form and as its session operations.
    virtual TDebugDockForm *DebugForm(int index) = 0;
    virtual DebugViewOps &View(int index) = 0;

    virtual void SetStatus(const std::string &text, PaneColour colour) = 0;
    virtual void SetRegisters(const std::string &pc, const std::string &w) = 0;
    // The tool bar shows Run, or Halt in its place.
    virtual void SetRunShown(bool runShown) = 0;

    virtual bool IsShown() const = 0;
    // Shows the Debug window through the docking manager.
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;
    // Saves the debug windows' visibility into the settings file and closes them.
    virtual void SaveVisibilityAndCloseWindows() = 0;
    virtual void SetHourglass(bool on) = 0;
    virtual DebugTimer &StopTimer() = 0;
};

} // namespace qvx
