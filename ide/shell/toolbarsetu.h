// TFrmToolBar, the dialog "Toolbar Setup ": the registry of the main window's tool bars (those
// of its top and left tool-bar areas and of the ribbon's pages) with one visibility action each,
// the named tool-bar layouts kept in the desktops file, the "Shortcuts" section of that file,
// and the dialog's Toolbars and Keyboard tabs. One instance lives for the whole run; the main
// window reaches it through its ToolbarSeam (ToolbarSetupSeam below).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "ide/shell/shellseams.h"
#include "ui/core/actionlist.h"

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QObject;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolBar;

namespace qvx {

class ActionListBinding;
class Tfzdwmain;

// Reserved layout names.
inline constexpr std::string_view kLastLayout = "LAST";
inline constexpr std::string_view kDefaultLayout = "DEFAULT_TOOLBAR_SEC";
inline constexpr int kToolbarSetupHelp = 20401;

class TFrmToolBar final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmToolBar(Tfzdwmain &main);
    ~TFrmToolBar() override;

    // The main window's actions; wires its three toolbar actions.
    void Prepare();
    // The Standard toolbar filled, shown by its list and hidden; the tool bars registered with
    // the desktops file as layout file, and their visibility items put in the options menu.
    void ResetToolbars();

    void RegisterToolbars(const std::vector<QToolBar *> &topArea,
                          const std::vector<QToolBar *> &leftArea, const std::string &layoutFile);
    void FillToolbar(QToolBar &toolBar, std::string_view list);
    void ShowButtonsInList(QToolBar &toolBar, std::string_view list);
    void AddToolbarMenuItems(QMenu &menu);
    void LoadShortcutsAndCategories();

    void LoadNamedLayout(const std::string &file, const std::string &name);
    void SaveNamedLayout(const std::string &file, const std::string &name);
    void LoadDefaultLayout();
    void EraseToolbarLayout(const std::string &name, const std::string &file);
    // Runs the customizer on the tool bar and rebuilds it; true.
    bool CustomizeToolbar(QToolBar &toolBar);
    // The user toolbar and the ribbon page holding it take the "User Toolbar Name" field's name.
    void renameUserToolbar();

    void ParseShortcutList(TAction &action, std::string_view value);
    void LoadShortcuts(const std::string &file, const std::string &suffix);
    void SaveShortcuts(const std::string &file, const std::string &suffix);

    void ApplyToolbarChecks();
    void ApplyIconSize();
    void ApplyToolbarCommands();
    void ListToolbarCommands();

    // The registry.
    std::vector<QToolBar *> Toolbars() const;
    QToolBar *ToolbarNamed(std::string_view caption) const;
    TActionList &VisibilityActions() { return m_visibility; }
    const std::string &LayoutFile() const { return m_layoutFile; }
    // The menu a tool bar's context menu shows; its "toolbar" property names the tool bar.
    QMenu &OptionsMenu() const;
    QToolBar *OptionsMenuToolbar() const;
    // The tool bar the Customize Toolbar action works on: the options menu's, else the user
    // toolbar.
    QToolBar *CustomizeTarget() const;
    QToolBar *UserToolbar() const;

    // The dialog's controls (the tests drive them).
    QTabBar &Tabs() const { return *m_tabs; }
    QListWidget &ToolbarList() const { return *m_toolbarList; }
    QListWidget &CommandList() const { return *m_commandList; }
    QLabel &Description() const { return *m_description; }
    QPushButton &CustomizeButton() const { return *m_customize; }
    QListWidget &CategoryList() const { return *m_categories; }
    QListWidget &KeyCommandList() const { return *m_keyCommands; }
    QListWidget &CurrentKeys() const { return *m_currentKeys; }
    QKeySequenceEdit &HotKey() const { return *m_hotKey; }
    QPushButton &AssignButton() const { return *m_assign; }
    QPushButton &RemoveButton() const { return *m_remove; }
    QPushButton &ResetAllButton() const { return *m_resetAll; }
    QLineEdit &UserToolbarName() const { return *m_userName; }
    QPushButton &OkButton() const { return *m_ok; }
    QPushButton &DefaultsButton() const { return *m_defaults; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Registered {
        QPointer<QToolBar> toolBar;
        std::string caption;
        TAction *visibility = nullptr;
    };
    struct ListedKey {
        bool primary;
        TShortCut shortCut;
    };

    void buildDialog();
    QWidget *buildToolbarsTab();
    QWidget *buildKeyboardTab();
    void registerOne(QToolBar &toolBar);
    void followVisibility(const std::string &caption, TAction &visibility);
    void loadToolbarLayout(const std::string &layout, const std::string &file);
    void saveToolbarLayout(const std::string &layout, const std::string &file);
    void loadToolbarButtons(QToolBar &toolBar, const std::string &layout, const IniFile &ini);
    void refreshToolbarChecks();
    void toolbarSelected(int row);
    void categorySelected(int row);
    void keyCommandSelected(int row);
    void assignKey();
    // Asks whether another command that holds the key gives it up, and takes it away when the
    // user agrees; false when the user keeps it there.
    bool takeKeyFromHolder(const TAction &taker, TShortCut shortCut);
    void removeKey();
    void okClicked();
    TAction *selectedKeyAction() const;

    Tfzdwmain &m_main;
    ActionListBinding *m_actions = nullptr;
    TActionList m_visibility;
    ActionListBinding *m_visibilityBinding = nullptr; // a child of the dialog
    std::vector<Registered> m_toolbars;
    std::string m_layoutFile;
    bool m_largeIcons = false;
    int m_shownToolbar = -1;
    std::vector<TAction *> m_categoryActions;
    std::vector<ListedKey> m_listedKeys;

    QPointer<QMenu> m_optionsMenu; // the main window's
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_toolbarList = nullptr;
    QListWidget *m_commandList = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_customize = nullptr;
    QCheckBox *m_useLargeIcons = nullptr;
    QListWidget *m_categories = nullptr;
    QListWidget *m_keyCommands = nullptr;
    QListWidget *m_currentKeys = nullptr;
    QKeySequenceEdit *m_hotKey = nullptr;
    QPushButton *m_assign = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_resetAll = nullptr;
    QLineEdit *m_userName = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_defaults = nullptr;
};

// The main window's ToolbarSeam: forwards to the dialog once the program block made it.
class ToolbarSetupSeam final : public ToolbarSeam {
public:
    void Attach(TFrmToolBar &dialog) override { m_dialog = &dialog; }
    TFrmToolBar *Dialog() const { return m_dialog.data(); }

    void Prepare(TActionList &) override;
    void ResetToolbars() override;
    void LoadShortcutsAndCategories() override;
    void LoadNamedLayout(const std::string &file, const std::string &name) override;
    void SaveNamedLayout(const std::string &file, const std::string &name) override;
    void EraseToolbarLayout(const std::string &name, const std::string &file) override;
    void ApplyUserToolbarName() override;

private:
    QPointer<TFrmToolBar> m_dialog;
};

std::unique_ptr<ToolbarSeam> MakeToolbarSetupSeam();
// The program block's factory of the dialog: made for the main window and attached to its
// seam.
std::unique_ptr<QObject> CreateToolbarSetup(Tfzdwmain &main);

} // namespace qvx
