// The main window's calls on the parts of the shell that stand beside it: the recent lists and
// the File pop-up, desktops and dock layouts, the toolbar dialog and shortcuts, the navigator,
// the editor properties and window style, and the find history. Each is a small interface
// carrying every operation its callers use, so none casts it to the class behind it; its
// default does nothing, so a test can give the main window only the parts it looks at. The main
// window calls them at the steps of its start-up and shutdown where they belong.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QMenu;

namespace qvx {

class IniFile;
class TActionList;
class TFrmEditorProperties;
class TFrmQVXPopUp;
class TFrmToolBar;
class Tfzdwfif;
class Tfzdwmain;
class ToolPanelTab;
struct WindowStyle;

// The classic menus' recent lists and the File pop-up panel with its recent lists.
class RecentListsSeam {
public:
    virtual ~RecentListsSeam() = default;
    // The main window whose menus show the lists and whose handlers open their entries; before
    // CreateFilePopUp.
    virtual void Attach(Tfzdwmain &) {}
    // The File pop-up with its command buttons (action names; "" is a separator).
    virtual void CreateFilePopUp(TActionList &, const std::vector<std::string> &) {}
    // [reopen-prj-mru] into the project menus, [reopen-mru] into the pop-up and file menu.
    virtual void LoadRecentLists(IniFile &) {}
    // The pop-up's lists to [reopen-mru], the recent projects to [reopen-prj-mru].
    virtual void SaveRecentLists(IniFile &) {}
    virtual void AddRecentFile(const std::string &) {}
    virtual void AddRecentProject(const std::string &) {}
    // The File pop-up takes the colours of the window style.
    virtual void ApplyWindowStyle(const WindowStyle &) {}
    // The panel the File button shows; none until CreateFilePopUp made one.
    virtual TFrmQVXPopUp *FilePopUp() { return nullptr; }
};

// The File pop-up with its recent lists and the menus' recent lists (ide/shell/recentlists.cpp).
std::unique_ptr<RecentListsSeam> MakeFilePopUpRecentLists();

// Named desktops and dock layouts.
class DesktopsSeam {
public:
    virtual ~DesktopsSeam() = default;
    // The main window whose windows, actions, menu and combo the desktops use; at the end of
    // its FormCreate.
    virtual void Attach(Tfzdwmain &) {}
    // A tool-panel tab whose panels every desktop keeps (the tab outlives the desktops).
    virtual void AddToolPanelTab(ToolPanelTab &) {}
    // rebuildDefaults on the first run (no [zdwform] section).
    virtual void ResetDesktop(bool) {}
    // Places the windows from the desktops file under key; false when it placed nothing (the
    // main window then docks the Output window at the bottom and the debugger window right).
    virtual bool LoadDockLayout(const std::string &) { return false; }
    virtual void SaveDesktop(const std::string &) {}
    // Arranges the windows as the named desktop keeps them.
    virtual void LoadDesktop(const std::string &) {}
};

// The toolbar dialog and the shortcut section.
class ToolbarSeam {
public:
    virtual ~ToolbarSeam() = default;
    // The dialog gets the image lists, toolbar index 0 and the action list.
    virtual void Prepare(TActionList &) {}
    // The first steps of resetting the desktop: the Standard toolbar filled and hidden, the
    // tool bars registered (their start-up state saved as the default layout).
    virtual void ResetToolbars() {}
    virtual void LoadShortcutsAndCategories() {}
    // The named tool-bar layouts of a desktops file ("LAST" for an empty name).
    virtual void LoadNamedLayout(const std::string &, const std::string &) {}
    virtual void SaveNamedLayout(const std::string &, const std::string &) {}
    // (name, file): every section the layout's save writes.
    virtual void EraseToolbarLayout(const std::string &, const std::string &) {}
    // The user toolbar and its ribbon page take the name of the dialog's "User Toolbar Name"
    // field (a loaded layout sets the field).
    virtual void ApplyUserToolbarName() {}
    // The "Toolbars" dialog the program block made, which the other operations work on.
    virtual void Attach(TFrmToolBar &) {}
};

// The project navigator.
class NavigatorSeam {
public:
    virtual ~NavigatorSeam() = default;
    // The window that places the panels and whose project, actions and code-insight data the
    // navigator uses (FormCreate).
    virtual void Attach(Tfzdwmain &) {}
    // What a double-click opens: a file at a line (FormShow).
    virtual void SetOpenFileHandler(std::function<void(const std::string &, int)>) {}
    virtual void ClearTrees() {}
    virtual void SetCurrentProject(const std::string &, const std::string &) {}
    virtual void RefreshProjectTree(const std::string &) {}
    virtual void SaveProjectList() {}
    virtual void AddToProjectList(const std::string &) {}
    // The panels and the side tab take the colours of the window style.
    virtual void ApplyWindowStyle(const WindowStyle &) {}
    // Where the compile units are listed: the classic Compile menu's item or the ribbon's
    // Compile button's drop-down menu, as the menu scheme says.
    virtual void SetCompileUnitMenu(QMenu *) {}
    // Ticks the compile unit in the tree and the compile-unit menu.
    virtual void MarkCompileUnit() {}
    // Deletes the project's output files after asking.
    virtual void DeleteOutputFiles() {}
    // The file's place in the project's file list (code-insight scopes); -1 outside it.
    virtual int IndexOfProjectFile(const std::string &) const { return -1; }
};

// The navigator's side panel (ide/shell/zdwnavigator.cpp).
std::unique_ptr<NavigatorSeam> MakeProjectNavigator();

// The editor-properties form and the window style it decides.
class EditorPropertiesSeam {
public:
    virtual ~EditorPropertiesSeam() = default;
    // Loads the editor settings and applies them (and the colour style) to the main window.
    virtual void LoadSettings(IniFile &) {}
    virtual bool BackupOnSave() { return true; }
    // The option that re-indents a typed "}".
    virtual bool AutoPositionBrace() { return true; }
    // 0 the ribbon, 1 the classic menus; by default [EditOptions] "MenuStyle" of the settings
    // file as it is now.
    virtual int MenuStyle();
    // The main window's [LAST_STYLE] "TOOLBAR_STYLE" at start-up.
    virtual void SetToolbarStyle(int) {}
    // The editor gutter takes the colours of the window style.
    virtual void ApplyWindowStyle(const WindowStyle &) {}
    // The "Editor Properties" dialog the program block made; none before.
    virtual void Attach(TFrmEditorProperties &) {}
    virtual TFrmEditorProperties *Dialog() const { return nullptr; }
};

// The ribbon's search combo and the find-in-files form's key list. The default is the ribbon's
// (ide/shell/ribbonfind.h): it keeps the search combo's recent list.
class FindSeam {
public:
    virtual ~FindSeam() = default;
    virtual void LoadSearchMru(IniFile &) {}   // "SEARCH-MRU"
    virtual void SaveSearchMru(IniFile &) {}   // "SEARCH-MRU"
    virtual void SaveFindHistory(IniFile &) {} // [findhistory]
    // The application was minimised: the find dialog closes when it exists.
    virtual void CloseFindDialog() {}
    // The ribbon's search combo, refilled whenever the recent list changes.
    virtual void SetFindCombo(QComboBox *) {}
    // A searched text goes to the head of the recent list.
    virtual void RememberSearch(const std::string &) {}
    // The find dialog the program block made; none before.
    virtual void AttachFindDialog(Tfzdwfif &) {}
    virtual Tfzdwfif *FindDialog() const { return nullptr; }
};

std::unique_ptr<FindSeam> MakeRibbonFindSeam();

struct ShellSeams {
    std::unique_ptr<RecentListsSeam> RecentLists = std::make_unique<RecentListsSeam>();
    // Before the desktops, which keep its tool-panel tab: they go first.
    std::unique_ptr<NavigatorSeam> Navigator = std::make_unique<NavigatorSeam>();
    std::unique_ptr<DesktopsSeam> Desktops = std::make_unique<DesktopsSeam>();
    std::unique_ptr<ToolbarSeam> Toolbar = std::make_unique<ToolbarSeam>();
    std::unique_ptr<EditorPropertiesSeam> EditorProperties =
        std::make_unique<EditorPropertiesSeam>();
    std::unique_ptr<FindSeam> Find = MakeRibbonFindSeam();
};

} // namespace qvx
