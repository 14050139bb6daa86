// Tfzdwnavigate: the project navigator, the main window's side panel with three tool panels:
// "Files" (the project tree and its tool bar), "Projects" (the recent projects and their tool
// bar) and "Identifiers" (the code-insight data's functions, variables, types and defines).
// Each panel is a dock widget of its own, tabbed on the left with the tabs on the west side, so
// that it can float or be dragged elsewhere. The model is navigator/core; this class shows it
// and turns clicks into its commands.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "ide/shell/core/desktoplist.h"
#include "ide/shell/navigator/core/filetree.h"
#include "ide/shell/navigator/core/projectlist.h"
#include "ide/shell/navigator/navigatorhost.h"

class QAction;
class QColor;
class QActionGroup;
class QDockWidget;
class QFrame;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qvx {

class TesymFileData;

class Tfzdwnavigate final : public QObject {
    Q_OBJECT
public:
    enum class Panel { Files, Projects };
    using OpenFileHandler = std::function<void(const std::string &fileName, int line)>;
    using DescriptionAsker = std::function<DocumentDescription(const std::string &title)>;

    // The create step: the tool bars, the panels tabbed on the window's left side, and the
    // recent projects from the settings file.
    Tfzdwnavigate(QMainWindow &window, NavigatorHost &host);
    ~Tfzdwnavigate() override;

    void SetSymbolData(TesymFileData *data) { m_symbolData = data; }
    void SetCompileUnitMenu(QMenu *menu);
    void SetOpenFileHandler(OpenFileHandler handler) { m_openFile = std::move(handler); }
    void SetDescriptionAsker(DescriptionAsker asker) { m_askDescription = std::move(asker); }
    // An action of the window's that the tree's pop-up menu carries at its end.
    void AddTreeMenuAction(QAction *action);

    // Rebuilds the project tree and the identifiers; projectFile is the ".pjt" or base name.
    void RefreshProjectTree(const std::string &projectFile);
    void SetCurrentProject(const std::string &mainUnit, const std::string &baseName);
    void MarkCompileUnit();
    void ClearTrees();
    void AddToProjectList(const std::string &projectFile);
    void SaveProjectList();
    int IndexOfProjectFile(const std::string &fileName) const;
    void DeleteOutputFiles();
    void NavigatorCommand(int command, Panel panel);

    QDockWidget &FilesPanel() { return *m_filesPanel; }
    QDockWidget &ProjectsPanel() { return *m_projectsPanel; }
    QDockWidget &IdentifiersPanel() { return *m_identifiersPanel; }
    QTreeWidget &tree1() { return *m_tree; }
    QListWidget &projectlist() { return *m_projectList; }
    QTreeWidget &IdList() { return *m_idList; }
    QToolBar &FilesToolBar() { return *m_filesBar; }
    QToolBar &ProjectsToolBar() { return *m_projectsBar; }
    QMenu &TreeMenu() { return *m_treeMenu; }
    QMenu &ProjectMenu() { return *m_projectMenu; }
    // The balloon of the last "Properties"; hidden until then.
    QFrame &Balloon() { return *m_balloon; }
    QString BalloonText() const;

    const std::string &BaseName() const { return m_baseName; }
    const std::string &MainUnit() const { return m_mainUnit; }
    const std::vector<std::string> &ProjectFiles() const { return m_model.ProjectFiles; }
    const TProjectList &ProjectList() const { return m_projects; }

    // A view action: shows or hides a panel, bringing its tab to the front when shown.
    void ShowPanel(QDockWidget &panel, bool show);
    // Checked while the panel is visible or not yet placed.
    bool PanelChecked(QDockWidget &panel) const;
    // The Projects panel opened floating at its own size.
    void FloatProjectsPanel();
    // The panels as a desktop keeps them, by title, and put back from what one kept. A panel
    // the states do not name stays as it is.
    std::vector<ToolPanelState> PanelStates() const;
    void ApplyPanelStates(const std::vector<ToolPanelState> &states);
    void ApplyColors(const QColor &background, const QColor &text);

    // The data object of a tree item; none for the identifier tree's and for no item.
    static const TfileObj *ObjectOf(const QTreeWidgetItem *item);
    // The Files panel's tool bar button and pop-up item of a command.
    QAction *FilesButton(int command) const;
    QAction *TreeMenuItem(int command) const;

private:
    std::vector<QDockWidget *> tabOrder() const;
    void resizeDocked(QDockWidget &panel, int width);
    void buildFilesPanel();
    void buildProjectsPanel();
    void buildIdentifiersPanel();
    QDockWidget *makePanel(const char *name, const char *title, QWidget *content);
    void fillProjectList();
    void rebuildIdentifiers(const std::string &baseName);
    void addNodes(QTreeWidgetItem *parent, const NavNode &node);
    void updateCommands();
    void filesCommand(int command);
    void projectsCommand(int command);
    void openNode(const TfileObj &node);
    void addUnit();
    void addDocumentation();
    void showProperties(const std::string &text);
    void treeDoubleClicked();
    void identifierDoubleClicked();
    std::optional<std::uint8_t> selectedKind() const;
    std::string absolute(const std::string &fileName) const;
    std::string projectFolder() const;
    QTreeWidgetItem *group(std::uint8_t kind) const;
    void rememberClick();

    QMainWindow &m_window;
    NavigatorHost &m_host;
    TesymFileData *m_symbolData = nullptr;
    QPointer<QMenu> m_unitMenu;
    QPointer<QActionGroup> m_unitGroup;
    OpenFileHandler m_openFile;
    DescriptionAsker m_askDescription;

    QDockWidget *m_filesPanel = nullptr;
    QDockWidget *m_projectsPanel = nullptr;
    QDockWidget *m_identifiersPanel = nullptr;
    QTreeWidget *m_tree = nullptr;
    QListWidget *m_projectList = nullptr;
    QTreeWidget *m_idList = nullptr;
    QToolBar *m_filesBar = nullptr;
    QToolBar *m_projectsBar = nullptr;
    QMenu *m_treeMenu = nullptr;
    QMenu *m_projectMenu = nullptr;
    QFrame *m_balloon = nullptr;
    QLabel *m_balloonText = nullptr;
    QPoint m_lastClick;

    std::string m_mainUnit;
    std::string m_baseName;
    ProjectTree m_model;
    TProjectList m_projects;
    bool m_placed = false; // the panels were put in the window
};

} // namespace qvx
