// TDockingLib: the main window's docking manager. Tool windows dock on the main window's left,
// bottom and right dock areas (the panels, tags 0, 1, 2), stack as pages of tab hosts, sit side
// by side in side-by-side hosts, or float; their places are saved to and restored from desktops
// sections. The panels' open or collapsed state and remembered sizes are ours; Qt's dock areas
// and separators show them.
//
// The operations take any widget, so that windows that are not TDockForms dock too; the virtual
// operations of a TDockForm are used when the widget is one.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "ide/docking/core/docklayout.h"

class QDockWidget;
class QMainWindow;
class QPoint;
class QWidget;

namespace qvx {

class IniFile;
class DockShell;
class EditorDockSite;
class FormShell;
class TConjoinDockHost;
class TTabDockHost;

class TDockForm;

// What a drag is over: a dock form, a tab host's page control, a side-by-side host, a panel or
// the editor area (with its right-hand dock site).
struct DockTarget {
    enum class Kind { None, Form, PageControl, ConjoinHost, Panel, EditorSite };
    Kind kind = Kind::None;
    QWidget *widget = nullptr; // the form, the tab host or the side-by-side host
    DockPanel panel = DockPanel::Left;
};

class TDockingLib {
public:
    explicit TDockingLib(QMainWindow &mainForm);
    ~TDockingLib();
    TDockingLib(const TDockingLib &) = delete;
    TDockingLib &operator=(const TDockingLib &) = delete;

    QMainWindow &MainForm() const { return m_main; }

    // Opens a panel (showing form when given) or collapses it; a panel with more than one
    // visible client is not collapsed.
    void ShowPanel(DockPanel panel, bool open, QWidget *form);
    // Brings a form into view wherever it is docked.
    void ShowDockForm(QWidget *form);
    // Whether the form is really visible where it is.
    bool IsDockFormVisible(QWidget *form) const;
    // Closes (hides) a form wherever it is docked; the hosts and panels around it follow.
    void CloseDockForm(QWidget *form);

    void SaveFormLayout(IniFile &ini, QWidget *form, std::string_view section);
    // False when the section holds no usable layout for a docked form (the caller then places it).
    bool LoadFormLayout(IniFile &ini, QWidget *form, std::string_view section,
                        bool readVisibility);
    void SavePanels(IniFile &ini, std::string_view section);
    void LoadPanels(IniFile &ini, std::string_view section);

    // Arrangements without a mouse.
    // A form on a panel, split from the panel's last client in that direction (None: the
    // area's own way of adding).
    void DockOnPanel(QWidget *form, DockPanel panel, bool visible,
                     DockOrientation orientation = DockOrientation::None);
    void FloatForm(QWidget *form, QRect bounds, bool visible);
    // A new host (number 0: the class's next number), floating and hidden until placed.
    TTabDockHost &CreateTabHost(int number = 0);
    TConjoinDockHost &CreateConjoinHost(int number = 0);
    void DockInTabHost(QWidget *form, TTabDockHost &host, bool visible);
    void DockInConjoinHost(QWidget *form, TConjoinDockHost &host, DockAlign align, bool visible);
    // A host on a panel or floating, and its own visibility.
    void DockHostOnPanel(DockShell &host, DockPanel panel,
                         DockOrientation orientation = DockOrientation::None);
    void FloatHost(DockShell &host, QRect bounds);
    void SetHostVisible(DockShell &host, bool visible);

    // Docking by dragging. The client is a form or a host (the window whose grabber or tab is
    // dragged); points are in screen coordinates.
    // The first site under the point that is not the client's own, in the order forms, tab
    // hosts, side-by-side hosts, panels, the editor area.
    DockTarget DockTargetAt(const QWidget *client, QPoint global) const;
    // The dock rectangle to show while over target, or none when the target refuses the client.
    std::optional<QRect> DockOver(const QWidget *client, const DockTarget &target, QPoint global) const;
    // Docks the client as dropped there; false (nothing changed) when the target refuses it.
    bool DockDrop(QWidget *client, const DockTarget &target, QPoint global);
    // The end of a drag: docked on the target under the point, else floating with its undocked
    // size at floatAt.
    void EndDrag(QWidget *client, QPoint global, QPoint floatAt);
    // The drop rules of each kind of site.
    void FormDockDrop(TDockForm &target, QWidget *client, DockAlign zone);
    std::optional<QRect> PanelDockOver(DockPanel panel, const QWidget *client) const;
    static bool PanelGetSiteInfo(const QWidget *client);
    void PanelDockDrop(DockPanel panel, QWidget *client);
    // Takes a form out of wherever it is docked, with the rules of the site it leaves (a custom
    // site such as the debugger's pages then takes it).
    void UnDockForm(QWidget *form);
    // The size a form floats with when it leaves a site.
    QSize UndockedSize(QWidget *form) const;
    // The main window's editor area, where floating editor windows dock.
    void SetEditorDockSite(EditorDockSite *site);

    TTabDockHost *FindTabHost(int number) const;
    TConjoinDockHost *FindConjoinHost(int number) const;
    // The panel a form (or its host) is docked on, or -1.
    int PanelOf(QWidget *form) const;

    // Panel state.
    bool PanelOpen(DockPanel panel) const { return state(panel).open; }
    // The panel's width (left, right) or height (bottom); 0 while collapsed.
    int PanelSize(DockPanel panel) const { return state(panel).open ? state(panel).size : 0; }
    int PanelRemembered(DockPanel panel) const { return state(panel).remembered; }
    int VisibleClientCount(DockPanel panel) const;
    // The panel's width (left, right) or height (bottom) now and when it opens again.
    void SetPanelSize(DockPanel panel, int size);
    // The bottom panel's height := the largest height of its visible clients, at least 1.
    void FitPanelHeight(DockPanel panel);
    // The same as a queued call (WM_SIZE_DOCK_PANEL).
    void PostFitPanelHeight(DockPanel panel);

    // The hosts' close requests (their FormClose).
    void TabHostFormClose(TTabDockHost &host);
    void ConjoinHostFormClose(TConjoinDockHost &host);
    // Floats a host's client at its current screen place and size.
    void FloatClient(QWidget *client);
    // The rules of a form that closes (TDockForm.DockClose of the base).
    void FormClosing(QWidget *form);

    // The form's own visibility: a page's tab, a child's explicit state, a window's visibility.
    static bool FormVisible(const QWidget *form);
    void SetFormVisible(QWidget *form, bool visible);

private:
    struct PanelState {
        bool open = false;
        int size = 0;
        int remembered = 0;
    };
    struct Site;

    PanelState &state(DockPanel panel) { return m_panels[static_cast<int>(panel)]; }
    const PanelState &state(DockPanel panel) const { return m_panels[static_cast<int>(panel)]; }
    Site siteOf(QWidget *form) const;
    std::optional<DockPanel> panelOfShell(const DockShell &shell) const;
    FormShell &ensureShell(QWidget *form);
    template <class Host>
    Host &createHost(int number);
    void takeIn(QWidget *form);
    void detach(QWidget *form);
    void retire(DockShell &shell);
    // Beside a shell on the panel (before it when asked), or after the panel's last client.
    void placeOnPanel(DockShell &shell, DockPanel panel, DockOrientation orientation,
                      DockShell *beside = nullptr, bool before = false);
    void dockOnPanel(QWidget *form, DockPanel panel, bool visible, DockOrientation orientation,
                     DockShell *beside, bool before);
    void dockHostOnPanel(DockShell &host, DockPanel panel, DockOrientation orientation, DockShell *beside,
                         bool before);
    void moveIntoTabHost(QWidget *client, TTabDockHost &host);
    void dropOn(QWidget *client, const DockTarget &target, QPoint global);
    QRect panelRect(DockPanel panel) const;
    QRect mainClientRect() const;
    void afterPanelDrop(DockPanel panel);
    void afterPanelUnDock(DockPanel panel);
    void sync(DockShell &shell);
    void syncPanel(DockPanel panel);
    void applyPanelSize(DockPanel panel);
    void applyPanelData(DockPanel panel, const std::vector<PanelDataEntry> &entries);
    void panelResized(DockShell &shell);
    void freeHost(DockShell &host);
    void postClose(DockShell &host);
    std::vector<DockShell *> shellsOn(DockPanel panel) const;
    QSize clientSize() const;

    QMainWindow &m_main;
    std::array<PanelState, kDockPanelCount> m_panels;
    // Each panel's clients in the order they were docked there.
    std::array<std::vector<DockShell *>, kDockPanelCount> m_order;
    std::unordered_map<QWidget *, FormShell *> m_shells;
    // Owns the event filter and the connections to the forms: they end with the manager,
    // whose forms may outlive it.
    std::unique_ptr<QObject> m_context;
    QPointer<EditorDockSite> m_editorSite;
    friend class DockEvents;
};

} // namespace qvx
