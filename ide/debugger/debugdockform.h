// TDebugDockForm: the base of the thirteen debug windows, a dock form that the debugger window
// docks as a page of its page control (tag 500). Besides the dock form it carries the session's
// view operations, which the debugger front end calls, and refreshes itself when shown while the
// target is halted.
#pragma once

#include <QEvent>

#include "ide/debugger/core/debugwindowui.h"
#include "ide/docking/dockform.h"

namespace qvx {

class TDebugDockForm : public TDockForm, public DebugViewOps {
public:
    // A plain form, not dockable.
    explicit TDebugDockForm(QWidget *parent = nullptr);
    // A dockable form that refreshes when shown (or when its page becomes the active one).
    TDebugDockForm(TDockingLib &dockingLib, QWidget *parent);

    // The posted refresh event.
    static QEvent::Type DebugRefreshEvent();

    // Base behaviour: no drawing, the window and all its controls enabled or disabled, and
    // nothing to load or save.
    void RefreshView() override {}
    bool EnableView() override;
    bool DisableView() override;
    bool LoadViewSettings(IniFile &) override { return true; }
    bool SaveViewSettings(IniFile &) override { return true; }
    void SetStateButtons(bool, bool) override {}

    // On the Debug window's pages: the Debug window, the window and its page are shown (and the
    // dock panel holding the Debug window opened).
    bool ShowInHost() override;
    // Host tag 500: a page of the Debug window; any other tag is refused.
    bool RestoreCustomDock(int top, int left, int height, int width, int hostTag,
                           bool visible) override;
    // Every child control, nested ones too, then the window itself.
    void SetChildrenEnabled(bool enabled);
    // Posts the refresh when the target is halted.
    void DockShowRefresh();

protected:
    bool event(QEvent *event) override;

private:
    void refreshFromEvent();
};

// A window on the Debug window's pages counts as shown when the Debug window and the window are
// both visible; any other where the docking manager sees it.
bool IsDebugWindowShown(TDebugDockForm *window);

} // namespace qvx
