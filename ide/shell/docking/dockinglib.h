// TDockingLib: the main window's docking manager. Tool windows dock on the three panels of the
// main window (left, bottom, right) or float, and their places are saved to and restored from
// INI sections. Here each form lives in a QDockWidget of its own on the main window's dock areas;
// the docking issue replaces this implementation behind the same operations.
//
// The operations take any widget, so that windows that are not (yet) TDockForms dock too; the
// virtual operations of a TDockForm are used when the widget is one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QObject>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace qvx {

class IniFile;

// The panels' tags.
enum class DockPanel { Left = 0, Bottom = 1, Right = 2 };

class TDockingLib {
public:
    explicit TDockingLib(QMainWindow &mainForm);
    ~TDockingLib();
    TDockingLib(const TDockingLib &) = delete;
    TDockingLib &operator=(const TDockingLib &) = delete;

    QMainWindow &MainForm() const { return m_main; }

    // Opens a panel (showing form when given) or collapses it; a panel with more than one
    // visible window is not collapsed.
    void ShowPanel(DockPanel panel, bool open, QWidget *form);
    // Brings a form into view wherever it is docked.
    void ShowDockForm(QWidget *form);
    // Whether the form is really visible: floating, its own visibility; docked, its dock's too.
    bool IsDockFormVisible(QWidget *form) const;
    // Closes (hides) a form wherever it is docked.
    void CloseDockForm(QWidget *form);
    // Docks a form on a panel, filling it, with the visibility given.
    void DockOnPanel(QWidget *form, DockPanel panel, bool visible);
    // The panel a form is docked on, or none (-1) when it floats or is not managed.
    int PanelOf(QWidget *form) const;

    void SaveFormLayout(IniFile &ini, QWidget *form, std::string_view section);
    // False when the section holds no layout for a docked form (the caller then places it).
    bool LoadFormLayout(IniFile &ini, QWidget *form, std::string_view section,
                        bool readVisibility);
    void SavePanels(IniFile &ini, std::string_view section);
    void LoadPanels(IniFile &ini, std::string_view section);

private:
    QDockWidget *dockOf(QWidget *form) const;
    QDockWidget &ensureDock(QWidget *form);
    void floatAt(QWidget *form, int left, int top, int width, int height, bool visible);

    QMainWindow &m_main;
    std::unordered_map<QWidget *, QDockWidget *> m_docks;
    // The context of the connections to the forms: they end with the manager, whose forms
    // may outlive it.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace qvx
