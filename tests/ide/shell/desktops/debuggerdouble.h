// A stand-in for the debugger front end with its window and thirteen debug windows, each a
// dock form of its own class name. The arrangement operations do what the debugger window
// does: a debug window's layout in "<class name>-<key>", a window without one docked as a page
// of the debugger window's page control (tag 500), the visibility from
// "DebugVisibility-<key>". No session ever runs.
#pragma once

#include <array>
#include <string>

#include "ide/debugger/core/debuggerservices.h"
#include "ide/debugger/debugdockform.h"

class QTabWidget;
class QWidget;

namespace qvx {
class TDockingLib;
}

namespace qvx::test {

class DebuggerWindowDouble;

class DebugWindowDouble final : public TDebugDockForm {
public:
    DebugWindowDouble(TDockingLib &docking, QWidget *parent, const char *className,
                      DebuggerWindowDouble &debugger);
    // Docks as a page of the debugger window for host tag 500 only.
    bool RestoreCustomDock(int top, int left, int height, int width, int hostTag,
                           bool visible) override;
    bool ShowInHost() override;
    const std::string ClassName;

private:
    DebuggerWindowDouble &m_debugger;
};

// "fzdwdebug" with its page control; forms dropped on it become pages.
class DebuggerWindowDouble final : public TDockForm {
public:
    DebuggerWindowDouble(TDockingLib &docking, QWidget *parent);
    QTabWidget &Pages() const { return *m_pages; }
    void AddPage(QWidget *window, bool visible);
    bool AcceptsDefaultDock(QWidget *client) override;
    void DefaultDockDrop(QWidget *client) override;

private:
    QTabWidget *m_pages;
};

class DebuggerDouble final : public NoDebuggerServices {
public:
    DebuggerDouble(TDockingLib &docking, QWidget *parent);

    TDockForm *Window() override { return m_window; }
    TDebugDockForm *GetDebugWindow(int index) override;
    void DockAllWindows() override;
    void CloseAllWindows() override;
    void SaveWindowLayouts(IniFile &file, const std::string &key) override;
    void LoadWindowLayouts(IniFile &file, const std::string &key) override;
    void LoadWindowVisibility(IniFile &file, const std::string &key) override;

    DebuggerWindowDouble &DebugWindow() const { return *m_window; }
    DebugWindowDouble &At(int index) const
    {
        return *m_windows.at(static_cast<std::size_t>(index));
    }

private:
    TDockingLib &m_docking;
    DebuggerWindowDouble *m_window; // owned by its Qt parent, as the windows are
    std::array<DebugWindowDouble *, kDebugWindowCount> m_windows{};
};

} // namespace qvx::test
