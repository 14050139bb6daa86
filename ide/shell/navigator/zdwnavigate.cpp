/*
 * Runs three dockable panels of the main window: the tree of the open project, a list of known
 * projects and a tree of identifiers taken from the symbol data. RefreshProjectTree rebuilds the
 * first and the last and sets the model, base name and main unit that most commands rely on. Tool
 * bars and menus send command numbers to NavigatorCommand, which splits them by panel; builds and
 * openings go on to the host or to callbacks. Tree items hold copies of their data, so edits made
 * on the tree alone do not reach the model.
 */
#include "ide/shell/navigator/zdwnavigate.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <set>
#include <span>

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QStyle>
#include <QTabBar>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/symfile.h"
#include "common/utility.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/esym/esymfiledata.h"
#include "ide/shell/navigator/core/projectunits.h"
#include "ide/shell/navigator/core/properties.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kFilter = "Project Files|*.pjt|Source Files|*.c;*.h|All Files|*.*";
// The two item types let code check what an item is before a static_cast, so they must stay
// different from each other and from the plain items used for the identifier groups.
constexpr int kFileItemType = QTreeWidgetItem::UserType + 1;
constexpr int kIdentifierItemType = QTreeWidgetItem::UserType + 2;
// These are one-based places in kFilter: 1 is the project entry, 2 the sources, 3 all files.
// Reordering the filter string means changing them too.
constexpr int kFilterProjects = 1;
constexpr int kFilterSources = 2;
constexpr int kFilterAll = 3;

// A node of the project tree with the data object it owns.
class FileItem final : public QTreeWidgetItem {
public:
    // The data is copied out of the node, so the item stays valid when m_model is replaced by the
    // next refresh.
    explicit FileItem(const NavNode &node) : QTreeWidgetItem(kFileItemType), Object(node.Data)
    {
        setText(0, qtText(node.Text));
    }
    TfileObj Object;
};

// An identifier with its source position; a copy, so that a reload of the code-insight data
// leaves nothing dangling.
class IdentifierItem final : public QTreeWidgetItem {
public:
    explicit IdentifierItem(const TlineData &entry) : QTreeWidgetItem(kIdentifierItemType)
    {
        setText(0, qtText(entry.Name));
        // An entry whose file number is kEsymScopeB has no place in a source file. The flag keeps
        // that apart from the number itself, and IdentifierTarget receives both.
        HasPosition = entry.FileNo != kEsymScopeB;
        FileNo = entry.FileNo;
        Line = entry.Line;
    }
    bool HasPosition = false;
    int FileNo = 0;
    int Line = 0;
};

// Collects the captions from the item up to the root, the item's own first: a unit gives unit,
// group, root. The path serves as a key that survives a rebuild, when the item pointers do not.
std::string pathOf(QTreeWidgetItem *item)
{
    std::vector<std::string> texts;
    for (; item; item = item->parent())
        texts.push_back(item->text(0).toStdString());
    return NodePath(texts);
}

// Visits the parent before its children and reads the child count after the visit, so the visitor
// must not delete the item it is given.
void forEachItem(QTreeWidgetItem *item, const std::function<void(QTreeWidgetItem *)> &visit)
{
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), visit);
}

void forEachItem(QTreeWidget &tree, const std::function<void(QTreeWidgetItem *)> &visit)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        forEachItem(tree.topLevelItem(i), visit);
}

// One row serves tool bars and menus alike. Menu rows leave the image at its default because the
// menu code does not read it.
struct ToolButton {
    int command;
    const char *hint;
    QStyle::StandardPixmap image = QStyle::SP_CustomBase;
};

// These numbers belong to the Projects panel alone and are handled in projectsCommand. The same
// number can mean something else in the Files panel, so a command is complete only together with
// its Panel value.
constexpr ToolButton kProjectsButtons[] = {
    {0, "Open Project", QStyle::SP_DialogOpenButton},
    {1, "Add file to list", QStyle::SP_FileDialogNewFolder},
    {2, "Remove file", QStyle::SP_TrashIcon},
    {3, "Move up", QStyle::SP_ArrowUp},
    {4, "Move down", QStyle::SP_ArrowDown},
};
constexpr ToolButton kFilesButtons[] = {
    {NavCommand::Open, "Open Unit", QStyle::SP_DialogOpenButton},
    {NavCommand::AddUnit, "Add Unit", QStyle::SP_FileIcon},
    {NavCommand::Remove, "Remove Unit", QStyle::SP_TrashIcon},
    {NavCommand::AddDocumentation, "Add Documentation", QStyle::SP_FileDialogContentsView},
    {NavCommand::BuildNeeded, "Build what is needed", QStyle::SP_MediaPlay},
    {NavCommand::ExpandTree, "Expand Tree", QStyle::SP_ArrowDown},
    {NavCommand::CollapseTree, "Collapse Tree", QStyle::SP_ArrowUp},
};

// A tool bar of small image buttons, each with its hint; the image index is the command.
QToolBar *makeToolBar(const char *name, std::span<const ToolButton> buttons, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButton &button : buttons) {
        QAction *action = bar->addAction(bar->style()->standardIcon(button.image),
                                         QString::fromLatin1(button.hint));
        action->setToolTip(QString::fromLatin1(button.hint));
        // The command number travels with the action: the panel builders read it back to connect
        // the button, and updateCommands and FilesButton read it to find or enable it.
        action->setData(button.command);
    }
    return bar;
}
// The tree's pop-up menu by tag. "Add document" runs the Files panel's command for adding
// documentation (5); tag 3 would be a Projects panel command and do nothing here.
constexpr ToolButton kTreeMenu[] = {
    {NavCommand::Open, "Open"},
    {NavCommand::AddUnit, "Add Unit"},
    {NavCommand::Remove, "Remove file"},
    {NavCommand::AddDocumentation, "Add document"},
    {NavCommand::CompileUnit, "Compile unit"},
    {NavCommand::BuildAll, "Build All"},
    {NavCommand::BuildNeeded, "Build what is needed"},
    {NavCommand::DeleteOutputs, "Delete output files"},
    {NavCommand::MakeCurrentUnit, "Make current unit"},
    {NavCommand::SearchText, "Search for text"},
    {NavCommand::PrintAllSource, "Print all source"},
    {NavCommand::OpenAllSource, "Open all source"},
    {NavCommand::Properties, "Properties"},
};
constexpr int kProjectProperties = 14;
constexpr ToolButton kProjectMenu[] = {
    {0, "Open Project"}, {1, "Add file to list"}, {2, "Remove file"},
    {3, "Move up"},      {4, "Move down"},        {kProjectProperties, "Properties"},
};

} // namespace

Tfzdwnavigate::Tfzdwnavigate(QMainWindow &window, NavigatorHost &host)
    : QObject(&window), m_window(window), m_host(host)
{
    setObjectName(QStringLiteral("fzdwnavigate"));
    buildFilesPanel();
    buildProjectsPanel();
    buildIdentifiersPanel();
    // The side tab: the three panels tabbed on the left, tabs on the west side.
    m_window.setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::West);
    // Each panel is tabbed onto the one before, which gives the order Files, Projects,
    // Identifiers. Raising Files afterwards makes it the tab in front.
    m_window.addDockWidget(Qt::LeftDockWidgetArea, m_filesPanel);
    m_window.tabifyDockWidget(m_filesPanel, m_projectsPanel);
    m_window.tabifyDockWidget(m_projectsPanel, m_identifiersPanel);
    m_window.resizeDocks({m_filesPanel}, {220}, Qt::Horizontal);
    m_filesPanel->raise();
    // From here on PanelChecked reports the real state of a panel; before, it answers true for
    // each.
    m_placed = true;

    // Qt::Tool makes the frame a window of its own although the main window owns it, so move()
    // takes screen coordinates. Without a window frame it needs its own close button, which only
    // hides it for reuse.
    m_balloon = new QFrame(&m_window, Qt::Tool | Qt::FramelessWindowHint);
    m_balloon->setObjectName(QStringLiteral("Balloon"));
    m_balloon->setFrameShape(QFrame::Box);
    auto *balloonLayout = new QVBoxLayout(m_balloon);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("<b>Information</b>"), m_balloon);
    auto *close = new QToolButton(m_balloon);
    close->setObjectName(QStringLiteral("BalloonClose"));
    close->setText(QStringLiteral("x"));
    connect(close, &QToolButton::clicked, m_balloon, &QWidget::hide);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    balloonLayout->addLayout(titleRow);
    m_balloonText = new QLabel(m_balloon);
    balloonLayout->addWidget(m_balloonText);
    m_balloon->hide();

    // The list widget must exist by now, since fillProjectList writes the loaded entries into it.
    m_projects.Load(IniFile(GetIniFileName()));
    fillProjectList();
}

Tfzdwnavigate::~Tfzdwnavigate() = default;

// The title is more than a caption: tabOrder finds a panel's tab by it, and PanelStates and
// ApplyPanelStates use it as the panel's name. Titles must therefore be unique, and states saved
// under a former title no longer match after a change.
QDockWidget *Tfzdwnavigate::makePanel(const char *name, const char *title, QWidget *content)
{
    auto *panel = new QDockWidget(QString::fromLatin1(title), &m_window);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setWidget(content);
    panel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    return panel;
}

void Tfzdwnavigate::buildFilesPanel()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_filesBar = makeToolBar("FilesToolBar", kFilesButtons, content);
    for (QAction *action : m_filesBar->actions()) {
        // The number is copied into the lambda, because the loop's action pointer is no longer in
        // scope when the button is pressed.
        connect(action, &QAction::triggered, this, [this, command = action->data().toInt()] {
            guardedSlot("NavigatorCommand", [&] { NavigatorCommand(command, Panel::Files); });
        });
    }
    m_tree = new QTreeWidget(content);
    m_tree->setObjectName(QStringLiteral("tree1"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_filesBar);
    layout->addWidget(m_tree, 1);

    m_treeMenu = new QMenu(m_tree);
    m_treeMenu->setObjectName(QStringLiteral("TreeMenu"));
    for (const ToolButton &item : kTreeMenu) {
        QAction *action = m_treeMenu->addAction(QString::fromLatin1(item.hint));
        action->setData(item.command);
        connect(action, &QAction::triggered, this, [this, command = item.command] {
            guardedSlot("NavigatorCommand", [&] { NavigatorCommand(command, Panel::Files); });
        });
    }
    connect(m_treeMenu, &QMenu::aboutToShow, this, [this] {
        guardedSlot("Tfzdwnavigate.updateCommands", [&] { updateCommands(); });
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        guardedSlot("Tfzdwnavigate.rememberClick", [&] {
            // The position is taken first, for a balloon that may follow. The item under the
            // cursor then becomes current before the menu opens, so that the entries shown and the
            // command run belong to the clicked node. A click on empty space keeps the former
            // current item.
            rememberClick();
            if (QTreeWidgetItem *item = m_tree->itemAt(at))
                m_tree->setCurrentItem(item);
            m_treeMenu->popup(m_tree->viewport()->mapToGlobal(at));
        });
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        guardedSlot("Tfzdwnavigate.updateCommands", [&] { updateCommands(); });
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this] { guardedSlot("tree1DblClick", [this] { treeDoubleClicked(); }); });

    m_filesPanel = makePanel("FilesPanel", "Files", content);
    // The toggle action follows whether the panel is open, not whether its tab is in front, so
    // switching tabs does not count as hiding it. Only the change to closed is reported.
    connect(m_filesPanel->toggleViewAction(), &QAction::toggled, this, [this](bool shown) {
        guardedSlot("Tfzdwnavigate.FilesPanelHidden", [&] {
            if (!shown)
                m_host.FilesPanelHidden();
        });
    });
    // Sets the first state of buttons and menu entries, with no item selected. It has to come
    // after the tree, the bar and the menu are made, as it reads all three.
    updateCommands();
}

void Tfzdwnavigate::buildProjectsPanel()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_projectsBar = makeToolBar("ProjectsToolBar", kProjectsButtons, content);
    for (QAction *action : m_projectsBar->actions()) {
        connect(action, &QAction::triggered, this, [this, command = action->data().toInt()] {
            guardedSlot("NavigatorCommand", [&] { NavigatorCommand(command, Panel::Projects); });
        });
    }
    m_projectList = new QListWidget(content);
    m_projectList->setObjectName(QStringLiteral("projectlist"));
    m_projectList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_projectsBar);
    layout->addWidget(m_projectList, 1);

    m_projectMenu = new QMenu(m_projectList);
    m_projectMenu->setObjectName(QStringLiteral("ProjectMenu"));
    for (const ToolButton &item : kProjectMenu) {
        QAction *action = m_projectMenu->addAction(QString::fromLatin1(item.hint));
        action->setData(item.command);
        connect(action, &QAction::triggered, this, [this, command = item.command] {
            guardedSlot("NavigatorCommand", [&] { NavigatorCommand(command, Panel::Projects); });
        });
    }
    connect(m_projectMenu, &QMenu::aboutToShow, this, [this] {
        guardedSlot("Tfzdwnavigate.updateCommands", [&] { updateCommands(); });
    });
    connect(m_projectList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                guardedSlot("Tfzdwnavigate.rememberClick", [&] {
                    rememberClick();
                    m_projectMenu->popup(m_projectList->viewport()->mapToGlobal(at));
                });
            });
    // Keeps the selection in m_projects in step with the widget; the commands look there and not
    // at the widget. The row is -1 when no row is current.
    connect(m_projectList, &QListWidget::currentRowChanged, this,
            [this](int row) {
                guardedSlot("Tfzdwnavigate.Select", [&] { m_projects.Select(row); });
            });
    connect(m_projectList, &QListWidget::itemDoubleClicked, this, [this] {
        guardedSlot("projectlistDblClick", [this] { NavigatorCommand(0, Panel::Projects); });
    });
    m_projectsPanel = makePanel("ProjectsPanel", "Projects", content);
}

void Tfzdwnavigate::buildIdentifiersPanel()
{
    m_idList = new QTreeWidget;
    m_idList->setObjectName(QStringLiteral("IdList"));
    m_idList->setHeaderHidden(true);
    m_idList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_idList->setContextMenuPolicy(Qt::CustomContextMenu);
    // There is no menu here: a right-click only moves the place where the next balloon appears.
    connect(m_idList, &QTreeWidget::customContextMenuRequested, this, [this] {
        guardedSlot("Tfzdwnavigate.rememberClick", [&] { rememberClick(); });
    });
    connect(m_idList, &QTreeWidget::itemDoubleClicked, this,
            [this] { guardedSlot("IdListDblClick", [this] { identifierDoubleClicked(); }); });
    m_identifiersPanel = makePanel("IdentifiersPanel", "Identifiers", m_idList);
}

// The menu being replaced loses its entries, and setting the same one again changes nothing. The
// new menu stays as it is until the next RefreshProjectTree adds the units.
void Tfzdwnavigate::SetCompileUnitMenu(QMenu *menu)
{
    if (m_unitMenu == menu)
        return;
    if (m_unitMenu)
        m_unitMenu->clear();
    m_unitMenu = menu;
}

// The added action looks after its own visibility: updateCommands walks kTreeMenu only, and the
// built-in entries come first when TreeMenuItem searches by number.
void Tfzdwnavigate::AddTreeMenuAction(QAction *action)
{
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(action);
}

// Adds the children of the node, not the node itself, so the caller must already have made the
// parent item. Each new item is owned by its parent and goes when the tree is cleared.
void Tfzdwnavigate::addNodes(QTreeWidgetItem *parent, const NavNode &node)
{
    for (const NavNode &child : node.Children) {
        auto *item = new FileItem(child);
        parent->addChild(item);
        addNodes(item, child);
    }
}

// Callers in this class pass the base name either bare or with ".pjt". The order matters: the
// collapsed paths are read before the tree is cleared, and the base name and main unit are set
// before the marking and the later commands use them.
void Tfzdwnavigate::RefreshProjectTree(const std::string &projectFile)
{
    // Without a project there is nothing to show.
    if (projectFile.empty()) {
        ClearTrees();
        return;
    }
    // 1. What the user collapsed stays collapsed.
    std::set<std::string> collapsed;
    // Leaves are passed over, because an item without children has no meaningful collapsed state
    // and would only fill the set.
    forEachItem(*m_tree, [&](QTreeWidgetItem *item) {
        if (item->childCount() > 0 && !item->isExpanded())
            collapsed.insert(pathOf(item));
    });
    if (m_unitMenu)
        m_unitMenu->clear();
    // On the first refresh there is no group yet, and deleting a null pointer does nothing. The
    // menu owns the group, so a vanished menu takes it along.
    delete m_unitGroup.data();
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    // 2.
    rebuildIdentifiers(projectFile);
    // The parameter may refer to m_baseName itself, as in the calls from filesCommand. From this
    // line on it then reads the newly assigned value.
    m_baseName = ProjectBaseOf(projectFile);
    // 3.-7.
    m_model = BuildProjectTree(projectFile, m_mainUnit);
    for (const std::string &warning : m_model.Warnings)
        DebugTrace("navigator: " + warning);
    // The former main unit went into BuildProjectTree and the model's answer replaces it here,
    // before MarkCompileUnit compares against it.
    m_mainUnit = m_model.MainUnit;
    auto *root = new FileItem(m_model.Root);
    m_tree->addTopLevelItem(root);
    addNodes(root, m_model.Root);
    if (m_unitMenu) {
        m_unitGroup = new QActionGroup(m_unitMenu);
        m_unitGroup->setExclusive(true);
        for (const TfileObj &unit : m_model.Units) {
            QAction *item = m_unitMenu->addAction(qtText(ExtractNameOnly(unit.FileName)));
            item->setCheckable(true);
            item->setActionGroup(m_unitGroup);
            connect(item, &QAction::triggered, this, [this, item, name = unit.FileName] {
                guardedSlot("OnUnitItemclick", [&] {
                    m_host.SetCompileUnit(name);
                    item->setChecked(true);
                });
            });
        }
    }
    // 8.
    MarkCompileUnit();
    // Everything is expanded first and only the remembered paths are closed again, so a node that
    // is new since the last refresh appears open. A path that no longer exists simply matches
    // nothing.
    m_tree->expandAll();
    m_tree->scrollToTop();
    forEachItem(*m_tree, [&](QTreeWidgetItem *item) {
        if (collapsed.count(pathOf(item)))
            item->setExpanded(false);
    });
    m_tree->setUpdatesEnabled(true);
    updateCommands();
}

// Reads which groups are open, clears the tree, loads the symbol file and fills the four groups
// again. The first step must precede the clearing, since the state lives only in the items.
void Tfzdwnavigate::rebuildIdentifiers(const std::string &projectFile)
{
    static const char *const kGroups[] = {"Functions", "Variables", "Types", "Defines"};
    m_idList->setUpdatesEnabled(false);
    // A group that is missing or empty counts as expanded.
    bool expanded[4] = {true, true, true, true};
    for (int i = 0; i < m_idList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_idList->topLevelItem(i);
        for (int g = 0; g < 4; ++g) {
            if (item->text(0) == QLatin1String(kGroups[g]) && item->childCount() > 0)
                expanded[g] = item->isExpanded();
        }
    }
    m_idList->clear();
    if (m_symbolData) {
        // The symbol file lies beside the project under the same base name. A failed load is only
        // traced, and the groups are then filled with whatever lists the data object returns.
        const std::string esym = ProjectBaseOf(projectFile) + ".esym";
        if (auto loaded = m_symbolData->LoadSymbolFile(esym); !loaded)
            DebugTrace("navigator: " + loaded.error().text());
    }
    // An empty list stands in for each kind when there is no symbol data, so the four groups still
    // appear, without entries. The order of the lists must match kGroups, as one index serves
    // both.
    const std::vector<const TlineData *> none;
    const std::vector<const TlineData *> *lists[] = {
        m_symbolData ? &m_symbolData->Functions() : &none,
        m_symbolData ? &m_symbolData->Variables() : &none,
        m_symbolData ? &m_symbolData->Types() : &none,
        m_symbolData ? &m_symbolData->Defines() : &none,
    };
    for (int g = 0; g < 4; ++g) {
        auto *group = new QTreeWidgetItem(QStringList(QString::fromLatin1(kGroups[g])));
        m_idList->addTopLevelItem(group);
        for (const TlineData *entry : *lists[g])
            group->addChild(new IdentifierItem(*entry));
        // An item passes its expanded state to the tree that holds it, so this works only after
        // addTopLevelItem.
        group->setExpanded(expanded[g]);
    }
    m_idList->setUpdatesEnabled(true);
}

// Moves the mark to another main unit without rebuilding the project tree; the identifiers are
// loaded again even if only the unit changed. The early return spares that load when both names
// are the same.
void Tfzdwnavigate::SetCurrentProject(const std::string &mainUnit, const std::string &baseName)
{
    if (mainUnit == m_mainUnit && baseName == m_baseName)
        return;
    m_mainUnit = mainUnit;
    m_baseName = baseName;
    rebuildIdentifiers(baseName);
    MarkCompileUnit();
}

// Goes over every unit and sets its font either way, so the bold face of the former main unit is
// removed in the same pass. Without a tree, group() gives null and only the menu is updated.
void Tfzdwnavigate::MarkCompileUnit()
{
    if (QTreeWidgetItem *source = group(NodeKind::SourceGroup)) {
        for (int i = 0; i < source->childCount(); ++i) {
            QTreeWidgetItem *unit = source->child(i);
            const TfileObj *object = ObjectOf(unit);
            QFont font = unit->font(0);
            font.setBold(object && IsMainUnitNode(*object, unit->text(0).toStdString(),
                                                  m_mainUnit));
            unit->setFont(0, font);
        }
    }
    if (!m_unitMenu)
        return;
    for (QAction *item : m_unitMenu->actions()) {
        if (!item->isCheckable())
            continue;
        const std::string caption = item->text().toStdString();
        // The captions were made with ExtractNameOnly, so the main unit is reduced the same way,
        // while the first test covers one that already equals the caption. setChecked does not
        // emit triggered, so marking an entry does not call SetCompileUnit.
        item->setChecked(caption == m_mainUnit || caption == ExtractNameOnly(m_mainUnit));
    }
}

// The base name and the main unit keep their values. With the root gone, NavigatorCommand ignores
// the Files commands until a project is shown again.
void Tfzdwnavigate::ClearTrees()
{
    m_idList->clear();
    m_tree->clear();
    m_model = {};
    updateCommands();
}

void Tfzdwnavigate::fillProjectList()
{
    // Clearing and filling the widget change its current row, and each change would call
    // m_projects.Select. Blocking the signals keeps the stored selection intact until
    // setCurrentRow has read it.
    m_projectList->blockSignals(true);
    m_projectList->clear();
    for (const std::string &file : m_projects.Files())
        m_projectList->addItem(qtText(TProjectList::DisplayName(file)));
    m_projectList->setCurrentRow(m_projects.Selected());
    m_projectList->blockSignals(false);
}

void Tfzdwnavigate::AddToProjectList(const std::string &projectFile)
{
    m_projects.Add(projectFile);
    fillProjectList();
}

void Tfzdwnavigate::SaveProjectList()
{
    IniFile settings(GetIniFileName());
    m_projects.Save(settings);
}

int Tfzdwnavigate::IndexOfProjectFile(const std::string &fileName) const
{
    // The qualifier is needed: inside the class the plain name finds this one-argument member and
    // not the free function.
    return qvx::IndexOfProjectFile(m_model.ProjectFiles, projectFolder(), fileName);
}

std::string Tfzdwnavigate::projectFolder() const
{
    return ProjectFolderOf(m_baseName);
}

// The stored form of the name is converted first and then expanded with the project folder as its
// base, not with the process's current folder.
std::string Tfzdwnavigate::absolute(const std::string &fileName) const
{
    return ExpandFileNameFrom(projectFolder(), fromStoredName(fileName));
}

// Looks only at the root's direct children and goes by their kind, not their caption. The result
// is null without a tree or without such a group, and the pointer is good only until the next
// refresh.
QTreeWidgetItem *Tfzdwnavigate::group(std::uint8_t kind) const
{
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (!root)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        const TfileObj *object = ObjectOf(root->child(i));
        if (object && object->Kind == kind)
            return root->child(i);
    }
    return nullptr;
}

// Null and items of another type give null, so callers can pass currentItem() directly. The
// returned object lies inside the item and ends with it.
const TfileObj *Tfzdwnavigate::ObjectOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() != kFileItemType)
        return nullptr;
    return &static_cast<const FileItem *>(item)->Object;
}

// Null is a normal answer: CompileUnit, for one, has a menu entry but no button.
QAction *Tfzdwnavigate::FilesButton(int command) const
{
    for (QAction *action : m_filesBar->actions()) {
        if (action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

QAction *Tfzdwnavigate::TreeMenuItem(int command) const
{
    for (QAction *action : m_treeMenu->actions()) {
        // Separators and foreign actions may carry no data, and toInt would read that as 0 and
        // match a command numbered 0.
        if (action->data().isValid() && action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

std::optional<std::uint8_t> Tfzdwnavigate::selectedKind() const
{
    if (const TfileObj *object = ObjectOf(m_tree->currentItem()))
        return object->Kind;
    return std::nullopt;
}

// Both places follow the kind of the current node, but differently: a button that does not apply
// is greyed, a menu entry is hidden.
void Tfzdwnavigate::updateCommands()
{
    const auto kind = selectedKind();
    for (QAction *action : m_filesBar->actions())
        action->setEnabled(CommandEnabled(action->data().toInt(), kind));
    for (const ToolButton &item : kTreeMenu) {
        if (QAction *action = TreeMenuItem(item.command))
            action->setVisible(CommandEnabled(item.command, kind));
    }
}

// Stored in screen coordinates, which is what showProperties needs to place the balloon.
void Tfzdwnavigate::rememberClick()
{
    m_lastClick = QCursor::pos();
}

// The Files commands need a project in the tree, while the Projects commands work without one,
// because opening a project starts there.
void Tfzdwnavigate::NavigatorCommand(int command, Panel panel)
{
    if (panel == Panel::Projects)
        projectsCommand(command);
    else if (m_tree->topLevelItemCount() > 0)
        filesCommand(command);
}

// Cases that change the list break out of the switch to refill the widget below; the others
// return. Adding a file returns as well, since AddToProjectList has refilled it already.
void Tfzdwnavigate::projectsCommand(int command)
{
    const int selected = m_projects.Selected();
    // The test guards the casts below: a selection of -1 would become a huge index.
    const bool hasSelection = selected >= 0;
    switch (command) {
    case 0:
        if (hasSelection)
            m_host.OpenProject(m_projects.Files()[static_cast<std::size_t>(selected)]);
        return;
    case 1: {
        FileDialogRequest request;
        request.caption = "Add file";
        request.filter = kFilter;
        request.filterIndex = kFilterProjects;
        request.defaultExt = "pjt";
        if (const auto chosen = dialogs().openFile(request))
            AddToProjectList(chosen->files.front());
        return;
    }
    case 2:
        m_projects.RemoveSelected();
        break;
    case 3:
        m_projects.MoveUp();
        break;
    case 4:
        m_projects.MoveDown();
        break;
    case kProjectProperties:
        if (hasSelection)
            showProperties(ProjectListPropertiesText(
                m_projects.Files()[static_cast<std::size_t>(selected)]));
        return;
    default:
        return;
    }
    fillProjectList();
}

void Tfzdwnavigate::filesCommand(int command)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const TfileObj *node = ObjectOf(item);
    const bool needsNode = command == NavCommand::Open || command == NavCommand::AddUnit ||
                           command == NavCommand::Remove || command == NavCommand::CompileUnit ||
                           command == NavCommand::MakeCurrentUnit ||
                           command == NavCommand::Properties;
    // The cases below dereference the node without asking again. A new command that uses the node
    // must be added to needsNode, whereas commands for the whole project run with nothing
    // selected.
    if (needsNode && !node)
        return;
    switch (command) {
    case NavCommand::Open:
        openNode(*node);
        break;
    case NavCommand::AddUnit:
        if (node->Kind == NodeKind::SourceGroup)
            addUnit();
        break;
    case NavCommand::Remove:
        if (node->Kind == NodeKind::Unit) {
            // The name is used before the refresh, which destroys the current item and the data
            // the node points to. Neither may be touched after it.
            RemoveProjectUnit(m_baseName + ".pjt", node->FileName);
            RefreshProjectTree(m_baseName);
        } else if (node->Kind <= NodeKind::DocProgram) {
            // The project file changes with the next documentation save only.
            delete item;
        }
        break;
    case NavCommand::AddDocumentation:
        addDocumentation();
        break;
    case NavCommand::CompileUnit:
        // On a unit the compile unit is switched first, so the build that follows takes the
        // clicked one. On another kind of node the build runs with the unit set earlier.
        if (node->Kind == NodeKind::Unit)
            m_host.SetCompileUnit(node->FileName);
        m_host.ProjectBuild(false, false);
        break;
    case NavCommand::BuildAll:
        m_host.ProjectBuild(true, false);
        break;
    case NavCommand::BuildNeeded:
        // The flags mean whole project and changed files only: true, true here, true, false for
        // Build All and false, false for a single unit.
        m_host.ProjectBuild(true, true);
        break;
    case NavCommand::DeleteOutputs:
        DeleteOutputFiles();
        break;
    case NavCommand::MakeCurrentUnit:
        m_host.SetCompileUnit(node->FileName);
        break;
    case NavCommand::SearchText:
        m_host.RunAction("ActionProjectFindText");
        break;
    case NavCommand::PrintAllSource:
        m_host.RunAction("ActionProjectPrintAll");
        break;
    case NavCommand::OpenAllSource:
        m_host.RunAction("ActionProjectOpenAll");
        break;
    case NavCommand::Properties:
        showProperties(PropertiesText(*node, m_baseName));
        break;
    case NavCommand::ExpandTree:
        m_tree->expandAll();
        m_tree->scrollToTop();
        break;
    case NavCommand::CollapseTree:
        // Only the entries below the source and output groups are closed. The groups stay open, so
        // the units and output files remain in view, and the documentation is left alone.
        for (const std::uint8_t kind : {NodeKind::SourceGroup, NodeKind::OutputGroup}) {
            if (QTreeWidgetItem *parent = group(kind)) {
                for (int i = 0; i < parent->childCount(); ++i)
                    parent->child(i)->setExpanded(false);
            }
        }
        m_tree->scrollToTop();
        break;
    default:
        break;
    }
}

void Tfzdwnavigate::openNode(const TfileObj &node)
{
    // A failure to change the folder is ignored on purpose of the cast, as the file names passed
    // on below are expanded against the project folder anyway.
    if (!projectFolder().empty())
        (void)setCurrentFolder(projectFolder());
    switch (node.Kind) {
    case NodeKind::DocInIde:
    case NodeKind::UnitFile:
    case NodeKind::OutputFile:
        m_host.OpenFileByType(absolute(node.FileName));
        break;
    case NodeKind::DocDefault:
        if (auto opened = shellOpen(absolute(node.FileName)); !opened)
            DebugTrace("navigator: " + opened.error().text());
        break;
    case NodeKind::DocProgram:
        // The program and the file come from a project file, which may come from anyone: the
        // program gets the file as its one argument, never through a shell.
        if (auto started = startDetached(node.Program, {absolute(node.FileName)}); !started)
            dialogs().error(started.error().text());
        break;
    case NodeKind::Unit:
        // A unit is stored under its name without the source extension: "main" opens "main.c" in
        // the project folder.
        m_host.OpenFileByType(absolute(node.FileName + ".c"));
        break;
    default:
        break;
    }
}

void Tfzdwnavigate::addUnit()
{
    FileDialogRequest request;
    request.caption = "Main File Name";
    request.filter = kFilter;
    request.filterIndex = kFilterSources;
    request.defaultExt = "pjt";
    request.folder = projectFolder();
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    // Linking is switched on only when AddProjectUnit reports success, but the tree is refreshed
    // in either case. Cancelling the dialog returns earlier and changes nothing.
    if (AddProjectUnit(m_baseName, chosen->files.front()))
        m_host.SetLinkUnits(true);
    RefreshProjectTree(m_baseName);
}

void Tfzdwnavigate::addDocumentation()
{
    QTreeWidgetItem *documentation = group(NodeKind::DocumentationGroup);
    if (!documentation)
        return;
    FileDialogRequest request;
    request.caption = "Add Documentation";
    request.filter = kFilter;
    request.filterIndex = kFilterAll;
    request.defaultExt = "pjt";
    request.folder = projectFolder();
    const auto chosen = dialogs().openFile(request);
    if (!chosen || !m_askDescription)
        return;
    const std::string file = chosen->files.front();
    // The path relative to the project folder is only the suggested title; the node itself keeps
    // the chosen file name. The callback's presence was checked above, so it can be called here.
    const DocumentDescription answer = m_askDescription(relativePath(projectFolder(), file));
    NavNode node;
    node.Text = DocumentationNodeText(answer.Title);
    // The dialog's mode becomes the node's kind directly, which ties the order of the radio
    // buttons to the documentation kinds. The clamp holds it in range: -1 becomes 0 and 5 becomes
    // 2.
    node.Data = {file, answer.Title, answer.Program,
                 static_cast<std::uint8_t>(std::clamp(answer.Mode, 0, 2))};
    documentation->addChild(new FileItem(node));
    m_tree->expandAll();
    // The entries are gathered from the tree and not from m_model, which knows nothing of the item
    // just added or of items deleted since the last refresh.
    std::vector<TfileObj> entries;
    for (int i = 0; i < documentation->childCount(); ++i) {
        if (const TfileObj *object = ObjectOf(documentation->child(i)))
            entries.push_back(*object);
    }
    SaveDocumentation(m_baseName + ".pjt", entries);
}

void Tfzdwnavigate::DeleteOutputFiles()
{
    // Any answer other than Yes leaves the files alone.
    if (dialogs().question({.text = "Delete all output files?",
                            .buttons = MessageButton::Yes | MessageButton::No}) !=
        MessageButton::Yes)
        return;
    // Brings the model up to date first, so the plan is made from the present output files and not
    // from those of an earlier refresh.
    RefreshProjectTree(m_baseName + ".pjt");
    // This reference and the iterator taken from it point into m_model and must not be used after
    // the second refresh, which replaces the model.
    const auto &groups = m_model.Root.Children;
    const auto output = std::find_if(groups.begin(), groups.end(), [](const NavNode &node) {
        return node.Data.Kind == NodeKind::OutputGroup;
    });
    if (output != groups.end()) {
        const OutputDeletion plan = PlanOutputDeletion(*output, projectFolder());
        for (const std::string &file : plan.Delete) {
            // A file that is already gone is no failure, so it is neither removed nor traced. One
            // failed removal does not stop the rest.
            if (fileExists(file) && std::remove(file.c_str()) != 0)
                DebugTrace("navigator: could not delete " + file);
        }
        for (const std::string &file : plan.Skipped)
            DebugTrace("navigator: not an output file, kept: " + file);
    }
    // Run again so that the deleted files leave the tree, also when no output group was found.
    RefreshProjectTree(m_baseName + ".pjt");
}

void Tfzdwnavigate::showProperties(const std::string &text)
{
    QString shown = qtText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_balloonText->setText(shown);
    // The size must follow the new text, as the same frame is reused for every balloon.
    m_balloon->adjustSize();
    // At the last right-click, one and a half rows above it and clear of the cursor.
    const int row = m_tree->fontMetrics().height() + 2;
    const int hotSpot = QCursor().pixmap().isNull() ? 16 : QCursor().pixmap().height();
    // With a font height of 16 the row is 18, so the balloon's top edge lies 27 plus 16 pixels
    // above the click: a click at y 400 gives 357.
    m_balloon->move(m_lastClick.x(), m_lastClick.y() - row * 3 / 2 - hotSpot);
    m_balloon->show();
    m_balloon->raise();
}

QString Tfzdwnavigate::BalloonText() const
{
    return m_balloonText->text();
}

void Tfzdwnavigate::treeDoubleClicked()
{
    const TfileObj *node = ObjectOf(m_tree->currentItem());
    if (node && m_openFile)
        m_openFile(node->FileName, 0);
}

void Tfzdwnavigate::identifierDoubleClicked()
{
    QTreeWidgetItem *item = m_idList->currentItem();
    // The group rows are plain items without a position; the type test keeps them away from the
    // cast below.
    if (!item || item->type() != kIdentifierItemType || !m_openFile)
        return;
    const auto *entry = static_cast<const IdentifierItem *>(item);
    std::vector<std::string> files;
    // The file list is read anew for each double-click. If that throws, the error is traced and
    // IdentifierTarget gets an empty list; nothing opens unless it returns true.
    try {
        files = GetProjectFileList(m_baseName, false);
    } catch (const std::exception &error) {
        DebugTrace(std::string("navigator: ") + error.what());
    }
    FilePosition target;
    if (IdentifierTarget(files, entry->FileNo, entry->Line, entry->HasPosition, target))
        m_openFile(target.FileName, target.Line);
}

void Tfzdwnavigate::ShowPanel(QDockWidget &panel, bool show)
{
    if (!show) {
        panel.hide();
        return;
    }
    panel.show();
    // Showing alone can leave the panel behind another tab, so it is also brought to the front.
    panel.raise();
}

bool Tfzdwnavigate::PanelChecked(QDockWidget &panel) const
{
    // The toggle action stays checked for a panel whose tab is behind another, so checked means
    // open, not necessarily in view.
    return !m_placed || panel.toggleViewAction()->isChecked();
}

void Tfzdwnavigate::FloatProjectsPanel()
{
    m_projectsPanel->show();
    // Floating comes before the resize, because the main window's layout decides the size of a
    // docked panel.
    m_projectsPanel->setFloating(true);
    m_projectsPanel->resize(m_projectsPanel->sizeHint());
    m_projectsPanel->raise();
}

// The panels in the order of their tabs; those on no tab bar (floating, closed or alone) follow
// in the order they were made.
std::vector<QDockWidget *> Tfzdwnavigate::tabOrder() const
{
    std::vector<QDockWidget *> order = {m_filesPanel, m_projectsPanel, m_identifiersPanel};
    // The window keeps unused tab bars hidden; only the shown ones hold the tabs.
    const auto bars = m_window.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly);
    // Gives the panel's place on a visible tab bar, or the largest int if it has no tab. With
    // Identifiers on tab 0, Files on tab 1 and Projects floating, the order becomes Identifiers,
    // Files, Projects; the stable sort keeps equal places in the order above.
    const auto tabIndex = [&bars, this](const QDockWidget *panel) {
        for (const QTabBar *bar : bars) {
            if (!bar->isVisibleTo(&m_window))
                continue;
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (bar->tabText(tab) == panel->windowTitle())
                    return tab;
            }
        }
        return std::numeric_limits<int>::max();
    };
    std::stable_sort(order.begin(), order.end(), [&](const QDockWidget *a, const QDockWidget *b) {
        return tabIndex(a) < tabIndex(b);
    });
    return order;
}

// Call it while the main window is showing: visibleRegion is empty for panels in a hidden window,
// and each would be recorded as hidden.
std::vector<ToolPanelState> Tfzdwnavigate::PanelStates() const
{
    std::vector<ToolPanelState> states;
    for (const QDockWidget *panel : tabOrder()) {
        ToolPanelState state;
        state.name = panel->windowTitle().toStdString();
        state.width = panel->width();
        state.docked = !panel->isFloating();
        state.visible = panel->toggleViewAction()->isChecked();
        // Open but not showing: closed, or its tab behind another.
        state.hidden = !state.visible || panel->visibleRegion().isEmpty();
        // The count before the push is the panel's place in the tab order: 0, 1, 2.
        state.position = static_cast<int>(states.size());
        states.push_back(state);
    }
    return states;
}

// The window sizes the panel's place, its tab bar included: the panel itself gets the width.
void Tfzdwnavigate::resizeDocked(QDockWidget &panel, int width)
{
    m_window.resizeDocks({&panel}, {width}, Qt::Horizontal);
    // The layout must be brought up to date before the width is read, or the difference would be
    // taken from the old size.
    if (QLayout *layout = m_window.layout())
        layout->activate();
    // If 220 is wanted and a tab bar takes 24, the panel comes out at 196; the 24 missing are
    // added and the second request is for 244. A panel that came out too wide gives a negative
    // difference and shrinks.
    if (const int missing = width - panel.width(); missing != 0)
        m_window.resizeDocks({&panel}, {width + missing}, Qt::Horizontal);
}

// Works in passes: dock and tab all panels, then float and show or hide them, then set sizes.
// Sizes come last because each of the earlier steps can lay out the dock area again.
void Tfzdwnavigate::ApplyPanelStates(const std::vector<ToolPanelState> &states)
{
    struct Kept {
        QDockWidget *panel;
        ToolPanelState state;
    };
    std::vector<Kept> kept;
    // States are matched to panels by title. A panel without a state is left as it is, an unknown
    // name is ignored, and of two states with one name the first counts.
    for (QDockWidget *panel : {m_filesPanel, m_projectsPanel, m_identifiersPanel}) {
        const auto found = std::find_if(states.begin(), states.end(), [panel](const auto &each) {
            return qtText(each.name) == panel->windowTitle();
        });
        if (found != states.end())
            kept.push_back({panel, *found});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        return a.state.position < b.state.position;
    });
    // The docked panels are tabbed again in their order, each after the one before it.
    QDockWidget *previous = nullptr;
    for (const Kept &each : kept) {
        if (!each.state.docked)
            continue;
        each.panel->setFloating(false);
        // The first docked panel has nothing to be tabbed onto and keeps its place. Floating
        // panels were skipped, so they do not break the chain.
        if (previous)
            m_window.tabifyDockWidget(previous, each.panel);
        previous = each.panel;
    }
    for (const Kept &each : kept) {
        if (!each.state.docked)
            each.panel->setFloating(true);
        each.panel->setVisible(each.state.visible);
    }
    for (const Kept &each : kept) {
        // A closed panel or one without a usable width keeps the size it has.
        if (!each.state.visible || each.state.width <= 0)
            continue;
        if (each.state.docked) {
            // A docked panel recorded as hidden was behind another tab. Raising it would put the
            // wrong tab in front, so only the one that was in view is raised and sized.
            if (!each.state.hidden) {
                each.panel->raise();
                resizeDocked(*each.panel, each.state.width);
            }
        } else {
            each.panel->resize(each.state.width, each.panel->height());
        }
    }
    m_placed = true;
}

void Tfzdwnavigate::ApplyColors(const QColor &background, const QColor &text)
{
    for (QWidget *view : {static_cast<QWidget *>(m_tree), static_cast<QWidget *>(m_projectList),
                          static_cast<QWidget *>(m_idList)}) {
        // Starting from the view's own palette leaves its other colours as they are; only the
        // background and text of the entries change.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, text);
        view->setPalette(palette);
    }
}

} // namespace qvx
