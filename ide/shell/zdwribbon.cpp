// The main window's ribbon and menus: the ribbon built from its table with the File button and
// the help icon, its page rules, the hints of its buttons, the bold items of the New and Open
// menus, and the window style with the menu scheme that shows the ribbon or the classic menus.
#include "ide/shell/zdwmain.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zdwhelp.h"
#include "ide/shell/core/ribbonlayout.h"
#include "ide/shell/core/windowstyle.h"
#include "ide/shell/filepopup.h"
#include "ide/shell/ribbonicons.h"
#include "ide/shell/toolbarbutton.h"
#include "ide/shell/windowstylesheet.h"
#include "ide/shell/zdwactiontable.h"
#include "ui/actionbinding.h"
#include "ui/aniicon.h"
#include "ui/ribbonbar.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Builds two menu schemes over one set of actions and switches between them. The ribbon is made
// page by page from a layout table, and its buttons and menus reuse the QActions of m_binding, so
// a change to an action shows wherever it appears. buildRibbon creates everything once and ends by
// showing the ribbon; ApplyWindowStyle later picks the scheme from the editor properties. Each
// scheme has its own compile-unit menu, and setMenuScheme hands the navigator the one in use.
// Event hooks keep arrows, menu items, icons and hints in step with changes made elsewhere.
constexpr int kRibbonImageSize = 32;
constexpr int kFileMenuReopenDelayMs = 250;
constexpr int kFileButtonSize = 48;
constexpr int kHelpIconSize = 32;
constexpr int kFindComboWidth = 220;
constexpr int kDesktopComboWidth = 170;
constexpr const char *kHintTitle = "hintTitle";
constexpr const char *kHintBody = "hintBody";
constexpr const char *kHintNotes = "hintNotes";

// An event filter made of a function; it lives as long as the object it watches.
class EventHook final : public QObject {
public:
    using Body = std::function<bool(QEvent *event)>;
    // The watched object becomes the hook's parent, so callers create hooks with new and never
    // delete them.
    EventHook(QObject &watched, Body body) : QObject(&watched), m_body(std::move(body))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Starts as false, so an event whose body gives no result still reaches the watched
        // object.
        bool handled = false;
        guardedSlot("event hook", [&] { handled = m_body(event); });
        return handled;
    }

private:
    Body m_body;
};

// A button's drop-down arrow shows only while its menu has more than one item: the navigator
// fills the compile-unit menus with a project's units, and one unit leaves nothing to choose.
void arrowWhileFilled(QToolButton &button, QMenu &menu)
{
    // Holds both objects by reference and is kept by a hook on the menu, so the button must live
    // as long as the menu does.
    const auto follow = [&button, &menu] {
        const bool several = menu.actions().size() > 1;
        button.setPopupMode(several ? QToolButton::MenuButtonPopup
                                    : QToolButton::DelayedPopup);
        // Taking the menu away is what removes the arrow: with no unit or one unit the button is
        // plain, and from two units on it is split.
        button.setMenu(several ? &menu : nullptr);
        ShapeRibbonButton(button);
    };
    // Sets the starting state, since the hook reacts only to later changes.
    follow();
    new EventHook(menu, [follow](QEvent *event) {
        // Qt sends these events after changing the action list, so the count read in follow is
        // already the new one. Returning false leaves the menu its own handling of the event.
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
            follow();
        return false;
    });
}

// A menu's own item shows only while the menu has more than one item.
void itemWhileFilled(QMenu &menu)
{
    // The menu action is the entry that stands for this menu in its parent menu, so hiding it
    // hides the whole submenu.
    menu.menuAction()->setVisible(menu.actions().size() > 1);
    new EventHook(menu, [&menu](QEvent *event) {
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
            menu.menuAction()->setVisible(menu.actions().size() > 1);
        return false;
    });
}

// Both texts are escaped because captions and notes may hold "&" or "<". They are filled in with
// one arg call, so a "%2" inside the title is not mistaken for the place of the body.
QString hintHtml(const QString &title, const QString &body)
{
    return QStringLiteral("<p style='white-space:pre'><b>%1</b></p>%2")
        .arg(title.toHtmlEscaped(), body.toHtmlEscaped());
}

} // namespace

// Collects the category's actions in the order of the action list. The menu shows the shared
// QActions without owning them, and a category with no actions gives an empty menu.
QMenu *Tfzdwmain::categoryMenu(std::string_view category, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (std::size_t i = 0; i < m_actions.Count(); ++i) {
        TAction &action = m_actions.At(i);
        if (action.Category() == category)
            menu->addAction(m_binding->qaction(action));
    }
    return menu;
}

// Without extra names the menu is simply the category's list. With them, the named actions come
// first and the category, if one is given, follows as a submenu below a separator.
QMenu *Tfzdwmain::dropDownMenu(const RibbonItem &item, QWidget *parent)
{
    if (item.More.empty())
        return categoryMenu(item.Menu, parent);
    auto *menu = new QMenu(parent);
    for (const char *name : item.More)
        menu->addAction(m_binding->qaction(name));
    // Tests for an empty string, so Menu must not be null; a table entry without a category uses
    // "".
    if (*item.Menu) {
        QMenu *category = categoryMenu(item.Menu, menu);
        category->setTitle(QString::fromLatin1(item.Menu));
        menu->addSeparator();
        menu->addMenu(category);
    }
    return menu;
}

// Needs m_classicCompileMenu, m_binding and the parts in place, as it uses them unchecked. The
// pages come before the steps that use their controls, and setMenuScheme comes last because it
// needs the menu bar, the ribbon and both compile-unit menus.
void Tfzdwmain::buildRibbon()
{
    // Kept in a member because QMainWindow::menuBar() makes a new, empty bar whenever the menu
    // widget is something else, such as the ribbon.
    m_menuBar = menuBar();
    m_ribbon = new RibbonBar(this);

    // The File button and the help icon: animated icons over the room the tab row keeps for
    // them (FormResize places them). The File button shows the File pop-up; its menu of the
    // same commands stands in while the recent lists have made no pop-up.
    m_fileButtonPlace = new QWidget(m_ribbon);
    // Reserves 58 by 48 pixels in the tab row; the icon itself is a child of the ribbon, not of
    // this placeholder.
    m_fileButtonPlace->setFixedSize(kFileButtonSize + 10, kFileButtonSize);
    m_ribbon->setLeftCorner(m_fileButtonPlace);
    m_fileButton = new AniIcon(m_ribbon);
    m_fileButton->setObjectName(QStringLiteral("FileButton"));
    m_fileButton->resize(kFileButtonSize, kFileButtonSize);
    m_fileButton->Center = true;
    m_fileButton->setToolTip(QStringLiteral("File"));
    LoadShellAnimation(*m_fileButton, "filebutton.ani");
    m_fileMenu = new QMenu(m_fileButton);
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    for (const char *name : FilePopUpCommands()) {
        const std::string_view command(name);
        // An empty name in the command table stands for a separator.
        if (command.empty()) {
            m_fileMenu->addSeparator();
        } else if (command == "ActionFileNew" || command == "ActionFileOpen") {
            QMenu *sub = categoryMenu(command == "ActionFileNew" ? "New" : "Open", m_fileMenu);
            sub->setTitle(qtText(m_actions.GetNamed(command).Caption()));
            m_fileMenu->addMenu(sub);
        } else {
            m_fileMenu->addAction(m_binding->qaction(command));
        }
    }
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_binding->qaction("ActionFileExit"));
    // The time of hiding lets ShowFileMenu tell a click that has just closed this menu from one
    // that should open it.
    connect(m_fileMenu, &QMenu::aboutToHide, this,
            [this] { m_fileMenuHiddenAt = QDateTime::currentMSecsSinceEpoch(); });
    connect(m_fileButton, &AniIcon::clicked, this,
            [this] { guardedSlot("File button", [this] { ShowFileMenu(); }); });

    // The help icon and its menu, the classic Help menu's items.
    m_helpButtonPlace = new QWidget(m_ribbon);
    // Works out to 44 by 32 pixels: 32 * 1.25 + 4 wide and 32 high.
    m_helpButtonPlace->setFixedSize(static_cast<int>(kHelpIconSize * 1.25) + 4, kHelpIconSize);
    m_ribbon->setRightCorner(m_helpButtonPlace);
    m_helpButton = new AniIcon(m_ribbon);
    m_helpButton->setObjectName(QStringLiteral("HelpButton"));
    m_helpButton->resize(kHelpIconSize, kHelpIconSize);
    m_helpButton->Center = true;
    m_helpButton->setToolTip(QStringLiteral("Help"));
    LoadShellAnimation(*m_helpButton, "helpicon.ani");
    m_helpMenu = new QMenu(m_helpButton);
    m_helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    for (const MenuLayout &layout : ClassicMenuLayout()) {
        if (std::string_view(layout.Caption) != "&Help")
            continue;
        for (const MenuCategory &category : layout.Categories) {
            QMenu *items = categoryMenu(category.Category, m_helpMenu);
            if (category.Submenu) {
                items->setTitle(QString::fromLatin1(category.Category));
                m_helpMenu->addMenu(items);
            } else {
                // A category that is not a submenu lends only its actions: they are listed
                // directly in the help menu, and the menu that gathered them stays behind as an
                // unseen child.
                m_helpMenu->addActions(items->actions());
            }
        }
    }
    connect(m_helpButton, &AniIcon::clicked, this,
            [this] { guardedSlot("help icon", [this] { ShowHelpMenu(); }); });
    // The ribbon lays its tab row out on its own too (a menu scheme switched, a collapse).
    for (QWidget *watched : {static_cast<QWidget *>(m_ribbon), m_fileButtonPlace, m_helpButtonPlace}) {
        // The icons are not laid out with their placeholders, so each move or resize of the ribbon
        // or a placeholder must position them again.
        new EventHook(*watched, [this](QEvent *event) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
                FormResize();
            return false;
        });
    }

    // Runs on across all pages instead of restarting on each, so every tool bar passes a different
    // index to its icons.
    int barIndex = 0;
    for (const RibbonPage &page : RibbonPages()) {
        const int index = m_ribbon->addPage(QString::fromLatin1(page.Caption));
        for (const RibbonToolBar &bar : page.ToolBars)
            buildRibbonToolBar(index, bar, barIndex++);
    }
    connect(m_ribbon, &RibbonBar::pageAboutToChange, this, [this](int from, int to) {
        guardedSlot("ribbon page change", [&] { ribbonPageAboutToChange(from, to); });
    });
    connect(m_ribbon, &RibbonBar::pageChanged, this, [this](int page) { m_menuPage = page; });
    // Has to follow the page loop, which creates the button; without the button it returns at
    // once. The first binding also gives all ribbon buttons their hints.
    bindDebugFileButton();

    // The classic Compile menu's compile-unit item, for the navigator to fill.
    m_compileUnitMenu = new QMenu(QStringLiteral("Compile &Unit"), m_classicCompileMenu);
    m_compileUnitMenu->setObjectName(QStringLiteral("CompileUnitMenu"));
    m_classicCompileMenu->addMenu(m_compileUnitMenu);
    itemWhileFilled(*m_compileUnitMenu);

    // The combo box is created while the pages are built, so it can be handed over only now.
    m_parts.Seams.Find->SetFindCombo(m_findCombo);

    TAction &showFileMenu = m_actions.Get("ShowFileMenuAct");
    showFileMenu.OnExecute = [this](TAction &) { ShowFileMenu(); };
    // The File menu belongs to the ribbon, so its action is off in the classic scheme. The help
    // action stays on because ShowHelpMenu handles both schemes.
    showFileMenu.OnUpdate = [this](TAction &action) { action.SetEnabled(!m_classicMenu); };
    TAction &showHelpMenu = m_actions.Get("Show_HELP_MENU");
    showHelpMenu.OnExecute = [this](TAction &) { ShowHelpMenu(); };
    showHelpMenu.OnUpdate = [](TAction &action) { action.SetEnabled(true); };

    setMenuScheme(false);
}

// Fills one tool bar from its table entry. Buttons go straight onto the bar, while consecutive
// controls share a host widget that stacks them in rows.
void Tfzdwmain::buildRibbonToolBar(int page, const RibbonToolBar &bar, int barIndex)
{
    const QString name = QString::fromLatin1(bar.Name);
    // This tool bar already exists in the main window, so it is moved into the ribbon whole and
    // its table items are not built.
    if (bar.Name == kCompilerSelectToolBar && m_compilerSelectBar) {
        removeToolBar(m_compilerSelectBar);
        m_compilerSelectBar->setOrientation(Qt::Vertical); // the combo over its button
        m_ribbon->insertToolBar(page, m_compilerSelectBar, name);
        return;
    }
    QToolBar *toolBar = m_ribbon->addToolBar(page, name);
    toolBar->setObjectName(name);
    toolBar->setIconSize(QSize(kRibbonImageSize, kRibbonImageSize));
    QVBoxLayout *column = nullptr; // controls stack in a column until the next button
    for (const RibbonItem &item : bar.Items) {
        if (item.Control != RibbonControl::Button && item.Control != RibbonControl::DebugFileButton) {
            if (!column) {
                auto *host = new QWidget(toolBar);
                column = new QVBoxLayout(host);
                column->setContentsMargins(4, 2, 6, 2);
                column->setSpacing(4);
                toolBar->addWidget(host);
            }
            QWidget *control = makeRibbonControl(item, column->parentWidget());
            // The direction sits beside the box before it.
            if (item.Control == RibbonControl::DirectionCombo && column->count() > 0) {
                // Looks for the last row of the column and appends to it; if there is none, the
                // combo box gets a row of its own like any other control.
                QLayoutItem *last = column->itemAt(column->count() - 1);
                if (auto *row = qobject_cast<QHBoxLayout *>(last->layout())) {
                    row->addWidget(control);
                    continue;
                }
            }
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(control);
            column->addLayout(row);
            continue;
        }
        // A button ends the column, so a control after it starts a new one to its right.
        column = nullptr;
        TAction &action = m_actions.GetNamed(item.Action);
        QAction *qt = m_binding->qaction(action);
        GiveRibbonIcon(*qt, *style(), action.Name(), barIndex);
        QToolButton *button = nullptr;
        if (item.Control == RibbonControl::DebugFileButton) {
            // Bound by hand: the caption stays "Debug &File" whichever view it runs.
            button = new QToolButton(toolBar);
            button->setObjectName(QStringLiteral("DebugFileButton"));
            button->setText(QStringLiteral("Debug &File"));
            button->setIcon(qt->icon());
            button->setIconSize(toolBar->iconSize());
            button->setAutoRaise(true);
            ShapeRibbonButton(*button);
            // Reads the member at the moment of the click, so binding the button to another action
            // needs no new connection.
            connect(button, &QToolButton::clicked, this, [this] {
                if (m_debugFileAction)
                    m_debugFileAction->trigger();
            });
            toolBar->addWidget(button);
            m_debugFileButton = button;
        } else {
            button = AddActionButton(*toolBar, *qt, action.Name(), true);
            if (!button)
                continue;
        }
        // Stored on the button because applyRibbonHints later works from the buttons alone,
        // without the table.
        button->setProperty(kHintNotes, qtText(item.Notes));
        if (*item.Menu || !item.More.empty()) {
            button->setMenu(dropDownMenu(item, button));
            button->setPopupMode(QToolButton::MenuButtonPopup);
            ShapeRibbonButton(*button);
        } else if (action.Name() == "ActionCompile") {
            // Starts out empty, so the button first appears without an arrow; units added later
            // through the navigator bring it up.
            m_compileButtonMenu = new QMenu(button);
            m_compileButtonMenu->setObjectName(QStringLiteral("CompileButtonMenu"));
            arrowWhileFilled(*button, *m_compileButtonMenu);
        }
    }
}

// Creates the control and keeps it in the matching member, through which the rest of the window
// reaches it.
QWidget *Tfzdwmain::makeRibbonControl(const RibbonItem &item, QWidget *parent)
{
    switch (item.Control) {
    case RibbonControl::FindCombo: {
        m_findCombo = new QComboBox(parent);
        m_findCombo->setObjectName(QStringLiteral("FindCombo"));
        m_findCombo->setEditable(true);
        // Keeps Qt from adding typed text to the list on Enter; the handler below passes the text
        // to RememberSearch instead.
        m_findCombo->setInsertPolicy(QComboBox::NoInsert);
        m_findCombo->setMinimumWidth(kFindComboWidth);
        m_findCombo->setToolTip(qtText(item.Notes));
        m_findCombo->lineEdit()->setPlaceholderText(QStringLiteral("Find"));
        // Enter runs "Find" on the text.
        connect(m_findCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            guardedSlot("find text", [&] {
                // The text is remembered before the action runs, so that the search started by
                // Find can already draw on it.
                m_parts.Seams.Find->RememberSearch(m_findCombo->currentText().toStdString());
                m_actions.Get("ActionEditFind").Execute();
            });
        });
        return m_findCombo;
    }
    case RibbonControl::IgnoreCaseBox:
        m_ignoreCase = new QCheckBox(QStringLiteral("Ignore Case"), parent);
        m_ignoreCase->setObjectName(QStringLiteral("IgnoreCaseBox"));
        m_ignoreCase->setChecked(m_matchCase);
        connect(m_ignoreCase, &QCheckBox::toggled, this, [this](bool on) { m_matchCase = on; });
        return m_ignoreCase;
    case RibbonControl::DirectionCombo:
        m_directionCombo = new QComboBox(parent);
        m_directionCombo->setObjectName(QStringLiteral("DirectionCombo"));
        for (const char *direction : SearchDirections())
            m_directionCombo->addItem(QString::fromLatin1(direction));
        m_directionCombo->setCurrentIndex(2); // forward
        return m_directionCombo;
    case RibbonControl::DesktopCombo:
        m_desktopCombo = new QComboBox(parent);
        m_desktopCombo->setObjectName(QStringLiteral("DesktopCombo"));
        m_desktopCombo->setMinimumWidth(kDesktopComboWidth);
        m_desktopCombo->setToolTip(qtText(item.Notes));
        return m_desktopCombo;
    case RibbonControl::Button:
    case RibbonControl::DebugFileButton:
        break;
    }
    // Reached only for the two button kinds, which buildRibbonToolBar handles itself; it keeps the
    // result from ever being null.
    return new QWidget(parent);
}

// Maps the combo box entries 0, 1 and 2 to -1, 0 and 1. The initial entry 2 therefore gives 1,
// forward. The order of SearchDirections must keep to this.
int Tfzdwmain::SearchDirection() const
{
    return m_directionCombo->currentIndex() - 1;
}

bool Tfzdwmain::RibbonExpanded() const
{
    return m_ribbon->isExpanded();
}

void Tfzdwmain::SetRibbonExpanded(bool expanded)
{
    m_ribbon->setExpanded(expanded);
}

void Tfzdwmain::ribbonPageAboutToChange(int from, int to)
{
    // Tool bars lay themselves out anew when switched off and on.
    const auto relayOut = [](QToolBar *toolBar) {
        // A bar that was switched off stays off, since show() would bring it back. isHidden() does
        // not count a bar as hidden merely because its page is out of sight.
        if (!toolBar || toolBar->isHidden())
            return;
        toolBar->hide();
        toolBar->show();
    };
    // All bars of the page being left are laid out anew, but on the page being entered only the
    // ones named below.
    for (QToolBar *toolBar : m_ribbon->toolBars(from))
        relayOut(toolBar);
    const std::string entering = m_ribbon->pageCaption(to).toStdString();
    // Gives null when the page has no such bar, which relayOut accepts.
    const auto toolBarNamed = [this, to](std::string_view name) -> QToolBar * {
        for (QToolBar *toolBar : m_ribbon->toolBars(to)) {
            if (toolBar->windowTitle().toStdString() == name)
                return toolBar;
        }
        return nullptr;
    };
    // The user tools' buttons come and go with the tools set up while their page is hidden.
    if (entering == kToolsPage) {
        relayOut(toolBarNamed(kToolsToolBar));
    } else if (entering == kDebugPage) {
        relayOut(toolBarNamed(kDebugToolBar));
        relayOut(toolBarNamed(kDebuggerControlToolBar));
    } else if (entering == kCompilePage) {
        relayOut(toolBarNamed(kCompileToolBar));
        // The debug file format may have changed while another page was in front, so the button is
        // bound again on entry.
        bindDebugFileButton();
    }
}

// Points the Debug File button at the view that fits the current debug file format. It can be
// called at any time: without a button, or with the action unchanged, it does nothing.
void Tfzdwmain::bindDebugFileButton()
{
    if (!m_debugFileButton)
        return;
    constexpr int kCoffFormat = 4;
    // Format 4 selects the COFF view; every other value falls to the COD view.
    const bool coff = m_parts.Build->DebugFileFormat() == kCoffFormat;
    QAction *action = m_binding->qaction(coff ? "ViewCOFFAct" : "ViewCODAct");
    if (action == m_debugFileAction)
        return;
    // The old action must let go of the button first, or its later changes would go on setting the
    // button's enabled state.
    if (m_debugFileAction)
        disconnect(m_debugFileAction, &QAction::changed, m_debugFileButton, nullptr);
    m_debugFileAction = action;
    const auto follow = [button = m_debugFileButton, action] {
        button->setEnabled(action->isEnabled());
    };
    // Applied once by hand, because the changed signal comes only with the next change.
    follow();
    connect(action, &QAction::changed, m_debugFileButton, follow);
    // The button's hint is taken from the bound action, so it has to be made anew after a switch.
    applyRibbonHints();
}

// Writes hint title and body into each button's properties, where the tooltip hook reads them when
// it shows. It may run repeatedly: later calls replace the texts but add no second hook.
void Tfzdwmain::applyRibbonHints()
{
    for (QToolButton *button : m_ribbon->findChildren<QToolButton *>()) {
        // The Debug File button is bound by hand and has no default action, so its action comes
        // from the member.
        QAction *qt = button == m_debugFileButton ? m_debugFileAction : button->defaultAction();
        // The QAction's object name serves as the key to its TAction; buttons that lead to no
        // known action keep their ordinary tooltip.
        TAction *action = qt ? m_actions.Find(qt->objectName().toStdString()) : nullptr;
        if (!action)
            continue;
        const std::string notes = button->property(kHintNotes).toString().toStdString();
        button->setProperty(kHintTitle, qtText(RibbonHintTitle(*action)));
        button->setProperty(kHintBody, qtText(RibbonHintBody(notes, *action)));
        // The mark on the button prevents a further hook with every call, which would pile up on
        // the same button.
        if (button->property("hintWatched").toBool())
            continue;
        button->setProperty("hintWatched", true);
        new EventHook(*button, [this, button](QEvent *event) {
            if (event->type() != QEvent::ToolTip)
                return false;
            const QString body = button->property(kHintBody).toString();
            // With no body nothing is shown, yet the event counts as handled, so Qt does not put
            // up its default tooltip instead.
            if (body.isEmpty()) {
                QToolTip::hideText();
                return true;
            }
            HintControl = button;
            HintShown = true;
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               hintHtml(button->property(kHintTitle).toString(), body), button);
            return true;
        });
    }
}

void Tfzdwmain::ShowFileMenu()
{
    // A click on the File button while the panel shows closes the panel (it hides itself on
    // the press), and must not open it again.
    const QPoint below = m_fileButton->mapToGlobal(QPoint(0, m_fileButton->height() - 5));
    if (TFrmQVXPopUp *popUp = m_parts.Seams.RecentLists->FilePopUp()) {
        // With the limit of 250 ms, a panel hidden at 1000 stays closed for a click at 1200 but
        // opens for one at 1300.
        if (popUp->isVisible() || popUp->Now() - popUp->HiddenAt() <= kFileMenuReopenDelayMs)
            return;
        popUp->SetHelpFile(HelpFileFolder(true));
        popUp->move(below);
        popUp->show();
    } else {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (m_fileMenu->isVisible() || now - m_fileMenuHiddenAt <= kFileMenuReopenDelayMs)
            return;
        m_fileMenu->popup(below);
    }
    // Only a widget inside this window gives up the focus; a focused widget in another window,
    // such as a floating panel, keeps it.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // While "MenuHide" is checked, opening the File menu also collapses the ribbon.
    if (m_actions.Get("MenuHide").Checked())
        SetRibbonExpanded(false);
}

void Tfzdwmain::ShowHelpMenu()
{
    if (m_classicMenu) {
        // The classic scheme has no help icon, so the last menu of the bar is opened; this relies
        // on Help standing last there.
        const QList<QAction *> menus = m_menuBar->actions();
        if (!menus.isEmpty())
            m_menuBar->setActiveAction(menus.last());
        return;
    }
    // Opens at the middle of the icon's lower edge: for the 32-pixel icon, at 16 across and 32
    // down.
    m_helpMenu->popup(
        m_helpButton->mapToGlobal(QPoint(m_helpButton->width() / 2, m_helpButton->height())));
}

void Tfzdwmain::emboldenTaggedMenuItems()
{
    QFont bold = QApplication::font("QMenu");
    bold.setBold(true);
    // pointSizeF() is -1 for a font sized in pixels, which then becomes bold without growing. A
    // 9-point font becomes 12 points.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 3);
    for (std::size_t i = 0; i < m_actions.Count(); ++i) {
        TAction &action = m_actions.At(i);
        // The font is set on the shared QAction, so the emphasis appears in every menu that lists
        // it.
        if ((action.Category() == "New" || action.Category() == "Open") && action.Tag() == 1)
            m_binding->qaction(action)->setFont(bold);
    }
}

// Swaps the window's menu widget between the menu bar and the ribbon. Calling it again with the
// same scheme is harmless: the swap is skipped and only visibility, unit menu and action state are
// set again.
void Tfzdwmain::setMenuScheme(bool classic)
{
    m_classicMenu = classic;
    QWidget *shown = classic ? static_cast<QWidget *>(m_menuBar) : m_ribbon;
    QWidget *hidden = classic ? static_cast<QWidget *>(m_ribbon) : m_menuBar;
    if (menuWidget() != shown) {
        // setMenuWidget deletes the widget it replaces; the one shown now is kept instead.
        layout()->setMenuBar(nullptr);
        setMenuWidget(shown);
    }
    // The replaced widget remains alive for the next switch, so it has to be hidden explicitly.
    hidden->hide();
    shown->show();
    // From here on the navigator works with the unit menu of the visible scheme.
    m_parts.Seams.Navigator->SetCompileUnitMenu(classic ? m_compileUnitMenu : m_compileButtonMenu);
    // Brings the action's enabled state in line with m_classicMenu at once, without waiting for
    // the next update.
    m_actions.Get("ShowFileMenuAct").Update();
}

// Carries the chosen tool bar style to the window and to the parts that draw themselves, then sets
// the menu scheme. It needs the ribbon built, since setMenuScheme uses it.
void Tfzdwmain::ApplyWindowStyle()
{
    const WindowStyle &style = WindowStyleFor(m_toolbarStyle);
    setStyleSheet(WindowStyleSheet(style));
    // Tool bars dock at the top and on the left; dock forms never at the top (their hosts
    // refuse it) and the status bar stays at the bottom.
    for (QToolBar *toolBar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea);
    m_parts.Seams.EditorProperties->ApplyWindowStyle(style);
    m_parts.Seams.Navigator->ApplyWindowStyle(style);
    m_parts.Seams.RecentLists->ApplyWindowStyle(style);
    constexpr int kClassicMenus = 1;
    setMenuScheme(m_parts.Seams.EditorProperties->MenuStyle() == kClassicMenus);
    // Follows the scheme change, which may have given the navigator a different unit menu; the
    // tree is refreshed first and the current unit marked last.
    m_parts.Seams.Navigator->RefreshProjectTree(ProjectBaseName());
    m_parts.Seams.Navigator->MarkCompileUnit();
}

} // namespace qvx
