/*
 * Saves, loads, resets and deletes named arrangements of the main window, its toolbars and its
 * dock windows. Attach has to run first: it wires the actions and the combo, and without it main()
 * throws while LoadDesktop just returns. Layouts go to the desktops file in sections built from
 * DesktopKey, whereas tool-panel states and the list of names go to the settings file, so saving
 * and deleting touch both. RebuildDesktopMenu reads the list back and refills the window's names,
 * the combo and the menu after a save, delete or reset.
 */
#include "ide/shell/desktops.h"

#include <cmath>
#include <stdexcept>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

#include "common/exportframe.h"
#include "common/zk_dirs.h"
#include "ide/build/outputform.h"
#include "ide/debugger/debugdockform.h"
#include "ide/shell/core/desktoplist.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/tabdockhost.h"
#include "ide/shell/seldesktop.h"
#include "ide/shell/zdwmain.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "ui/actionbinding.h"
#include "ui/dialogs.h"
#include "platform/textkit.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// The lParam with which PostLoadDesktop loads the last desktop; other values make it reset.
constexpr int kLoadLastDesktop = 51;
// Matched against the "tag" property, which tells the debug page control from other tab widgets
// inside the debugger window.
constexpr int kDebugPageControlTag = 500;
constexpr const char *kBadName =
    "A desktop name cannot hold \"]\" or control characters.";

// The available area of the window's own screen, then of the primary one. The fixed rectangle
// keeps the sizes computed from it above zero when there is no screen at all.
QRect screenArea(const QWidget &window)
{
    if (const QScreen *screen = window.screen())
        return screen->availableGeometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {0, 0, 1024, 768};
}

// Window updates of the main window and its floating windows are held while a desktop loads,
// and released in every case.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget &main)
    {
        lock(main);
        // Holding updates on the main window covers its child widgets, but a floating shell is a
        // window of its own and needs its own hold.
        for (DockShell *shell : main.findChildren<DockShell *>()) {
            if (shell->isFloating())
                lock(*shell);
        }
    }
    ~UpdatesLock()
    {
        // Loading handles events, so a held window may be gone by now; the QPointer is null then
        // and the window is skipped.
        for (const QPointer<QWidget> &widget : m_locked) {
            if (widget)
                widget->setUpdatesEnabled(true);
        }
    }
    UpdatesLock(const UpdatesLock &) = delete;
    UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
    void lock(QWidget &widget)
    {
        // A widget whose updates are already off is not recorded, so the destructor does not end a
        // hold that was set elsewhere.
        if (!widget.updatesEnabled())
            return;
        widget.setUpdatesEnabled(false);
        m_locked.emplace_back(&widget);
    }
    std::vector<QPointer<QWidget>> m_locked;
};

// The "Disable" action is kept disabled while a desktop loads and gets its state back after.
class ActionHeld {
public:
    explicit ActionHeld(TAction &action) : m_action(action), m_enabled(action.Enabled())
    {
        // The initializer list has already read the old state; it must be taken before this call
        // changes it.
        m_action.SetEnabled(false);
    }
    ~ActionHeld() { m_action.SetEnabled(m_enabled); }
    ActionHeld(const ActionHeld &) = delete;
    ActionHeld &operator=(const ActionHeld &) = delete;

private:
    TAction &m_action;
    bool m_enabled;
};

// The debugger window's page control, where its debug windows dock.
QTabWidget *debugPages(QWidget *debugWindow)
{
    if (!debugWindow)
        return nullptr;
    for (QTabWidget *pages : debugWindow->findChildren<QTabWidget *>()) {
        if (pages->property("tag").toInt() == kDebugPageControlTag)
            return pages;
    }
    return nullptr;
}

std::vector<QWidget *> debugWindows(DebuggerServices &debugger)
{
    std::vector<QWidget *> windows;
    // Slots without a window give null and are left out, so the result may be shorter than
    // kDebugWindowCount, or empty.
    for (int index = 0; index < kDebugWindowCount; ++index) {
        if (TDebugDockForm *window = debugger.GetDebugWindow(index))
            windows.push_back(window);
    }
    return windows;
}

QRect globalBounds(const QWidget &widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// A name that every section and key built from it keeps as it is.
bool usableDesktopName(const std::string &name)
{
    // Tests bytes, not characters. The cast keeps the bytes of UTF-8 letters, negative where char
    // is signed, from passing as control characters. An empty name gets through, so callers test
    // for that themselves.
    for (const char c : name) {
        if (c == ']' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

TDesktops::TDesktops() = default;

TDesktops::~TDesktops()
{
    // The menu is the parent of these items and may have deleted them already; deleting the null
    // pointer left then does nothing.
    for (const QPointer<QAction> &item : m_items)
        delete item.data();
}

Tfzdwmain &TDesktops::main() const
{
    if (!m_main)
        throw std::logic_error("the desktops have no main window");
    return *m_main;
}

void TDesktops::Attach(Tfzdwmain &main)
{
    m_main = &main;
    // Ties an action to a member function and keeps it enabled at each update. The handler holds a
    // bare this, so this object must live as long as the action can fire.
    const auto wire = [this, &main](ActionName name, void (TDesktops::*execute)()) {
        TAction &action = main.Actions().Get(name);
        action.OnExecute = [this, execute](TAction &) { (this->*execute)(); };
        action.OnUpdate = [](TAction &updated) { updated.SetEnabled(true); };
        action.SetEnabled(true);
    };
    wire("DesktopSaveAct", &TDesktops::DesktopSaveActExecute);
    wire("DesktopDeleteAct", &TDesktops::DesktopDeleteActExecute);
    wire("DesktopSetDebugAct", &TDesktops::DesktopSetDebugActExecute);

    // textActivated comes from the user's choice alone, so changing the combo from code does not
    // load a desktop.
    QObject::connect(&main.DesktopCombo(), &QComboBox::textActivated, &main,
                     [this](const QString &text) {
                         guardedSlot("DesktopCombo change",
                                     [&] { DesktopComboChange(text.toStdString()); });
                     });

    // The Desktops menu is the classic Options menu's submenu; "Set Debug" is its last fixed
    // item.
    m_anchor = main.ActionBinding().qaction("DesktopSetDebugAct");
    // Looks through the objects showing the anchor action for the menu with this title. If none is
    // found, m_menu stays null and RebuildDesktopMenu fills the combo without adding menu items.
    for (QObject *object : m_anchor->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(object);
        if (menu && menu->title() == QLatin1String("Desktops")) {
            m_menu = menu;
            break;
        }
    }
}

void TDesktops::AddToolPanelTab(ToolPanelTab &tab)
{
    // Kept by address and not owned: the tab must stay alive as long as desktops are saved or
    // loaded. The order of registration is the order in which states are collected and applied.
    m_toolPanelTabs.push_back(&tab);
}

// ---- saving and loading

void TDesktops::SaveDesktop(const std::string &name)
{
    Tfzdwmain &window = main();
    const std::string key = DesktopKey(name);
    const std::string file = GetDesktopsIniName();
    // 1.
    window.Seams().Toolbar->SaveNamedLayout(file, key);
    // 2.
    IniFile desktops(file);
    desktops.WriteBool(key, "AUTO-HIDE", false);
    // 3.
    SaveDockLayout(desktops, key);
    // 4. Nothing is written for a desktop while no tool-panel tab exists.
    if (!m_toolPanelTabs.empty()) {
        // These states go to the settings file rather than the desktops file, which is why
        // deleteDesktop cleans up in both.
        IniFile settings(GetIniFileName());
        WriteToolPanelStates(settings, ToolPanelSection(name), toolPanelStates());
    }
}

void TDesktops::SaveDockLayout(IniFile &file, const std::string &key)
{
    Tfzdwmain &window = main();
    TDockingLib &docking = window.DockingLib();
    DebuggerServices &debugger = window.Debugger();
    // The section names are the key plus a fixed suffix, so key "X" gives "XOutputForm",
    // "Xfzdwdebug" and "XDock Sites". LoadDockLayout builds the same names; change a suffix in
    // both places or saved layouts are no longer found.
    docking.SaveFormLayout(file, &window.OutputWindow(), key + "OutputForm");
    if (TDockForm *debugWindow = debugger.Window())
        docking.SaveFormLayout(file, debugWindow, key + "fzdwdebug");
    debugger.SaveWindowLayouts(file, key);
    docking.SavePanels(file, key + "Dock Sites");
}

void TDesktops::LoadDesktop(const std::string &name)
{
    // A posted load can arrive while the program is closing, so the request is dropped quietly
    // instead of moving windows that are going away.
    if (!m_main || m_main->Closing || QCoreApplication::closingDown())
        return;
    Tfzdwmain &window = *m_main;
    TDockingLib &docking = window.DockingLib();
    DebuggerServices &debugger = window.Debugger();
    // 1.
    ActionHeld disable(window.Actions().Get("ActionDbgDisable"));
    UpdatesLock locked(window);
    const std::string key = DesktopKey(name);
    const QRect area = screenArea(window);

    // 2. Not every platform lets a window be put off-screen: the windows wait hidden.
    QWidget *output = &window.OutputWindow();
    if (docking.IsDockFormVisible(output))
        docking.CloseDockForm(output);
    docking.FloatForm(output, QRect(area.topLeft(), area.size() / 4), false);
    TDockForm *debugWindow = debugger.Window();
    QTabWidget *pages = debugPages(debugWindow);
    bool debugWindowVisible = false;
    QRect debugBounds;
    if (debugWindow) {
        // Visibility and bounds are read before the window is moved, because floating it to an
        // empty size destroys both. Step 3 uses the bounds and step 5 the visibility.
        debugWindowVisible = TDockingLib::FormVisible(debugWindow);
        debugBounds = globalBounds(*debugWindow);
        if (docking.IsDockFormVisible(debugWindow))
            debugger.DockAllWindows();
        // PanelOf gives a negative number for a window that is on no panel; such a window is left
        // where it is.
        if (docking.PanelOf(debugWindow) >= 0)
            docking.FloatForm(debugWindow, QRect(area.topLeft(), QSize(0, 0)), false);
    }
    if (pages)
        pages->hide();
    // Lets the pending events of the windows just moved be handled before the debug windows are
    // floated one by one.
    QCoreApplication::processEvents();

    // 3.
    const QSize undocked(static_cast<int>(std::lround(area.width() * 0.33)), area.height() / 2);
    for (QWidget *each : debugWindows(debugger)) {
        // A window on a panel or in a page control has no screen position of its own worth
        // keeping, so it floats at the debugger window's former corner. One that already floats
        // keeps its corner.
        const bool docked = docking.PanelOf(each) >= 0 || PageControlOf(each);
        const QPoint at = docked && debugWindow ? debugBounds.topLeft()
                                                : globalBounds(*each).topLeft();
        each->setEnabled(true);
        // The size is a third of the screen's width by half its height: an area of 1920 by 1040
        // gives 634 by 520.
        docking.FloatForm(each, QRect(at, undocked), false);
    }
    QCoreApplication::processEvents();

    // 4.
    const std::string file = GetDesktopsIniName();
    window.Seams().Toolbar->LoadNamedLayout(file, key);

    // 5.
    loadToolPanels(name);
    IniFile desktops(file);
    // Must come before LoadDockLayout, which docks a debugger window without a stored layout using
    // whatever visibility it has at that moment.
    if (debugWindow && debugWindowVisible)
        docking.SetFormVisible(debugWindow, true); // the layout keeps its visibility
    LoadDockLayout(desktops, key);
    // Follows the layouts, so that visibility is set on debug windows that are already in place.
    debugger.LoadWindowVisibility(desktops, key);

    // 6.
    docking.PostFitPanelHeight(DockPanel::Bottom);

    // 7.
    for (ActionName view : kPanelViewActions)
        window.Actions().Get(view).Update();
    window.Seams().Toolbar->ApplyUserToolbarName();
    // Ends the hiding from step 2, now that the debug windows have been put back.
    if (pages)
        pages->show();
}

bool TDesktops::LoadDockLayout(const std::string &key)
{
    IniFile desktops(GetDesktopsIniName());
    return LoadDockLayout(desktops, key);
}

// Places the forms first and reads the panels last. A form without a stored layout gets a default
// place instead: Output in a new tab host at the bottom, the debugger window on the right panel.
// The result is therefore true even when nothing was stored.
bool TDesktops::LoadDockLayout(IniFile &file, const std::string &key)
{
    Tfzdwmain &window = main();
    TDockingLib &docking = window.DockingLib();
    DebuggerServices &debugger = window.Debugger();
    // 1.
    QWidget *output = &window.OutputWindow();
    if (!docking.LoadFormLayout(file, output, key + "OutputForm", true))
        dockOutputInNewTabHost();
    // 2.
    if (TDockForm *debugWindow = debugger.Window()) {
        if (!docking.LoadFormLayout(file, debugWindow, key + "fzdwdebug", false))
            docking.DockOnPanel(debugWindow, DockPanel::Right,
                                TDockingLib::FormVisible(debugWindow));
    }
    // 3.
    debugger.LoadWindowLayouts(file, key);
    // 4.
    docking.LoadPanels(file, key + "Dock Sites");
    return true;
}

// ---- resetting

void TDesktops::ResetDesktop(bool rebuildDefaults)
{
    // Brings Output back to the bottom panel first in both cases. With rebuildDefaults the two
    // default desktops are then arranged and saved anew; otherwise the last desktop is loaded over
    // this base.
    Tfzdwmain &window = main();
    TDockingLib &docking = window.DockingLib();
    // 3.
    QWidget *output = &window.OutputWindow();
    docking.ShowDockForm(output);
    dockOutputAtBottom();
    // A quarter of the available height, so 260 for a height of 1040.
    docking.SetPanelSize(DockPanel::Bottom, screenArea(window).height() / 4);
    docking.SetFormVisible(output, true);
    QCoreApplication::processEvents();
    // 4.
    if (rebuildDefaults) {
        // The order counts, since SaveDesktop stores what is on screen. The default desktop is
        // saved before the debugger window is arranged and the standard toolbar hidden, so those
        // changes reach the debugging desktop alone.
        window.Debugger().DockAllWindows();
        SaveDesktop(std::string(kDefaultDesktop));
        AddDesktopName(std::string(kDefaultDesktop));
        arrangeDefaultDebugging();
        window.StandardToolBar().hide();
        SaveDesktop(std::string(kDefaultDebuggingDesktop));
        AddDesktopName(std::string(kDefaultDebuggingDesktop));
        window.DebugDesktop = kDefaultDebuggingDesktop;
        if (TDockForm *debugWindow = window.Debugger().Window())
            docking.CloseDockForm(debugWindow);
        // Has to follow both AddDesktopName calls, because it reads the names from the settings
        // file.
        RebuildDesktopMenu();
    } else {
        RebuildDesktopMenu();
        LoadDesktop(std::string(kLastDesktop));
    }
    // 5.
    window.ApplyWindowStyle();
}

// The Output window as a page of a tab host filling the bottom panel; one that is already
// there stays in its host.
void TDesktops::dockOutputAtBottom()
{
    Tfzdwmain &window = main();
    TDockingLib &docking = window.DockingLib();
    QWidget *output = &window.OutputWindow();
    // Being in a tab widget is not enough, as the debugger's page control is one too; the widget's
    // parent must be a tab dock host, and that host must sit on the bottom panel.
    const QTabWidget *pages = PageControlOf(output);
    const bool inTabHost = pages && qobject_cast<TTabDockHost *>(pages->parentWidget());
    if (inTabHost && docking.PanelOf(output) == static_cast<int>(DockPanel::Bottom))
        docking.ShowDockForm(output);
    else
        dockOutputInNewTabHost();
}

void TDesktops::dockOutputInNewTabHost()
{
    TDockingLib &docking = main().DockingLib();
    TTabDockHost &host = docking.CreateTabHost();
    // The host gets its page and is made visible before it goes on the panel, so the panel
    // receives a filled host.
    docking.DockInTabHost(&main().OutputWindow(), host, true);
    docking.SetHostVisible(host, true);
    docking.DockHostOnPanel(host, DockPanel::Bottom);
}

// "Default Debugging": the debugger window with every debug window on the right panel.
void TDesktops::arrangeDefaultDebugging()
{
    Tfzdwmain &window = main();
    TDockingLib &docking = window.DockingLib();
    DebuggerServices &debugger = window.Debugger();
    TDockForm *debugWindow = debugger.Window();
    if (!debugWindow)
        return;
    // The window is shown and floated at its present bounds first, then collects its debug
    // windows, and goes on the right panel as a whole. A screen 1920 wide gives that panel a width
    // of 634.
    docking.ShowDockForm(debugWindow);
    docking.FloatForm(debugWindow, globalBounds(*debugWindow), true);
    debugger.DockAllWindows();
    for (QWidget *each : debugWindows(debugger))
        docking.ShowDockForm(each);
    docking.DockOnPanel(debugWindow, DockPanel::Right, true);
    docking.SetPanelSize(DockPanel::Right,
                         static_cast<int>(std::lround(screenArea(window).width() * 0.33)));
}

// ---- the list, the menu and the combo

void TDesktops::AddDesktopName(const std::string &name)
{
    IniFile settings(GetIniFileName());
    // The namespace is needed: the member of the same name hides the free function, and an
    // unqualified call would not find it.
    qvx::AddDesktopName(settings, name);
}

void TDesktops::RebuildDesktopMenu()
{
    Tfzdwmain &window = main();
    const std::vector<std::string> names = ReadDesktopNames(IniFile(GetIniFileName()));
    window.DesktopNames.clear();
    QComboBox &combo = window.DesktopCombo();
    // Clearing and refilling would otherwise emit index and text changes for each step.
    const QSignalBlocker quiet(combo);
    combo.clear();
    // Deleting an action also takes it out of the menu, so no old item remains beside the new
    // ones.
    for (const QPointer<QAction> &item : m_items)
        delete item.data();
    m_items.clear();
    for (const std::string &name : names) {
        if (m_menu && m_anchor) {
            // Right after the anchor: the menu shows the names in reverse order.
            QString caption = qtText(name);
            // Qt takes a single "&" in a caption as the shortcut mark, so "R&D" must be passed as
            // "R&&D" to show as "R&D".
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto *item = new QAction(caption, m_menu);
            // The item loads its desktop by the name itself, "&" included.
            QObject::connect(item, &QAction::triggered, item, [this, name] {
                guardedSlot("Desktops menu item", [&] { LoadDesktop(name); });
            });
            const QList<QAction *> present = m_menu->actions();
            const qsizetype at = present.indexOf(m_anchor.data());
            // With the anchor last of three actions, at + 1 is 3, so null is passed and the item
            // is appended. For the next name there are four actions, and it goes in before the
            // item just added.
            m_menu->insertAction(at + 1 < present.size() ? present.at(at + 1) : nullptr, item);
            m_items.emplace_back(item);
        }
        // Filled in step with the combo, so an index means the same desktop in both.
        window.DesktopNames.push_back(name);
        combo.addItem(qtText(name));
    }
    // Adding to an empty combo selects its first entry; this undoes that, as no desktop has been
    // loaded.
    combo.setCurrentIndex(-1);
}

void TDesktops::DesktopSaveActExecute()
{
    Tfzdwmain &window = main();
    std::string name = window.DesktopCombo().currentText().toStdString();
    if (!SelectDesktop(window.DesktopNames, true, -1, name, "Enter Desktop Name", &window))
        return;
    // Trimming comes first so that a name of blanks alone counts as empty and ends the command
    // without a message.
    name = std::string(trimBlanks(name));
    if (name.empty())
        return;
    if (!usableDesktopName(name)) {
        dialogs().error(kBadName);
        return;
    }
    // A desktops or settings file that cannot be written is said, not just traced.
    try {
        // The name is listed after the layout is written: if SaveDesktop throws, no entry appears
        // for a desktop that failed to save.
        SaveDesktop(name);
        AddDesktopName(name);
    } catch (const IoError &error) {
        dialogs().error(error.what());
    }
    RebuildDesktopMenu();
}

void TDesktops::DesktopDeleteActExecute()
{
    Tfzdwmain &window = main();
    std::string name = window.DesktopCombo().currentText().toStdString();
    if (!SelectDesktop(window.DesktopNames, false, -1, name, "Delete desktop", &window))
        return;
    // With nothing listed the chooser gives no name; the list must not lose a count then.
    if (FindDesktopName(window.DesktopNames, name) >= 0)
        deleteDesktop(name);
    RebuildDesktopMenu();
}

void TDesktops::deleteDesktop(const std::string &name)
{
    const std::string key = DesktopKey(name);
    const std::string file = GetDesktopsIniName();
    // Works on the file by its name, so it is done before the IniFile below is opened on the same
    // file.
    main().Seams().Toolbar->EraseToolbarLayout(key, file);
    IniFile desktops(file);
    // Gathers the erasures of all the desktop's sections, to be carried out together by Commit.
    IniBatch batch(desktops);
    for (const std::string &section : DesktopSections(desktops, name))
        batch.EraseSection(section);
    batch.Commit();
    IniFile settings(GetIniFileName());
    settings.EraseSection(ToolPanelSection(name));
    // The name goes last: if an earlier step throws, the desktop is still listed and can be
    // deleted again.
    RemoveDesktopName(settings, name);
}

void TDesktops::DesktopSetDebugActExecute()
{
    Tfzdwmain &window = main();
    std::string name;
    // Preselects the present debug desktop in the chooser; a negative index means it is not in the
    // list.
    const int index = FindDesktopName(window.DesktopNames, window.DebugDesktop);
    if (!SelectDesktop(window.DesktopNames, false, index, name, "Select Debug Desktop", &window))
        return;
    window.DebugDesktop = name;
}

void TDesktops::DesktopComboChange(const std::string &text)
{
    // Text that matches no entry exactly is ignored, so a partly typed name does not start a load.
    if (main().DesktopCombo().findText(qtText(text), Qt::MatchExactly) >= 0)
        LoadDesktop(text);
}

void TDesktops::PostLoadDesktop(int wParam, int lParam)
{
    // Queued, so the work starts from the event loop after the caller has returned, and is dropped
    // if the main window is destroyed first. An lParam of 51 loads the last desktop whatever
    // wParam is; with 1 and 0 the main window's ResetDesktop gets true.
    QMetaObject::invokeMethod(
        &main(),
        [this, wParam, lParam] {
            guardedSlot("WM_LOAD_DESKTOP", [&] {
                if (lParam == kLoadLastDesktop)
                    LoadDesktop(std::string(kLastDesktop));
                else
                    main().ResetDesktop(wParam != 0);
            });
        },
        Qt::QueuedConnection);
}

// ---- tool-panel tabs

std::vector<ToolPanelState> TDesktops::toolPanelStates() const
{
    std::vector<ToolPanelState> states;
    for (const ToolPanelTab *tab : m_toolPanelTabs) {
        const auto own = tab->PanelStates();
        states.insert(states.end(), own.begin(), own.end());
    }
    return states;
}

void TDesktops::loadToolPanels(const std::string &name)
{
    // Matches the condition in SaveDesktop, which writes no states without tabs.
    if (m_toolPanelTabs.empty())
        return;
    const std::vector<ToolPanelState> stored =
        ReadToolPanelStates(IniFile(GetIniFileName()), ToolPanelSection(name));
    for (ToolPanelTab *tab : m_toolPanelTabs) {
        std::vector<ToolPanelState> found;
        // Each tab is handed just the stored states whose names it has now. With panels A and B
        // and stored states B and C, it gets B, and C is passed over. A tab without a match is
        // still called, with an empty list.
        for (const ToolPanelState &own : tab->PanelStates()) {
            for (const ToolPanelState &state : stored) {
                if (state.name == own.name)
                    found.push_back(state);
            }
        }
        tab->ApplyPanelStates(found);
    }
}

std::unique_ptr<DesktopsSeam> MakeDesktops()
{
    // The object comes back unattached; Attach must be called before it can save or load.
    return std::make_unique<TDesktops>();
}

} // namespace qvx
