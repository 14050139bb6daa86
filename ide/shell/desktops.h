// TDesktops: the named desktops. A desktop keeps the toolbar layout, where the Output window,
// the debugger window and the debug windows are docked, the dock panels, and the tool-panel
// tabs; the names are listed in the settings file, the layouts kept in the desktops file. The
// main window reaches it through its DesktopsSeam at start-up, on closing and around
// debugging; the Desktops menu, the ribbon's desktop combo and the three Desktops actions are
// its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "ide/shell/core/desktoplist.h"
#include "ide/shell/shellseams.h"

class QAction;
class QMenu;
class QWidget;

namespace qvx {

class IniFile;

class TDesktops final : public DesktopsSeam {
public:
    TDesktops();
    ~TDesktops() override;

    void Attach(Tfzdwmain &main) override;
    void AddToolPanelTab(ToolPanelTab &tab) override;

    // The desktops' part of resetting: the Output window at the bottom, then on a first run the
    // two default desktops built and listed, otherwise the last-exit desktop loaded.
    void ResetDesktop(bool rebuildDefaults) override;
    void SaveDesktop(const std::string &name) override;
    // Nothing while the program ends or the main window is closing.
    void LoadDesktop(const std::string &name) override;
    // From the desktops file; always places the windows (true).
    bool LoadDockLayout(const std::string &key) override;
    void SaveDockLayout(IniFile &file, const std::string &key);
    bool LoadDockLayout(IniFile &file, const std::string &key);

    void AddDesktopName(const std::string &name);
    void RebuildDesktopMenu();

    // The actions and the combo.
    void DesktopSaveActExecute();
    void DesktopDeleteActExecute();
    void DesktopSetDebugActExecute();
    void DesktopComboChange(const std::string &text);
    // WM_LOAD_DESKTOP as a queued call: lParam 51 loads the last-exit desktop, anything else
    // resets the desktop (wParam not 0: building the default desktops).
    void PostLoadDesktop(int wParam, int lParam);

    // The classic Options menu's Desktops submenu and its last fixed item.
    QMenu *DesktopsMenu() const { return m_menu.data(); }

private:
    Tfzdwmain &main() const;
    void dockOutputAtBottom();
    void dockOutputInNewTabHost();
    void arrangeDefaultDebugging();
    void deleteDesktop(const std::string &name);
    std::vector<ToolPanelState> toolPanelStates() const;
    void loadToolPanels(const std::string &name);

    Tfzdwmain *m_main = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_anchor;
    std::vector<QPointer<QAction>> m_items; // the desktops' items after the anchor
    std::vector<ToolPanelTab *> m_toolPanelTabs;
};

std::unique_ptr<DesktopsSeam> MakeDesktops();

} // namespace qvx
