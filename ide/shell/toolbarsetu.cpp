/*
 * Runs the tool-bar setup of the main window: it registers the tool bars, rebuilds their buttons
 * from name lists, saves and loads layouts and shortcuts in ini files, and offers both in a
 * two-tab dialog. Prepare must come first, as it sets the action binding the rest works with;
 * ResetToolbars then fills the standard tool bar, registers all tool bars and saves that state as
 * the default layout. Loading, customizing and filling meet in rebuildItems. The list m_toolbars
 * is the shared state: its index is also the row in the dialog's tool-bar list. The main program
 * reaches the dialog through ToolbarSetupSeam.
 */
#include "ide/shell/toolbarsetu.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "common/exportframe.h"
#include "common/zk_dirs.h"
#include "ide/shell/core/ribbonlayout.h"
#include "ide/shell/core/toolbarlayout.h"
#include "ide/shell/toolbarbutton.h"
#include "ide/shell/toolbarcustomizer.h"
#include "ide/shell/zdwactiontable.h"
#include "ide/shell/zdwmain.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "ui/actionbinding.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/keyadapter.h"
#include "ui/ribbonbar.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kSmallImage = 16;
constexpr int kLargeImage = 32;
constexpr const char *kNone = "(none)";
constexpr const char *kDefaultUserName = "User Toolbar";
constexpr int kNameRole = Qt::UserRole;

// The layout's sections (P + suffix); "-Buttons" also holds the counts the Part spells
// "-buttons", and "-TOOLBAR" the user name it spells "-ToolBar": one section each.
constexpr const char *kButtons = "-Buttons";
constexpr const char *kVisibleToolbars = "-VISIBLE-TOOLBARS";
constexpr const char *kVisibleButtons = "-VISIBLE_BUTTONS";
constexpr const char *kToolbarSection = "-TOOLBAR";
constexpr const char *kLeftToolbars = "-LEFT-TOOLBARS";
constexpr const char *kTopToolbars = "-TOP-TOOLBARS";
constexpr const char *kFloatingToolbars = "-FLOATING-TOOLBARS";
constexpr const char *kDim = "-DIM";
constexpr const char *kHostDockSite = "-HOST-DOCK-SITE";
// EraseToolbarLayout walks this list, so a section that saveToolbarLayout writes under a new
// suffix must be added here too, or it would outlive its layout. The position sections are not in
// it, because their names are built the other way round, by positionSection.
constexpr const char *kLayoutSections[] = {kButtons,     kVisibleToolbars, kVisibleButtons,
                                           kToolbarSection, kLeftToolbars, kTopToolbars,
                                           kFloatingToolbars, kDim,          kHostDockSite};

// The tool-bar areas in the order the registry keeps them, with the name of their position
// section.
struct DockArea {
    Qt::ToolBarArea area;
    const char *name;
};
constexpr DockArea kDockAreas[] = {{Qt::TopToolBarArea, "TopDockPanel"},
                                   {Qt::LeftToolBarArea, "LeftDockPanel"}};

// The layout name stands in the middle here, not in front: for a layout "X" the top area gives
// "TopDockPanel-X-POSITION".
std::string positionSection(const DockArea &area, const std::string &layout)
{
    return std::string(area.name) + "-" + layout + "-POSITION";
}

std::string nameOf(const QObject &object)
{
    return textBytes(object.objectName());
}

std::string boolText(bool value)
{
    return value ? "1" : "0";
}

// The name a layout keeps an item's visibility under: the button's or the separator's; empty
// for items without one.
std::string itemName(const QAction &placed)
{
    if (placed.isSeparator())
        return nameOf(placed);
    // A button placed by a widget action is named by its widget, not by the action, so the
    // visibility key follows the widget's object name.
    if (const auto *item = qobject_cast<const QWidgetAction *>(&placed)) {
        if (const QWidget *widget = item->defaultWidget())
            return nameOf(*widget);
    }
    return {};
}

// The tool bar's items as a layout writes them: action names and separators, in the tool bar's
// order; other controls are left out.
std::vector<std::string> itemsOf(const QToolBar &toolBar)
{
    std::vector<std::string> items;
    for (const QAction *placed : toolBar.actions()) {
        if (placed->isSeparator())
            items.emplace_back(kToolbarSeparator);
        else if (const QAction *action = ItemButtonAction(*placed))
            items.push_back(nameOf(*action));
    }
    return items;
}

// The image size of a tool bar outside the ribbon; its buttons keep their shape around it.
void takeImages(QToolBar &toolBar, int size)
{
    toolBar.setIconSize(QSize(size, size));
    for (const QAction *placed : toolBar.actions()) {
        const auto *item = qobject_cast<const QWidgetAction *>(placed);
        if (auto *button = item ? qobject_cast<QToolButton *>(item->defaultWidget()) : nullptr;
            button && button->defaultAction())
            button->setFixedSize(size + 6, size + 2);
    }
}

// Replaces the tool bar's buttons and separators by the items (action names, exactly as
// spelt, or kToolbarSeparator). A button the tool bar already had for an action comes back as
// it was, with its drop-down menu and hint; a name that matches no action adds nothing. Other
// controls keep their side: those behind the last button (the Compile page's Debug File
// button) stay behind the items, the rest stay in front.
void rebuildItems(QToolBar &toolBar, const std::vector<std::string> &items, bool onRibbonPage,
                  ActionListBinding &actions)
{
    // Looks among the tool bar's children rather than its placed actions, because removeAction
    // takes a button off without deleting it. A button dropped by an earlier rebuild is therefore
    // found here and can come back. With two buttons for one action, emplace keeps the first
    // found.
    std::map<std::string, QWidgetAction *> kept;
    for (QWidgetAction *placed :
         toolBar.findChildren<QWidgetAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (const QAction *action = ItemButtonAction(*placed))
            kept.emplace(nameOf(*action), placed);
    }
    // With controls Label, A, B, Field the loop ends on Field, and the new items go in before it.
    // With A, Field, B the later button resets the pointer to null, and inserting before null
    // appends, so Field ends up in front of the items.
    QAction *behind = nullptr; // the first control after the last button or separator
    bool pastItem = false;
    for (QAction *placed : toolBar.actions()) {
        if (placed->isSeparator() || ItemButtonAction(*placed)) {
            pastItem = true;
            behind = nullptr;
        } else if (pastItem && !behind) {
            behind = placed;
        }
    }
    // The loop runs over a copy of the action list, so taking actions off meanwhile does not
    // disturb it. Separators are made anew each time and must be deleted; buttons are only taken
    // off, as the kept map still points to them.
    for (QAction *placed : toolBar.actions()) {
        if (placed->isSeparator()) {
            toolBar.removeAction(placed);
            delete placed;
        } else if (ItemButtonAction(*placed)) {
            toolBar.removeAction(placed);
        }
    }
    const std::string toolBarName = nameOf(toolBar);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string &name = items[i];
        if (name == kToolbarSeparator) {
            QAction *separator = toolBar.insertSeparator(behind);
            // The name comes from the position in the item list: a separator second in the list of
            // tool bar "Edit" becomes "SEP_Edit1". Layouts store its visibility under that name,
            // so the same items in the same order find their setting again.
            separator->setObjectName(qtText("SEP_" + toolBarName + std::to_string(i)));
            continue;
        }
        if (const auto found = kept.find(name); found != kept.end()) {
            toolBar.insertAction(behind, found->second);
            // A reused button may have been hidden earlier. A layout that wants it hidden says so
            // after the rebuild, through its visibility keys.
            SetItemShown(*found->second, true);
            // Each kept button can be placed once. If the list names the same action again, the
            // search fails the second time and a new button is made.
            kept.erase(found);
            continue;
        }
        TAction *action = actions.List().Find(name);
        // The name must match to the letter; what Find returns is not enough by itself.
        if (action && action->Name() == name)
            AddActionButton(toolBar, *actions.qaction(*action), action->Name(), onRibbonPage,
                            behind);
    }
}

bool onRibbonPage(Tfzdwmain &main, const QToolBar &toolBar)
{
    return main.Ribbon().contains(&toolBar);
}

// A ribbon tool bar goes with its group and caption.
void showToolbar(Tfzdwmain &main, QToolBar &toolBar, bool shown)
{
    toolBar.setVisible(shown);
    if (onRibbonPage(main, toolBar) && toolBar.parentWidget())
        toolBar.parentWidget()->setVisible(shown);
}

bool toolbarShown(const QToolBar &toolBar)
{
    // isHidden tells whether the tool bar itself was hidden. isVisible would also be false while
    // its ribbon page is in the background or the main window is not shown, and a saved layout
    // would then lose the tool bar.
    return !toolBar.isHidden();
}

int screenWidth(const QWidget &widget)
{
    // Falls back to the primary screen, and to a width of 0 when there is none at all.
    const QScreen *screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// The main window's tool bars of one area, in the order they were made.
std::vector<QToolBar *> toolBarsIn(Tfzdwmain &main, Qt::ToolBarArea area)
{
    std::vector<QToolBar *> found;
    for (QToolBar *toolBar : main.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (main.toolBarArea(toolBar) == area)
            found.push_back(toolBar);
    }
    return found;
}

} // namespace

// The visibility binding is made before the widgets and gets the dialog as its parent; the
// destructor still deletes it by hand to get the order right. The dialog itself has no parent, so
// its lifetime is up to whoever created it.
TFrmToolBar::TFrmToolBar(Tfzdwmain &main) : QDialog(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("FrmToolBar"));
    setWindowTitle(QStringLiteral("Toolbar Setup "));
    m_visibilityBinding = new ActionListBinding(m_visibility, *this);
    m_visibilityBinding->setIdleUpdates(true);
    buildDialog();
}

TFrmToolBar::~TFrmToolBar()
{
    // The binding watches the visibility actions, which go before the dialog's children.
    delete m_visibilityBinding;
}

void TFrmToolBar::buildDialog()
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(QStringLiteral("Toolbars"));
    m_tabs->addTab(QStringLiteral("Keyboard"));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildToolbarsTab());
    m_pages->addWidget(buildKeyboardTab());
    // The tab number is used directly as the page number, so tabs and pages must be added in the
    // same order.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    m_userName = new QLineEdit(QString::fromLatin1(kDefaultUserName), this);
    m_userName->setObjectName(QStringLiteral("UserToolbarName"));
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("User Toolbar Name"), this);
    nameLabel->setBuddy(m_userName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_userName, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_defaults = new QPushButton(QStringLiteral("Defaults"), this);
    m_defaults->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this,
            [this] { guardedSlot("Toolbar Setup OK", [this] { okClicked(); }); });
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        guardedSlot("Toolbar Setup Defaults", [this] {
            // The layout is loaded into the tool bars at once, not only on OK. The check marks
            // have to be read again afterwards, since OK applies them and would otherwise bring
            // back the visibility from before.
            LoadDefaultLayout();
            refreshToolbarChecks();
            raise();
        });
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    attachHelpButton(this, kToolbarSetupHelp);
    resize(560, 440);
}

QWidget *TFrmToolBar::buildToolbarsTab()
{
    auto *page = new QWidget(this);
    m_toolbarList = new QListWidget(page);
    m_toolbarList->setObjectName(QStringLiteral("ToolbarList"));
    m_commandList = new QListWidget(page);
    m_commandList->setObjectName(QStringLiteral("CommandList"));
    m_description = new QLabel(page);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setWordWrap(true);
    m_customize = new QPushButton(QStringLiteral("Customize"), page);
    m_customize->setAutoDefault(false);
    // Kept hidden: the icons are always small.
    m_useLargeIcons = new QCheckBox(QStringLiteral("Use Large Icons"), page);
    m_useLargeIcons->hide();

    connect(m_toolbarList, &QListWidget::currentRowChanged, this, [this](int row) {
        guardedSlot("toolbar selected", [&] { toolbarSelected(row); });
    });
    // The line's tool tip holds the action's hint, which makes it the description too. Row -1,
    // sent when the list is emptied, has no item and clears the text.
    connect(m_commandList, &QListWidget::currentRowChanged, this, [this](int row) {
        const QListWidgetItem *item = m_commandList->item(row);
        m_description->setText(item ? item->toolTip() : QString());
    });
    connect(m_customize, &QPushButton::clicked, this, [this] {
        guardedSlot("Customize", [this] {
            // With no line selected the row is -1, which turns into a huge unsigned number, so the
            // one comparison with the size catches that case as well. The pointer is tested
            // because a tool bar may have been destroyed since it was registered.
            const auto row = static_cast<std::size_t>(m_toolbarList->currentRow());
            if (row >= m_toolbars.size() || !m_toolbars[row].toolBar)
                return;
            CustomizeToolbar(*m_toolbars[row].toolBar);
            // Customizing may have added, dropped or reordered buttons, so the check list beside
            // it is filled again from the tool bar.
            ListToolbarCommands();
        });
    });

    auto *commands = new QVBoxLayout;
    commands->addWidget(m_commandList, 1);
    commands->addWidget(m_description);
    auto *row = new QHBoxLayout;
    row->addWidget(m_customize);
    row->addWidget(m_useLargeIcons);
    row->addStretch(1);
    commands->addLayout(row);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_toolbarList, 1);
    layout->addLayout(commands, 2);
    return page;
}

// Builds the Keyboard page as a chain: choosing a category fills the commands, choosing a command
// fills its current keys, and the two lists below decide whether Assign and Remove can be pressed.
// The lists stay empty until LoadShortcutsAndCategories fills the categories.
QWidget *TFrmToolBar::buildKeyboardTab()
{
    auto *page = new QWidget(this);
    const auto labelled = [page](const char *text, QWidget *buddy, QBoxLayout *into) {
        auto *label = new QLabel(QString::fromLatin1(text), page);
        label->setBuddy(buddy);
        into->addWidget(label);
        into->addWidget(buddy, 1);
    };
    m_categories = new QListWidget(page);
    m_categories->setObjectName(QStringLiteral("Categories"));
    m_keyCommands = new QListWidget(page);
    m_keyCommands->setObjectName(QStringLiteral("KeyCommands"));
    m_currentKeys = new QListWidget(page);
    m_currentKeys->setObjectName(QStringLiteral("CurrentKeys"));
    m_hotKey = new QKeySequenceEdit(page);
    m_hotKey->setObjectName(QStringLiteral("HotKey"));
    m_assign = new QPushButton(QStringLiteral("&Assign"), page);
    m_remove = new QPushButton(QStringLiteral("&Remove"), page);
    m_resetAll = new QPushButton(QStringLiteral("Re&set All"), page);
    for (QPushButton *button : {m_assign, m_remove, m_resetAll}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }

    connect(m_categories, &QListWidget::currentRowChanged, this, [this](int row) {
        guardedSlot("category selected", [&] { categorySelected(row); });
    });
    connect(m_keyCommands, &QListWidget::currentRowChanged, this, [this](int row) {
        guardedSlot("command selected", [&] { keyCommandSelected(row); });
    });
    connect(m_currentKeys, &QListWidget::currentRowChanged, this, [this](int row) {
        // The "(none)" line has no entry in m_listedKeys, so the size test keeps Remove disabled
        // on it.
        m_remove->setEnabled(row >= 0 && static_cast<std::size_t>(row) < m_listedKeys.size());
    });
    connect(m_hotKey, &QKeySequenceEdit::keySequenceChanged, this,
            [this](const QKeySequence &keys) {
                guardedSlot("TFrmToolBar.selectedKeyAction", [&] {
                    // Assign needs both a typed key and a selected command; choosing another
                    // command clears the key edit and starts over.
                    m_assign->setEnabled(!keys.isEmpty() && selectedKeyAction());
                });
            });
    connect(m_assign, &QPushButton::clicked, this,
            [this] { guardedSlot("Assign", [this] { assignKey(); }); });
    connect(m_remove, &QPushButton::clicked, this,
            [this] { guardedSlot("Remove", [this] { removeKey(); }); });

    auto *left = new QVBoxLayout;
    labelled("&Category:", m_categories, left);
    labelled("C&ommands:", m_keyCommands, left);
    auto *right = new QVBoxLayout;
    labelled("C&urrent Key(s):", m_currentKeys, right);
    auto *hotLabel = new QLabel(QStringLiteral("Press &new shorcut key:"), page);
    hotLabel->setBuddy(m_hotKey);
    right->addWidget(hotLabel);
    right->addWidget(m_hotKey);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_assign);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_resetAll);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

// --- The registry -----------------------------------------------------------------------

void TFrmToolBar::Prepare()
{
    m_actions = &m_main.ActionBinding();
    TActionList &actions = m_main.Actions();
    const auto enabled = [](bool on) { return [on](TAction &action) { action.SetEnabled(on); }; };

    TAction &keyboard = actions.Get("ToolbarKeyboardAct");
    keyboard.OnExecute = [this](TAction &) {
        // exec returns only when the dialog has closed, so the name is taken over from the edit
        // after that, and the window style is applied last.
        exec();
        renameUserToolbar();
        m_main.ApplyWindowStyle();
    };
    keyboard.OnUpdate = enabled(true);
    TAction &customize = actions.Get("CustomizeToolbarAct");
    customize.OnExecute = [this](TAction &) {
        if (QToolBar *toolBar = CustomizeTarget())
            CustomizeToolbar(*toolBar);
    };
    // Enabled by the same choice of tool bar that the command will use, so it is never offered
    // without a target.
    customize.OnUpdate = [this](TAction &action) { action.SetEnabled(CustomizeTarget() != nullptr); };
    TAction &reset = actions.Get("ResetToolbarsAct");
    reset.OnExecute = [this](TAction &) { LoadDefaultLayout(); };
    // There is nothing to go back to before RegisterToolbars has set the file and saved the
    // default layout in it.
    reset.OnUpdate = [this](TAction &action) { action.SetEnabled(!m_layoutFile.empty()); };

    // The options menu of the tool bars: their visibility items come on top at registration.
    m_optionsMenu = new QMenu(&m_main);
    m_optionsMenu->setObjectName(QStringLiteral("ToolbarOptionsMenu"));
    m_optionsMenu->addSeparator();
    m_optionsMenu->addAction(m_actions->qaction(customize));
    m_optionsMenu->addAction(m_actions->qaction(reset));
    // The tool bar it was opened on is forgotten once the chosen item has run.
    connect(m_optionsMenu, &QMenu::aboutToHide, this, [this] {
        // A menu hides before the chosen action is triggered. Clearing the property straight away
        // would make Customize miss the tool bar that was clicked; the zero timer puts it off
        // until the event loop runs again.
        QTimer::singleShot(0, this, [this] { m_optionsMenu->setProperty("toolbar", {}); });
    });

    // The user toolbar's own options button, beside its caption.
    if (QToolBar *user = UserToolbar()) {
        // The button goes into the layout of the group that holds the tool bar. Without a group,
        // or with one whose layout is no box layout, no button is made.
        if (auto *column = user->parentWidget() ? qobject_cast<QBoxLayout *>(user->parentWidget()->layout())
                                                : nullptr) {
            auto *options = new QToolButton(user->parentWidget());
            options->setObjectName(QStringLiteral("UserToolbarOptions"));
            options->setText(QStringLiteral("..."));
            options->setToolTip(QStringLiteral("Customize Toolbar"));
            options->setAutoRaise(true);
            column->addWidget(options, 0, Qt::AlignHCenter);
            connect(options, &QToolButton::clicked, this, [this] {
                guardedSlot("user toolbar options", [this] {
                    // Looked up again at each click rather than captured, so the handler holds no
                    // pointer to the tool bar.
                    if (QToolBar *toolBar = UserToolbar())
                        CustomizeToolbar(*toolBar);
                });
            });
        }
    }
}

// Brings the standard tool bar to its starting state and then registers everything. The order
// matters, because RegisterToolbars saves what it finds as the default layout: the button list,
// the hidden buttons and the hidden tool bar must all be in place by then. The menu comes last, as
// the visibility actions it shows are made during registration.
void TFrmToolBar::ResetToolbars()
{
    QToolBar &standard = m_main.StandardToolBar();
    FillToolbar(standard, kStandardToolbarList);
    ShowButtonsInList(standard, kStandardToolbarShown);
    m_largeIcons = false;
    m_useLargeIcons->setChecked(false);
    // FillToolbar has just set the large image size for a tool bar outside the ribbon, so the
    // small one must be set after it.
    takeImages(standard, kSmallImage);
    standard.hide();
    RegisterToolbars(toolBarsIn(m_main, Qt::TopToolBarArea), toolBarsIn(m_main, Qt::LeftToolBarArea),
                     GetDesktopsIniName());
    if (m_optionsMenu)
        AddToolbarMenuItems(*m_optionsMenu);
}

// Tool bars are numbered in the order they are met: top area, left area, then the ribbon page by
// page. A second call adds no tool bar twice, but it does save the default layout again from the
// state at that moment.
void TFrmToolBar::RegisterToolbars(const std::vector<QToolBar *> &topArea,
                                   const std::vector<QToolBar *> &leftArea,
                                   const std::string &layoutFile)
{
    for (QToolBar *toolBar : topArea)
        registerOne(*toolBar);
    for (QToolBar *toolBar : leftArea)
        registerOne(*toolBar);
    RibbonBar &ribbon = m_main.Ribbon();
    for (int page = 0; page < ribbon.pageCount(); ++page) {
        for (QToolBar *toolBar : ribbon.toolBars(page))
            registerOne(*toolBar);
    }
    // Set before saving, because from here on an empty file name in the layout calls stands for
    // this file.
    m_layoutFile = layoutFile;
    SaveNamedLayout(m_layoutFile, std::string(kDefaultLayout));
}

// Adds one tool bar to the three things that must stay in step: its entry in m_toolbars, its
// visibility action and its line in the dialog's list. All take the same index, so the fourth tool
// bar gets index 3, the action "ToolbarVisibility3" and row 3. Reordering or removing in just one
// of them would mix up the tool bars.
void TFrmToolBar::registerOne(QToolBar &toolBar)
{
    const bool known = std::any_of(m_toolbars.begin(), m_toolbars.end(),
                                   [&](const Registered &entry) { return entry.toolBar == &toolBar; });
    if (known)
        return;
    const std::size_t index = m_toolbars.size();
    const std::string caption = textBytes(toolBar.windowTitle());
    const std::string name = "ToolbarVisibility" + std::to_string(index);
    TActionRow row;
    row.Name = name.c_str();
    row.Caption = caption.c_str();
    row.Category = "Toolbars";
    row.Check = ActionCheck::Checkable;
    TAction &visibility = m_visibility.Add(row);
    visibility.SetTag(static_cast<std::intptr_t>(index));
    visibility.SetChecked(toolbarShown(toolBar));
    // The handlers below can outlive the tool bar, so they hold a guarded pointer, which turns
    // null when the tool bar is destroyed. The action is then disabled and running it does
    // nothing.
    QPointer<QToolBar> guarded(&toolBar);
    visibility.OnUpdate = [guarded](TAction &action) {
        action.SetEnabled(guarded != nullptr);
        if (guarded)
            action.SetChecked(toolbarShown(*guarded));
    };
    visibility.OnExecute = [this, guarded](TAction &action) {
        if (!guarded)
            return;
        // Shows the opposite of what the action has checked, then lets Update read the state back
        // from the tool bar, so the check mark follows what really happened.
        showToolbar(m_main, *guarded, !action.Checked());
        action.Update();
    };
    // The entry keeps the action's address, and so do the handlers set by followVisibility. The
    // action must therefore stay where it is while more are added to m_visibility.
    m_toolbars.push_back({guarded, caption, &visibility});
    followVisibility(caption, visibility);

    auto *line = new QListWidgetItem(qtText(caption), m_toolbarList);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(toolbarShown(toolBar) ? Qt::Checked : Qt::Unchecked);
    line->setData(kNameRole, static_cast<int>(index));

    // Its context menu is the options menu, told which tool bar it was opened on.
    toolBar.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&toolBar, &QWidget::customContextMenuRequested, this, [this, guarded](const QPoint &at) {
        if (!guarded || !m_optionsMenu)
            return;
        m_optionsMenu->setProperty("toolbar", QVariant::fromValue<QObject *>(guarded.data()));
        m_optionsMenu->popup(guarded->mapToGlobal(at));
    });
}

void TFrmToolBar::followVisibility(const std::string &caption, TAction &visibility)
{
    // The main menu's entry for a tool bar of that caption (the Options menu's "Toolbar"
    // items) toggles it through its visibility action.
    TActionList &actions = m_actions->List();
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        TAction &entry = actions.At(i);
        // Both the category and the exact caption have to match. The loop goes on after a hit, so
        // each menu entry with that caption is tied to the tool bar.
        if (entry.Category() != mainactions::kToolbar || entry.Caption() != caption)
            continue;
        entry.OnExecute = [&visibility](TAction &action) {
            visibility.Execute();
            action.Update();
        };
        entry.OnUpdate = [&visibility](TAction &action) {
            visibility.Update();
            action.SetEnabled(visibility.Enabled());
            action.SetChecked(visibility.Checked());
        };
        // Run once now, so the entry shows the right check mark before it is first used.
        entry.Update();
    }
}

// Turns a list of names or captions into buttons. Each item is looked up as an action name first
// and then as a caption without regard to case, where the first match wins. Separators and items
// that match nothing are left out. Outside the ribbon the buttons then get the large image size,
// which has to follow the rebuild because it is set on each button.
void TFrmToolBar::FillToolbar(QToolBar &toolBar, std::string_view list)
{
    std::vector<std::string> names;
    const TActionList &actions = m_actions->List();
    for (const std::string &item : DefaultListItems(list)) {
        if (item == kToolbarSeparator)
            continue;
        TAction *found = actions.Find(item);
        for (std::size_t i = 0; !found && i < actions.Count(); ++i) {
            if (equalsIgnoringCase(actions.At(i).Caption(), item))
                found = &actions.At(i);
        }
        if (found)
            names.push_back(found->Name());
    }
    const bool ribbon = onRibbonPage(m_main, toolBar);
    rebuildItems(toolBar, names, ribbon, *m_actions);
    if (!ribbon)
        takeImages(toolBar, kLargeImage);
}

// Changes only which buttons are shown, not which exist. The list is matched against both name and
// caption, as FillToolbar accepts either; controls without a known action are left as they are.
void TFrmToolBar::ShowButtonsInList(QToolBar &toolBar, std::string_view list)
{
    for (QAction *placed : toolBar.actions()) {
        const QAction *qt = ItemButtonAction(*placed);
        const TAction *action = qt ? m_actions->List().Find(nameOf(*qt)) : nullptr;
        if (action)
            SetItemShown(*placed, ShownByList(list, action->Name(), action->Caption()));
    }
}

void TFrmToolBar::AddToolbarMenuItems(QMenu &menu)
{
    for (std::size_t i = 0; i < m_visibility.Count(); ++i) {
        QAction *item = m_visibilityBinding->qaction(m_visibility.At(i));
        // Makes a repeated call harmless: an item already in the menu is not moved.
        if (menu.actions().contains(item))
            continue;
        const QList<QAction *> present = menu.actions();
        // Each item goes in above the first one, so the order comes out reversed: tool bars 0, 1
        // and 2 stand as 2, 1, 0 on top of the separator. In an empty menu, inserting before null
        // appends.
        menu.insertAction(present.isEmpty() ? nullptr : present.first(), item);
    }
}

// Keeps one element per registered tool bar, in registration order. A destroyed tool bar leaves a
// null in its place, so the caller has to test each pointer.
std::vector<QToolBar *> TFrmToolBar::Toolbars() const
{
    std::vector<QToolBar *> toolBars;
    for (const Registered &entry : m_toolbars)
        toolBars.push_back(entry.toolBar.data());
    return toolBars;
}

// Compares with the caption stored at registration, not with the present window title, which
// renameUserToolbar can change.
QToolBar *TFrmToolBar::ToolbarNamed(std::string_view caption) const
{
    for (const Registered &entry : m_toolbars) {
        if (entry.toolBar && entry.caption == caption)
            return entry.toolBar.data();
    }
    return nullptr;
}

// May only be called after Prepare, which makes the menu.
QMenu &TFrmToolBar::OptionsMenu() const
{
    return *m_optionsMenu;
}

// Null unless the menu was opened by a right click on a tool bar and the choice has not been dealt
// with yet.
QToolBar *TFrmToolBar::OptionsMenuToolbar() const
{
    return m_optionsMenu ? qobject_cast<QToolBar *>(m_optionsMenu->property("toolbar").value<QObject *>())
                         : nullptr;
}

// Found by object name, since its title is free for the user to change. Null when no ribbon page
// holds it.
QToolBar *TFrmToolBar::UserToolbar() const
{
    RibbonBar &ribbon = m_main.Ribbon();
    for (int page = 0; page < ribbon.pageCount(); ++page) {
        for (QToolBar *toolBar : ribbon.toolBars(page)) {
            if (toolBar->objectName() == qtText(kUserToolBar))
                return toolBar;
        }
    }
    return nullptr;
}

// The tool bar the options menu was opened on comes first; in every other case the user tool bar
// is meant.
QToolBar *TFrmToolBar::CustomizeTarget() const
{
    QToolBar *toolBar = OptionsMenuToolbar();
    return toolBar ? toolBar : UserToolbar();
}

// --- Layouts ----------------------------------------------------------------------------

void TFrmToolBar::LoadNamedLayout(const std::string &file, const std::string &name)
{
    loadToolbarLayout(name.empty() ? std::string(kLastLayout) : name,
                      file.empty() ? m_layoutFile : file);
}

void TFrmToolBar::SaveNamedLayout(const std::string &file, const std::string &name)
{
    saveToolbarLayout(name.empty() ? std::string(kLastLayout) : name,
                      file.empty() ? m_layoutFile : file);
}

void TFrmToolBar::LoadDefaultLayout()
{
    if (!m_layoutFile.empty())
        loadToolbarLayout(std::string(kDefaultLayout), m_layoutFile);
}

// The name comes first here and the file second, unlike in the load and save calls, and an empty
// name is not replaced by the last layout.
void TFrmToolBar::EraseToolbarLayout(const std::string &name, const std::string &file)
{
    IniFile ini(file.empty() ? m_layoutFile : file);
    IniBatch batch(ini);
    for (const char *suffix : kLayoutSections)
        batch.EraseSection(name + suffix);
    for (const DockArea &area : kDockAreas)
        batch.EraseSection(positionSection(area, name));
    batch.Commit();
}

// Applies a layout in steps that build on each other: first the buttons, then the visibility of
// the tool bar and its items, and after all tool bars the places in the dock areas. Visibility
// must follow the buttons, because a rebuild shows reused buttons again. A key the file lacks
// leaves the matching state alone.
void TFrmToolBar::loadToolbarLayout(const std::string &layout, const std::string &file)
{
    const IniFile ini(file);
    const bool withButtons = ini.SectionExists(layout + kButtons);
    for (const Registered &entry : m_toolbars) {
        QToolBar *toolBar = entry.toolBar.data();
        if (!toolBar)
            continue;
        const std::string name = nameOf(*toolBar);
        if (withButtons)
            loadToolbarButtons(*toolBar, layout, ini);
        // Shown tool bars outside the ribbon first go to the top area. Those with a stored place
        // are moved again below; the others stay here.
        if (!onRibbonPage(m_main, *toolBar) && toolbarShown(*toolBar))
            m_main.addToolBar(Qt::TopToolBarArea, toolBar);
        if (ini.ValueExists(layout + kVisibleToolbars, name))
            showToolbar(m_main, *toolBar, ini.ReadBool(layout + kVisibleToolbars, name, true));
        for (QAction *placed : toolBar->actions()) {
            const std::string key = name + "-" + itemName(*placed);
            if (!itemName(*placed).empty() && ini.ValueExists(layout + kVisibleButtons, key))
                SetItemShown(*placed, ini.ReadBool(layout + kVisibleButtons, key, true));
        }
    }
    // Each area takes back its tool bars in their lines and order.
    for (const DockArea &area : kDockAreas) {
        const std::string section = positionSection(area, layout);
        struct Placed {
            int line;
            int order;
            QToolBar *toolBar;
        };
        std::vector<Placed> placed;
        for (const Registered &entry : m_toolbars) {
            if (!entry.toolBar || onRibbonPage(m_main, *entry.toolBar))
                continue;
            const std::string name = nameOf(*entry.toolBar);
            if (ini.ValueExists(section, name + "-LINE"))
                placed.push_back({ini.ReadInteger(section, name + "-LINE", 0),
                                  ini.ReadInteger(section, name + "-INDEX", 0), entry.toolBar});
        }
        // Sorted by line and then by order in the line: (1,0), (0,1), (0,0) becomes (0,0), (0,1),
        // (1,0). Equal places keep the order of registration.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return a.line != b.line ? a.line < b.line : a.order < b.order;
        });
        for (std::size_t i = 0; i < placed.size(); ++i) {
            m_main.removeToolBarBreak(placed[i].toolBar);
            m_main.addToolBar(area.area, placed[i].toolBar);
            if (i > 0 && placed[i].line != placed[i - 1].line)
                m_main.insertToolBarBreak(placed[i].toolBar);
        }
    }
    // Read for the record: the icons are always small.
    m_largeIcons = ini.ReadBool(layout + kToolbarSection, "LARGE_ICONS", false);
    // Comes after the rebuilds, so that buttons made while loading get the small size too.
    ApplyIconSize();
    // The present text is the fallback, so a layout without a name keeps what is in the edit.
    m_userName->setText(qtText(
        ini.ReadString(layout + kToolbarSection, "USER_NAME", textBytes(m_userName->text()))));
}

void TFrmToolBar::loadToolbarButtons(QToolBar &toolBar, const std::string &layout,
                                     const IniFile &ini)
{
    const std::string name = nameOf(toolBar);
    const std::string section = layout + kButtons;
    // A tool bar the layout does not list keeps its buttons, as every missing key keeps the
    // current state.
    if (!ini.ValueExists(section, name + "-COUNT"))
        return;
    // A missing count was handled above; a stored count of 0 goes on and takes all buttons off the
    // tool bar. The two cases differ on purpose, and saving writes the count even for an empty
    // tool bar to keep them apart.
    const int count = ReadListCount(ini, section, name + "-COUNT");
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        std::string item = ini.ReadString(section, name + "-BUTTON-" + std::to_string(i), "???");
        // The fallback text marks a key that is missing. Such a gap is skipped and does not end
        // the list: with a count of 3 and no key for 1, items 0 and 2 are used.
        if (item != "???")
            items.push_back(std::move(item));
    }
    const bool shown = toolbarShown(toolBar);
    // Hidden while its buttons are exchanged. The state is read before that, as it would otherwise
    // always come back as hidden.
    toolBar.hide();
    rebuildItems(toolBar, items, onRibbonPage(m_main, toolBar), *m_actions);
    toolBar.setVisible(shown);
}

// Collects all keys first and then replaces whole sections in one batch, so nothing stays behind
// from an earlier save with more tool bars or buttons. Tool bars that no longer exist are passed
// over and so lose their keys.
void TFrmToolBar::saveToolbarLayout(const std::string &layout, const std::string &file)
{
    using Keys = std::vector<std::pair<std::string, std::string>>;
    Keys buttons, visibleToolbars, visibleButtons, left, top, floating, dim, hostDockSite;
    for (const Registered &entry : m_toolbars) {
        const QToolBar *toolBar = entry.toolBar.data();
        if (!toolBar)
            continue;
        const std::string name = nameOf(*toolBar);
        const std::vector<std::string> items = itemsOf(*toolBar);
        // A tool bar "Edit" with two items gives "Edit-BUTTON-0", "Edit-BUTTON-1" and "Edit-COUNT"
        // with the value 2. Numbers start at 0 and have no gaps, as loading counts from 0 up to
        // the count.
        for (std::size_t i = 0; i < items.size(); ++i)
            buttons.emplace_back(name + "-BUTTON-" + std::to_string(i), items[i]);
        buttons.emplace_back(name + "-COUNT", std::to_string(items.size()));
        visibleToolbars.emplace_back(name, boolText(toolbarShown(*toolBar)));
        left.emplace_back(name, std::to_string(toolBar->x()));
        top.emplace_back(name, std::to_string(toolBar->y()));
        floating.emplace_back(name, boolText(toolBar->isFloating()));
        dim.emplace_back("WIDTH-" + name, std::to_string(toolBar->width()));
        if (toolBar->isFloating())
            hostDockSite.emplace_back(name, "");
        // Goes over everything on the tool bar, not just its buttons: separators and other named
        // controls can be hidden too. Items without a name have no key to be found by and are left
        // out.
        for (const QAction *placed : toolBar->actions()) {
            const std::string item = itemName(*placed);
            if (!item.empty())
                visibleButtons.emplace_back(name + "-" + item, boolText(ItemShown(*placed)));
        }
    }
    IniFile ini(file);
    IniBatch batch(ini);
    batch.ReplaceSection(layout + kButtons, std::move(buttons));
    batch.ReplaceSection(layout + kVisibleToolbars, std::move(visibleToolbars));
    batch.ReplaceSection(layout + kVisibleButtons, std::move(visibleButtons));
    batch.ReplaceSection(layout + kLeftToolbars, std::move(left));
    batch.ReplaceSection(layout + kTopToolbars, std::move(top));
    batch.ReplaceSection(layout + kFloatingToolbars, std::move(floating));
    batch.ReplaceSection(layout + kDim, std::move(dim));
    // Only floating tool bars are listed here. When none floats, the section has to go, or the one
    // from an earlier save would remain.
    if (hostDockSite.empty())
        batch.EraseSection(layout + kHostDockSite);
    else
        batch.ReplaceSection(layout + kHostDockSite, std::move(hostDockSite));

    // Per area: each tool bar's area, line, order in the line and, while it floats, where.
    for (const DockArea &area : kDockAreas) {
        std::vector<QToolBar *> inArea;
        for (const Registered &entry : m_toolbars) {
            if (entry.toolBar && !onRibbonPage(m_main, *entry.toolBar) &&
                m_main.toolBarArea(entry.toolBar) == area.area)
                inArea.push_back(entry.toolBar);
        }
        const bool top = area.area == Qt::TopToolBarArea;
        // The registry order says nothing about places, so the tool bars are sorted by where they
        // stand. Lines run across in the top area, hence y before x; in the left area they run
        // down, hence x before y.
        std::stable_sort(inArea.begin(), inArea.end(), [top](const QToolBar *a, const QToolBar *b) {
            const QPoint p = a->pos(), q = b->pos();
            return top ? std::pair(p.y(), p.x()) < std::pair(q.y(), q.x())
                       : std::pair(p.x(), p.y()) < std::pair(q.x(), q.y());
        });
        Keys keys;
        int line = 0, order = 0;
        for (std::size_t i = 0; i < inArea.size(); ++i) {
            QToolBar *toolBar = inArea[i];
            // A break before the first tool bar does not count, so lines start at 0. With three
            // tool bars and a break before the third, line and index come out as 0/0, 0/1 and 1/0.
            if (i > 0 && m_main.toolBarBreak(toolBar)) {
                ++line;
                order = 0;
            }
            const std::string name = nameOf(*toolBar);
            keys.emplace_back(name + "-AREA", area.name);
            keys.emplace_back(name + "-LINE", std::to_string(line));
            keys.emplace_back(name + "-INDEX", std::to_string(order++));
            keys.emplace_back(name + "-FLOATING", boolText(toolBar->isFloating()));
            if (toolBar->isFloating()) {
                const QRect frame = toolBar->geometry();
                keys.emplace_back(name + "-LEFT", std::to_string(frame.x()));
                keys.emplace_back(name + "-TOP", std::to_string(frame.y()));
                keys.emplace_back(name + "-WIDTH", std::to_string(frame.width()));
                keys.emplace_back(name + "-HEIGHT", std::to_string(frame.height()));
            }
        }
        batch.ReplaceSection(positionSection(area, layout), std::move(keys));
    }
    batch.ReplaceSection(layout + kToolbarSection,
                         {{"LARGE_ICONS", boolText(m_useLargeIcons->isChecked())},
                          {"USER_NAME", textBytes(m_userName->text())}});
    batch.Commit();
}

// Opens the customizer on the tool bar's present items and rebuilds the tool bar from the result.
// Cancel leaves it untouched, as the customizer works on a copy of the names.
bool TFrmToolBar::CustomizeToolbar(QToolBar &toolBar)
{
    const bool ribbon = onRibbonPage(m_main, toolBar);
    ToolbarCustomizer customizer(toolBar.windowTitle(), *m_actions, itemsOf(toolBar), this);
    if (customizer.exec() != QDialog::Accepted)
        return true;
    std::vector<std::string> items = customizer.Items();
    const int limit = CustomizedItemLimit(screenWidth(toolBar), ribbon, toolBar.iconSize().width());
    // More items than the limit allows are cut off at the end: with a limit of 20, a list of 23
    // loses its last three. The limit depends on the screen width, the image size and whether the
    // tool bar sits in the ribbon.
    if (items.size() > static_cast<std::size_t>(limit))
        items.resize(static_cast<std::size_t>(limit));
    rebuildItems(toolBar, items, ribbon, *m_actions);
    return true;
}

void TFrmToolBar::ApplyIconSize()
{
    m_largeIcons = false;
    m_useLargeIcons->setChecked(false);
    // The ribbon's buttons keep their own large images; its tool bars are not resized.
    for (const Registered &entry : m_toolbars) {
        if (entry.toolBar && !onRibbonPage(m_main, *entry.toolBar))
            takeImages(*entry.toolBar, m_largeIcons ? kLargeImage : kSmallImage);
    }
}

// --- Shortcuts --------------------------------------------------------------------------

void TFrmToolBar::ParseShortcutList(TAction &action, std::string_view value)
{
    // A value that cannot be parsed leaves the action with the keys it had.
    const std::optional<ParsedShortcuts> parsed = ParseShortcutValue(value);
    if (!parsed)
        return;
    action.SetShortCut(parsed->Primary);
    // A key the action carries already is not added again: the stored value lists the
    // table's own secondary keys too, and would otherwise grow at every start.
    std::vector<TShortCut> secondary = action.SecondaryShortCuts();
    for (const TShortCut shortCut : parsed->Secondary) {
        // The local list is searched as well, because the action gets the new keys only at the
        // end. If the action has F5 and the value lists F5, F6 and F6 again, the result is F5 and
        // F6.
        if (!action.HasShortCut(shortCut) &&
            std::find(secondary.begin(), secondary.end(), shortCut) == secondary.end())
            secondary.push_back(shortCut);
    }
    action.SetSecondaryShortCuts(std::move(secondary));
}

// Gives each action the keys stored in the section "Shortcuts" plus the suffix. The name key wins
// over the older one, and an action with neither is given its own primary key again, so it stays
// as it was.
void TFrmToolBar::LoadShortcuts(const std::string &file, const std::string &suffix)
{
    const IniFile ini(file);
    const TActionList &actions = m_main.Actions();
    const std::string section = "Shortcuts" + suffix;
    bool oldForm = false;
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        TAction &action = actions.At(i);
        const std::string key = StoredShortcutKey(action);
        // Keys written by category and caption are read once and then written by name.
        const std::string oldKey = ShortcutKey(action.Category(), action.Caption());
        std::string value = ShortCutToText(action.ShortCut());
        if (ini.ValueExists(section, key)) {
            value = ini.ReadString(section, key, value);
        } else if (ini.ValueExists(section, oldKey)) {
            value = ini.ReadString(section, oldKey, value);
            oldForm = true;
        }
        ParseShortcutList(action, value);
    }
    // Must wait until the loop is done. SaveShortcuts replaces the whole section from the actions
    // in memory, so saving earlier would drop stored keys that had not been read yet.
    if (oldForm)
        SaveShortcuts(file, suffix);
}

// Writes an entry for each action in the list, whether its keys were changed or not.
void TFrmToolBar::SaveShortcuts(const std::string &file, const std::string &suffix)
{
    IniFile ini(file);
    IniBatch batch(ini);
    const TActionList &actions = m_main.Actions();
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        const TAction &action = actions.At(i);
        keys.emplace_back(StoredShortcutKey(action),
                          ShortcutValue(action.ShortCut(), action.SecondaryShortCuts()));
    }
    // The whole section is written anew, so keys of an older form do not linger.
    batch.ReplaceSection("Shortcuts" + suffix, std::move(keys));
    batch.Commit();
}

void TFrmToolBar::LoadShortcutsAndCategories()
{
    // Before the tool bars are registered there is no layout file yet; the name used here is then
    // the same one ResetToolbars registers with.
    LoadShortcuts(m_layoutFile.empty() ? GetDesktopsIniName() : m_layoutFile, "");
    // Clearing, filling and selecting would each call categorySelected. With the signals held back
    // it runs just once, by the call below. Without any category the row is -1, and the command
    // list ends up empty.
    const QSignalBlocker quiet(m_categories);
    m_categories->clear();
    for (const std::string &category : KeyboardCategories(m_main.Actions()))
        m_categories->addItem(qtText(category));
    m_categories->setCurrentRow(0);
    categorySelected(m_categories->currentRow());
}

// Fills the command list and m_categoryActions side by side, so that a row number serves as an
// index into both. selectedKeyAction relies on this; sorting or filtering the visible list alone
// would make it return the wrong action.
void TFrmToolBar::categorySelected(int row)
{
    m_categoryActions.clear();
    m_keyCommands->clear();
    const QListWidgetItem *item = m_categories->item(row);
    if (!item)
        return;
    const std::string category = textBytes(item->text());
    const TActionList &actions = m_main.Actions();
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        TAction &action = actions.At(i);
        if (CategoryKey(action.Category()) == category) {
            m_categoryActions.push_back(&action);
            m_keyCommands->addItem(qtText(WithoutAmpersands(action.Caption())));
        }
    }
    // Called directly, because filling the list need not change its current row and then sends no
    // signal.
    keyCommandSelected(m_keyCommands->currentRow());
}

TAction *TFrmToolBar::selectedKeyAction() const
{
    const int row = m_keyCommands->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < m_categoryActions.size()
               ? m_categoryActions[static_cast<std::size_t>(row)]
               : nullptr;
}

// Shows the keys of the selected command and resets the key edit and both buttons. The row is not
// taken from the argument but asked from the list, so categorySelected can use the same path. Row
// and index in m_listedKeys agree, with the primary key first.
void TFrmToolBar::keyCommandSelected(int)
{
    m_currentKeys->clear();
    m_listedKeys.clear();
    m_hotKey->clear();
    m_assign->setEnabled(false);
    m_remove->setEnabled(false);
    const TAction *action = selectedKeyAction();
    if (!action)
        return;
    // The "(none)" line is put in without an entry in m_listedKeys. assignKey takes the empty list
    // as the sign that the next key becomes the primary one.
    if (action->ShortCut() == kNoShortCut) {
        m_currentKeys->addItem(QString::fromLatin1(kNone));
        return;
    }
    m_listedKeys.push_back({true, action->ShortCut()});
    for (const TShortCut shortCut : action->SecondaryShortCuts())
        m_listedKeys.push_back({false, shortCut});
    for (const ListedKey &key : m_listedKeys)
        m_currentKeys->addItem(qtText(ShortCutToText(key.shortCut)));
}

// Gives the typed key to the selected command, as its primary key when none is listed and as a
// further secondary key otherwise. The lists on the page are extended by hand in the same step, so
// they match the action without being filled again.
void TFrmToolBar::assignKey()
{
    TAction *action = selectedKeyAction();
    const QKeySequence keys = m_hotKey->keySequence();
    if (!action || keys.isEmpty())
        return;
    // The edit accepts a sequence of several strokes, but only the first counts: Ctrl+K, Ctrl+B
    // assigns Ctrl+K.
    const QKeyCombination combination = keys[0];
    const std::uint8_t key = virtualKeyFromQtKey(
        combination.key(), combination.keyboardModifiers().testFlag(Qt::KeypadModifier));
    // Zero means the key has no virtual key code, so no shortcut can be made from it.
    if (key == 0)
        return;
    const TShortCut shortCut = makeShortCut(key, modifierBitsFromQt(combination.keyboardModifiers()));
    if (action->HasShortCut(shortCut))
        return;
    // Comes before any change to this action, so a refusal leaves it as it was.
    if (!takeKeyFromHolder(*action, shortCut))
        return;
    if (m_listedKeys.empty()) {
        // Takes away the "(none)" line before the first real key is listed.
        m_currentKeys->clear();
        action->SetShortCut(shortCut);
        m_listedKeys.push_back({true, shortCut});
    } else {
        std::vector<TShortCut> secondary = action->SecondaryShortCuts();
        secondary.push_back(shortCut);
        action->SetSecondaryShortCuts(std::move(secondary));
        m_listedKeys.push_back({false, shortCut});
    }
    m_currentKeys->addItem(qtText(ShortCutToText(shortCut)));
    m_assign->setEnabled(false);
}

// Returns true when the key is free for the taker: either no other action has it, or the user
// agreed to take it away. The taker is told apart by its address, not by its name.
bool TFrmToolBar::takeKeyFromHolder(const TAction &taker, TShortCut shortCut)
{
    const TActionList &actions = m_main.Actions();
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        TAction &holder = actions.At(i);
        if (&holder == &taker || !holder.HasShortCut(shortCut))
            continue;
        // One key runs one command: the other command gives it up, once the user agrees.
        QuestionBox box;
        box.text = ShortCutToText(shortCut) + " is assigned to \"" + WithoutAmpersands(holder.Caption()) +
                   "\". Assign it to \"" + WithoutAmpersands(taker.Caption()) + "\" instead?";
        if (dialogs().question(box) != MessageButton::Yes)
            return false;
        // The holder may have the key as its primary or as a secondary one, and DropShortCut has
        // to be told which.
        DropShortCut(holder, holder.ShortCut() == shortCut, shortCut);
    }
    return true;
}

void TFrmToolBar::removeKey()
{
    TAction *action = selectedKeyAction();
    const int row = m_currentKeys->currentRow();
    if (!action || row < 0 || static_cast<std::size_t>(row) >= m_listedKeys.size())
        return;
    // A copy, because the entry is erased below. The same row then goes from both the vector and
    // the list, which keeps them in step.
    const ListedKey removed = m_listedKeys[static_cast<std::size_t>(row)];
    DropShortCut(*action, removed.primary, removed.shortCut);
    m_listedKeys.erase(m_listedKeys.begin() + row);
    delete m_currentKeys->takeItem(row);
    if (m_listedKeys.empty()) {
        m_currentKeys->clear();
        m_currentKeys->addItem(QString::fromLatin1(kNone));
    }
    // Nothing stays selected: the next line clicked enables Remove again.
    m_currentKeys->setCurrentRow(-1);
    // Taking the line out can move the selection and enable the button through the signal, so it
    // is disabled last.
    m_remove->setEnabled(false);
}

// --- The Toolbars tab -------------------------------------------------------------------

void TFrmToolBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guardedSlot("Toolbar Setup show", [this] {
        refreshToolbarChecks();
        m_shownToolbar = m_toolbars.empty() ? -1 : 0;
        {
            const QSignalBlocker quiet(m_toolbarList);
            m_toolbarList->setCurrentRow(m_shownToolbar);
        }
        ListToolbarCommands();
    });
}

// Relies on each row having its entry in m_toolbars under the same number. A destroyed tool bar
// keeps its line and is shown unchecked.
void TFrmToolBar::refreshToolbarChecks()
{
    for (int row = 0; row < m_toolbarList->count(); ++row) {
        const QToolBar *toolBar = m_toolbars[static_cast<std::size_t>(row)].toolBar.data();
        m_toolbarList->item(row)->setCheckState(toolBar && toolbarShown(*toolBar) ? Qt::Checked
                                                                                  : Qt::Unchecked);
    }
}

// The check marks of the tool bar being left are applied before m_shownToolbar changes, because
// ApplyToolbarCommands reads the tool bar from that field and the marks from the list still on
// screen. They take effect on switching, not only on OK.
void TFrmToolBar::toolbarSelected(int row)
{
    if (row == m_shownToolbar)
        return;
    ApplyToolbarCommands();
    m_shownToolbar = row;
    ListToolbarCommands();
}

// Lists the buttons of the tool bar at m_shownToolbar, with a check mark for those shown.
// Separators and controls without a known action get no line. An index out of range or a destroyed
// tool bar leaves the list empty.
void TFrmToolBar::ListToolbarCommands()
{
    m_commandList->clear();
    m_description->clear();
    if (m_shownToolbar < 0 || static_cast<std::size_t>(m_shownToolbar) >= m_toolbars.size())
        return;
    const QToolBar *toolBar = m_toolbars[static_cast<std::size_t>(m_shownToolbar)].toolBar.data();
    if (!toolBar)
        return;
    for (const QAction *placed : toolBar->actions()) {
        const QAction *qt = ItemButtonAction(*placed);
        const TAction *action = qt ? m_actions->List().Find(nameOf(*qt)) : nullptr;
        if (!action)
            continue;
        auto *line = new QListWidgetItem(qt->icon(), qtText(WithoutAmpersands(action->Caption())),
                                         m_commandList);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(ItemShown(*placed) ? Qt::Checked : Qt::Unchecked);
        line->setToolTip(qtText(action->Hint()));
    }
}

void TFrmToolBar::ApplyToolbarCommands()
{
    if (m_shownToolbar < 0 || static_cast<std::size_t>(m_shownToolbar) >= m_toolbars.size())
        return;
    QToolBar *toolBar = m_toolbars[static_cast<std::size_t>(m_shownToolbar)].toolBar.data();
    if (!toolBar)
        return;
    for (QAction *placed : toolBar->actions()) {
        const QAction *qt = ItemButtonAction(*placed);
        const TAction *action = qt ? m_actions->List().Find(nameOf(*qt)) : nullptr;
        if (!action)
            continue;
        // Lines are found by the caption without ampersands, the same text ListToolbarCommands
        // gave them, since their rows do not match the positions on the tool bar. A button without
        // a line keeps its state.
        const QList<QListWidgetItem *> lines = m_commandList->findItems(
            qtText(WithoutAmpersands(action->Caption())), Qt::MatchExactly);
        if (!lines.isEmpty())
            SetItemShown(*placed, lines.first()->checkState() == Qt::Checked);
    }
}

void TFrmToolBar::ApplyToolbarChecks()
{
    for (int row = 0; row < m_toolbarList->count(); ++row) {
        const Registered &entry = m_toolbars[static_cast<std::size_t>(row)];
        const bool checked = m_toolbarList->item(row)->checkState() == Qt::Checked;
        // The action is set along with the tool bar, so menus that show it agree at once.
        entry.visibility->SetChecked(checked);
        if (entry.toolBar)
            showToolbar(m_main, *entry.toolBar, checked);
    }
}

// Applies what is still pending: the tool-bar check marks, the icon size and the commands of the
// tool bar on show, as those of the others were applied on switching. Shortcuts are written to the
// file here; the layout is not.
void TFrmToolBar::okClicked()
{
    ApplyToolbarChecks();
    ApplyIconSize();
    ApplyToolbarCommands();
    SaveShortcuts(m_layoutFile.empty() ? GetDesktopsIniName() : m_layoutFile, "");
    accept();
}

// Puts the name in three places: the tool bar's title, the caption of its ribbon group and the tab
// of the page that holds it. The object name stays, so UserToolbar and the layout keys still find
// the tool bar. An empty name changes nothing.
void TFrmToolBar::renameUserToolbar()
{
    QToolBar *user = UserToolbar();
    const QString name = m_userName->text();
    if (!user || name.isEmpty())
        return;
    user->setWindowTitle(name);
    if (QWidget *group = user->parentWidget()) {
        if (auto *caption = group->findChild<QLabel *>(QStringLiteral("RibbonGroupCaption")))
            caption->setText(name);
    }
    RibbonBar &ribbon = m_main.Ribbon();
    for (int page = 0; page < ribbon.pageCount(); ++page) {
        if (ribbon.toolBars(page).contains(user))
            ribbon.tabRow().setTabText(page, name);
    }
}

// --- The seam -----------------------------------------------------------------------------

void ToolbarSetupSeam::Prepare(TActionList &)
{
    if (m_dialog)
        m_dialog->Prepare();
}

void ToolbarSetupSeam::ResetToolbars()
{
    if (m_dialog)
        m_dialog->ResetToolbars();
}

void ToolbarSetupSeam::LoadShortcutsAndCategories()
{
    if (m_dialog)
        m_dialog->LoadShortcutsAndCategories();
}

void ToolbarSetupSeam::LoadNamedLayout(const std::string &file, const std::string &name)
{
    if (m_dialog)
        m_dialog->LoadNamedLayout(file, name);
}

void ToolbarSetupSeam::SaveNamedLayout(const std::string &file, const std::string &name)
{
    if (m_dialog)
        m_dialog->SaveNamedLayout(file, name);
}

void ToolbarSetupSeam::EraseToolbarLayout(const std::string &name, const std::string &file)
{
    if (m_dialog)
        m_dialog->EraseToolbarLayout(name, file);
}

void ToolbarSetupSeam::ApplyUserToolbarName()
{
    if (m_dialog)
        m_dialog->renameUserToolbar();
}

// The seam starts without a dialog; CreateToolbarSetup attaches one later.
std::unique_ptr<ToolbarSeam> MakeToolbarSetupSeam()
{
    return std::make_unique<ToolbarSetupSeam>();
}

// Needs the seam to be in place in the main window already. The caller gets ownership of the
// dialog, while the seam is handed a reference to it.
std::unique_ptr<QObject> CreateToolbarSetup(Tfzdwmain &main)
{
    auto dialog = std::make_unique<TFrmToolBar>(main);
    main.Seams().Toolbar->Attach(*dialog);
    return dialog;
}

} // namespace qvx
