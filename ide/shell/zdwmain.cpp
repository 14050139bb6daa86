// The main window's creation (FormCreate), its layout, the compiler selection and the helpers
// other parts ask about the active document and the selected compiler.
#include "ide/shell/zdwmain.h"

#include <algorithm>
#include <cmath>

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/fileassoc/places.h"
#include "common/utility.h"
#include "common/zdwdbg.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/compileactions.h"
#include "ide/build/errorlist.h"
#include "ide/build/outputform.h"
#include "ide/debugger/nodebugger.h"
#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/shell/core/toolbarlayout.h"
#include "ide/shell/desktops.h"
#include "ide/shell/editorpropertiesseam.h"
#include "ide/shell/toolbarsetu.h"
#include "ide/docking/editordocksite.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/core/editorinsight.h"
#include "ide/shell/core/ribbonlayout.h"
#include "ide/shell/appevents.h"
#include "ide/shell/zdwactiontable.h"
#include "ide/shell/zdwfileass.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "ui/actionbinding.h"
#include "ui/aniicon.h"
#include "ui/dialogs.h"
#include "ui/ribbonbar.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// The bar height is a minimum that buildStatusBar raises for a large font; the button size is a
// fixed square that the strip's width is calculated from.
constexpr int kStatusBarHeight = 24;
constexpr int kStatusButtonSize = 18;

// The status bar's buttons are too small for a caption, so their actions carry an icon.
QIcon recordIcon()
{
    // The 9-pixel dot starts at 3.5, so its centre is at 3.5 + 4.5 = 8, the middle of the 16-pixel
    // square; the rest stays transparent for the bar's own colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x90, 0x10, 0x10));
    painter.setBrush(QColor(0xd0, 0x20, 0x20));
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return QIcon(pixmap);
}

// Picks the icon by action name. An unlisted name gets the record dot, which is how RecordMacroAct
// finds its icon, so a new button on the strip needs a case of its own here.
QIcon statusButtonIcon(std::string_view actionName)
{
    QStyle *style = QApplication::style();
    if (actionName == "ActionEditGotoLine")
        return style->standardIcon(QStyle::SP_ArrowForward);
    if (actionName == "ActionFileSave")
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    if (actionName == "PlaybackAction")
        return style->standardIcon(QStyle::SP_MediaPlay);
    if (actionName == "StopAct")
        return style->standardIcon(QStyle::SP_MediaStop);
    return recordIcon();
}
// The text up to the first blank (the whole text when it has none).
std::string_view firstWord(std::string_view text)
{
    return text.substr(0, text.find(' '));
}

// A status-bar panel: its text on one line inside 2-pixel margins, vertically centred, cut
// with an ellipsis at the end when the panel is too narrow.
class StatusPanelLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's painting because a plain label clips a long text without an ellipsis. The
    // text is shortened for each paint and text() keeps the full string, so a wider panel shows
    // more again without a new setText.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect().adjusted(2, 0, -2, 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, static_cast<int>(alignment() | Qt::AlignVCenter) | Qt::TextSingleLine,
                         shown);
    }
};

// Lays the panels out again whenever the bar changes its width.
class ResizeWatcher final : public QObject {
public:
    // The watched widget becomes the parent, so the watcher lives exactly as long as the bar and
    // its creator need not keep or delete it. The callback must stay valid for that time as well.
    ResizeWatcher(QObject *watched, std::function<void()> resized)
        : QObject(watched), m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // False lets the bar handle its own resize afterwards; true would swallow the event and
        // leave the bar's layout at the old size.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// Fills the replaceable parts with the standard ones. Build, Compile and Debugger may be left
// empty, since the constructor and FormCreate fall back to defaults, but FormCreate calls the
// RecentLists, Navigator and Desktops seams without a check, so a caller who brings other parts
// has to set those three.
MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.Build = std::make_unique<IdeBuildServices>();
    parts.Compile = CompileThroughEngine;
    parts.Debugger = [](TDockingLib &docking, QWidget *parent, DebuggerHost &) {
        return std::make_unique<NoDebugger>(docking, parent);
    };
    parts.Seams.RecentLists = MakeFilePopUpRecentLists();
    parts.Seams.Toolbar = MakeToolbarSetupSeam();
    parts.Seams.Navigator = MakeProjectNavigator();
    parts.Seams.Desktops = MakeDesktops();
    parts.Seams.EditorProperties = MakeEditorPropertiesSeam();
    return parts;
}

Tfzdwmain::Tfzdwmain(MainWindowParts parts, QWidget *parent)
    : QMainWindow(parent),
      m_parts(std::move(parts)),
      m_project(m_actions, m_editorFiles, *this)
{
    setObjectName(QStringLiteral("fzdwmain"));
    setWindowTitle(QStringLiteral("QVX C"));
    // This has to come before FormCreate, which reads the compiler table and creates the output
    // window through Build.
    if (!m_parts.Build)
        m_parts.Build = std::make_unique<IdeBuildServices>();
    FormCreate();
}

Tfzdwmain::~Tfzdwmain()
{
    // An exception that left a destructor would end the program, so a failing FormDestroy is
    // dropped here. It runs in the body because the members and child widgets it works on are
    // still alive at this point.
    try {
        FormDestroy();
    } catch (...) {
    }
}

void Tfzdwmain::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_fileTabs = new QTabBar(central);
    m_fileTabs->setObjectName(QStringLiteral("FileTabs"));
    m_fileTabs->setTabsClosable(true);
    m_fileTabs->setExpanding(false);
    m_fileTabs->setDocumentMode(true);
    m_editorArea = new EditorArea(central);
    m_editorArea->hide();
    m_editorSite = new EditorDockSite(*m_editorArea, central);
    layout->addWidget(m_fileTabs);
    layout->addWidget(m_editorSite, 1);
    layout->addStretch(0);
    setCentralWidget(central);
    m_tabSet = std::make_unique<FileTabSet>(*m_fileTabs, [this](int index) { tabChanged(index); });
    // Qt sends currentChanged both for a click and for a change made by code, so switching tabs
    // from either side ends in tabChanged.
    connect(m_fileTabs, &QTabBar::currentChanged, this, [this](int index) {
        guardedSlot("FileTabs change", [&] { tabChanged(index); });
    });
    // The tab bar moves caption, icon and the tab's document link together; the document of
    // the selected tab becomes the active one.
    connect(m_fileTabs, &QTabBar::tabMoved, this, [this](int, int) {
        guardedSlot("FileTabs moved", [&] { tabChanged(m_fileTabs->currentIndex()); });
    });
    connect(m_fileTabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        guardedSlot("FileTabs close", [&] { tabCloseRequested(index); });
    });

    m_standardBar = addToolBar(QStringLiteral("Standard"));
    m_standardBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_standardBar->hide();

    auto *toolBar = addToolBar(QStringLiteral("Compiler Select"));
    toolBar->setObjectName(QStringLiteral("CompilerSelectBar"));
    m_compilerSelectBar = toolBar;
    m_compilerCombo = new QComboBox(toolBar);
    m_compilerCombo->setObjectName(QStringLiteral("CompilerListContainer"));
    m_compilerCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    toolBar->addWidget(m_compilerCombo);
    // The user's choice only: a choice made by SelectCompiler runs no change handler.
    connect(m_compilerCombo, &QComboBox::activated, this, [this] {
        guardedSlot("CompilerListContainer change", [this] { CompilerListContainerChange(); });
    });
    m_compilerMenu = new QMenu(this);
    // Each compiler has one item in the button's menu and another in the classic Compile menu.
    // Both groups are exclusive, so checking an item unchecks its neighbours, but nothing links
    // the two groups: SelectCompiler has to check the same index in each.
    m_compilerGroup = new QActionGroup(this);
    m_classicCompilerGroup = new QActionGroup(this);
    auto *compilerButton = new QToolButton(toolBar);
    compilerButton->setText(QStringLiteral("Compiler"));
    compilerButton->setMenu(m_compilerMenu);
    compilerButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(compilerButton);
}

// Builds the classic menu bar from the layout table and the action list. It needs createActions to
// have run, and it must run before fillCompilerList, which inserts the compilers into the Compile
// menu found here.
void Tfzdwmain::buildMenus()
{
    for (const MenuLayout &layout : ClassicMenuLayout()) {
        QMenu *top = menuBar()->addMenu(QString::fromLatin1(layout.Caption));
        if (std::string_view(layout.Caption) == "&Compile") {
            m_classicCompileMenu = top;
            // The compilers come first, so that an item's index is its combo index.
            top->addSeparator();
        }
        for (const MenuCategory &category : layout.Categories) {
            // A category either gets a submenu of its own or puts its actions straight into the
            // top menu. The ampersand is removed from the submenu's title only; the comparison
            // below uses the category name as it stands.
            QMenu *menu = category.Submenu ? top->addMenu(QString::fromLatin1(category.Category)
                                                              .remove(QLatin1Char('&')))
                                           : top;
            // The whole action list is scanned for each category, so the items of a menu appear in
            // the order of the list, and an action whose category is not in the layout gets no
            // menu item.
            for (std::size_t i = 0; i < m_actions.Count(); ++i) {
                TAction &action = m_actions.At(i);
                if (action.Category() == category.Category)
                    menu->addAction(m_binding->qaction(action));
            }
        }
    }
}

void Tfzdwmain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // A larger font (a screen of more dots per inch) makes the bar taller, never clips it.
    bar->setFixedHeight(std::max(kStatusBarHeight, bar->fontMetrics().height() + 8));
    bar->setSizeGripEnabled(false);

    m_statusButtons = new QWidget(bar);
    m_statusButtons->setObjectName(QStringLiteral("StatusButtons"));
    auto *strip = new QHBoxLayout(m_statusButtons);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    const auto addButton = [&](ActionName actionName) {
        auto *button = new QToolButton(m_statusButtons);
        QAction *action = m_binding->qaction(actionName);
        // The icon is set on the shared action, not on the button. That is why swapRecordButton
        // can put StopAct on the record button and have the right picture appear with it. An icon
        // the action already has is kept.
        if (action->icon().isNull())
            action->setIcon(statusButtonIcon(actionName));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setFixedSize(kStatusButtonSize, kStatusButtonSize);
        // setDefaultAction copies the action's own tooltip to the button, so the hint has to be
        // set after it.
        button->setToolTip(qtText(m_actions.Get(actionName).Hint()));
        strip->addWidget(button);
    };
    addButton("ActionEditGotoLine");
    addButton("ActionFileSave");
    strip->addSpacing(8);
    addButton("PlaybackAction");
    addButton("RecordMacroAct");
    addButton("StopAct");
    // Five buttons of 18 pixels, four gaps of 2 and the 8-pixel break in the middle: 90 + 8 + 8 =
    // 106. A button added to the strip must be counted here, or the strip gets too narrow.
    m_statusButtons->setFixedWidth(5 * kStatusButtonSize + 4 * 2 + 8);

    m_panels[0] = new QLabel(bar); // holds the button strip
    m_panels[0]->setFixedWidth(m_statusButtons->width());
    auto *panel0 = new QHBoxLayout(m_panels[0]);
    panel0->setContentsMargins(0, 0, 0, 0);
    panel0->addWidget(m_statusButtons);
    bar->addWidget(m_panels[0]);
    for (std::size_t i = 1; i < m_panels.size(); ++i) {
        m_panels[i] = new StatusPanelLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The last panel alone gets a stretch factor, so it takes up the room the others leave.
        bar->addWidget(m_panels[i], i + 1 == m_panels.size() ? 1 : 0);
    }
    // The fixed panels are as wide as their longest text in the bar's font, plus the margins.
    const QFontMetrics metrics(m_panels[1]->font());
    const auto fit = [&](std::initializer_list<const char *> texts) {
        int widest = 0;
        for (const char *text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(text)));
        // StatusPanelLabel gives up 2 pixels on each side, so 12 extra leave 8 to spare: a text 60
        // pixels wide gets a panel of 72 with 68 to draw in. A text wider than the samples given
        // is cut with an ellipsis.
        return widest + 12;
    };
    m_panels[1]->setFixedWidth(fit({"00000:000"}));
    m_panels[2]->setFixedWidth(fit({"Insert", "Overwrite"}));
    m_panels[3]->setFixedWidth(10);
    m_panels[4]->setFixedWidth(fit({"Modified"}));
    new ResizeWatcher(bar, [this] { layoutStatusPanels(); });
    layoutStatusPanels();
}

// Shares the bar's width out again. The current widths of all panels go into the calculation, but
// panels 0 to 4 keep the fixed sizes from buildStatusBar and only the later ones are changed. It
// runs on each resize of the bar and from UpdateStatusBar when the widths have become stale.
void Tfzdwmain::layoutStatusPanels()
{
    StatusPanelWidths widths{};
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        widths[i] = m_panels[i]->width();
    widths = StatusBarWidths(widths, statusBar()->width(), m_project.LinkUnits);
    for (std::size_t i = 5; i + 1 < m_panels.size(); ++i)
        m_panels[i]->setFixedWidth(widths[i]);
    // The file name gets its share at most: the bar's own spacing may leave it less.
    m_panels[7]->setMinimumWidth(0);
    m_panels[7]->setMaximumWidth(widths[7]);
}

// Sets the state of the tool actions from file tests made at the moment of the call. Most are
// greyed when their program is absent, while ErrataAction is hidden, and the result of its test is
// kept in m_hasDeviceEditor.
void Tfzdwmain::enableByTools()
{
    const std::string install = GetInstallDir();
    m_actions.Get("SetupDownLoadAct").SetEnabled(fileExists(GetUpdateToolPath()));
    m_actions.Get("FlowChartAction").SetEnabled(fileExists(resolveName(install, "kesh.exe")));
    m_actions.Get("RTFEditorAction").SetEnabled(fileExists(resolveName(install, "vexa.exe")));
    m_hasDeviceEditor = fileExists(resolveName(GetUtilsDir(), "mobel.exe"));
    m_actions.Get("ErrataAction").SetVisible(m_hasDeviceEditor);
    m_actions.Get("wizardaction").SetEnabled(fileExists(GetWizardPath()));
}

// Lists the usable compilers in the combo box and both menus in the same order, so one row number
// means the same compiler in all three. m_comboToTable turns that row into a table index: if only
// entries 0 and 4 are usable, it holds {0, 4} and row 1 stands for entry 4. SelectCompiler and
// SelectedCompilerIndex depend on this.
void Tfzdwmain::fillCompilerList()
{
    const CompilerTable &table = m_parts.Build->Compilers();
    m_compilerCombo->clear();
    m_comboToTable.clear();
    // The separator buildMenus added first. Each compiler is inserted before it, so the items keep
    // table order above it and the menu's own actions stay below.
    QAction *separator = m_classicCompileMenu->actions().value(0);
    for (int index = 0; index < kCompilerTableSize; ++index) {
        const tsoftware_information &entry = table[static_cast<std::size_t>(index)];
        if (!entry.Listed || entry.Status != kEngineUsable)
            continue;
        const QString caption = qtText(CompilerSelectorText(entry));
        QAction *item = m_compilerMenu->addAction(caption);
        item->setCheckable(true);
        m_compilerGroup->addAction(item);
        auto *classic = new QAction(caption, m_classicCompileMenu);
        classic->setCheckable(true);
        m_classicCompilerGroup->addAction(classic);
        m_classicCompileMenu->insertAction(separator, classic);
        m_compilerCombo->addItem(caption);
        m_comboToTable.push_back(index);
        // One bit per compiler id: id 3 sets 1 << 3 = 8. The range test is needed because a shift
        // by a negative number or by 32 and more is undefined for a 32-bit value.
        if (const int id = CompilerNameToId(entry.Id); id >= 0 && id < 32)
            m_project.InstalledCompilerSet |= 1u << id;
    }
}

// A registry failure is traced and startup goes on, since the places bar is a convenience the
// window can do without. If the copy fails, the file dialogs' places are not updated either.
void Tfzdwmain::copyPlacesBar()
{
    try {
        Registry registry;
        CopyPlacesBar(registry);
        UpdateFileDialogPlaces(registry);
    } catch (const std::exception &error) {
        DebugTrace(std::string("places bar: ") + error.what());
    }
}

void Tfzdwmain::deletePlacesBar()
{
    try {
        // The folders of the file dialogs are cleared before the registry is touched, so they are
        // gone even when opening or changing the registry fails.
        setSidebarFolders({});
        Registry registry;
        DeletePlacesBar(registry);
    } catch (const std::exception &error) {
        DebugTrace(std::string("places bar: ") + error.what());
    }
}

// The order of the steps matters. The widgets come before the actions and menus that use them, the
// menus before the compiler list, and the docking library before the debugger that is handed a
// reference to it. Handlers connected early can run while later members are still empty, which is
// why zdwIdleHandler, zdwactivated and EscapePressed test their pointers.
void Tfzdwmain::FormCreate()
{
    buildWindow();
    createActions();
    buildMenus();
    buildRibbon();
    // 1. Actions enabled by the tools present.
    m_ribbon->setAutoCollapse(false);
    enableByTools();
    // 2. The ribbon shows page 0 since it was built; the File pop-up with its commands.
    const auto commands = FilePopUpCommands();
    m_parts.Seams.RecentLists->Attach(*this);
    m_parts.Seams.RecentLists->CreateFilePopUp(
        m_actions, std::vector<std::string>(commands.begin(), commands.end()));
    // 3.
    Closing = false;
    // Stays set until step 12, so that an activation of the application during startup does not
    // make zdwactivated check the open documents for outside changes.
    m_project.IdeBusy = true;
    DesktopNames.clear();
    SetDeviceDatabaseFile(GetDeviceDatabaseName(false));
    m_editorFiles.DefaultHost = this;
    // The cast gives null when there is no active window or when it does not implement
    // IactiveHelpers, as with an ordinary dialog.
    m_editorFiles.SetActiveFormQuery([] {
        return dynamic_cast<IactiveHelpers *>(QApplication::activeWindow());
    });
    // The window that now has the focus tells the list which document the user works in.
    m_activeFormChange =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            guardedSlot("ActiveFormChanged", [this, now] {
                // now is null when no widget of the application has the focus; the active window,
                // which may be null too, is used then.
                QWidget *form = now ? now->window() : QApplication::activeWindow();
                m_editorFiles.ActiveFormChanged(dynamic_cast<IactiveHelpers *>(form));
            });
        });
    // The start value has to be set here, because SelectCompiler below does not run
    // CompilerListContainerChange, which changes the help files later.
    m_parts.Build->SetHelpFiles("qvxc", 20000, "zdw");
    buildStatusBar();
    connectEditorEvents(MainEditor());
    connectFileTabs();
    ActiveLine.Option = MainEditor().Memo().Properties.ActiveLine.ShowActiveLine;
    ApplyActiveLine = [this](const ActiveLineState &state) { applyActiveLine(state); };
    // The callback gets the window back as an integer, so both casts must name the same class. The
    // first argument identifies the registration, and FormDestroy passes it again to remove the
    // callback before the window is gone.
    m_symbolData.RegisterChangeCallback(
        this, true,
        [](std::intptr_t self, TesymFileData &, int) {
            reinterpret_cast<Tfzdwmain *>(self)->refillStylerCompletion();
        },
        reinterpret_cast<std::intptr_t>(this));
    TeditorfileBase::SetReloadQuestion([](const std::string &fileName) {
        QApplication::beep();
        return dialogs().question({.text = fileName + " has been modified. Reload the file?",
                                   .buttons = MessageButton::Yes | MessageButton::No}) ==
               MessageButton::Yes;
    });
    // 4.
    copyPlacesBar();
    // 5.
    const CompilerTable &table = m_parts.Build->Compilers();
    m_actions.Get("sxwizardaction").SetVisible(table[4].Status == kEngineUsable);
    m_actions.Get("wizardaction")
        .SetVisible(table[1].Status == kEngineUsable || table[5].Status == kEngineUsable);
    // 6.
    fillCompilerList();
    // 7.
    SelectCompiler("ZKE");
    DebugTrace("MC");
    UpdateProjectActions(0);
    DebugTrace("MD");
    DebugTrace("MG");
    m_binding->setIdleHandler([this] { zdwIdleHandler(); });
    m_binding->setIdleUpdates(true);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            guardedSlot("zdwactivated", [this] { zdwactivated(); });
    });
    // 8.
    m_docking = std::make_unique<TDockingLib>(*this);
    m_docking->SetEditorDockSite(m_editorSite);
    m_output = m_parts.Build->CreateOutputWindow(this);
    m_output->setHost(this);
    m_debugger = m_parts.Debugger ? m_parts.Debugger(*m_docking, this, *this)
                                  : std::make_unique<NoDebugger>(*m_docking, this);
    m_compileDriver = std::make_unique<CompileDriver>(
        *this, m_parts.Compile ? m_parts.Compile : CompileRoutine(CompileThroughEngine));
    // 9.
    m_actions.Get("ViewCOFFAct").SetEnabled(fileExists(resolveName(GetInstallDir(), "qvxcoff.exe")));
    new AppEvents(*this);
    // 10.
    m_parts.Seams.Navigator->Attach(*this);
    // 11.
    if (const std::string updater = GetUpdateToolPath(); fileExists(updater))
        m_binding->qaction("CheckUpdatesAct")
            ->setIcon(QFileIconProvider().icon(QFileInfo(QString::fromLocal8Bit(updater.c_str()))));
    m_parts.Build->LoadUserTools(*m_binding);
    // 12.
    m_ribbon->setCurrentPage(IniFile(GetIniFileName()).ReadInteger("zdwform", "menupage", 4));
    m_menuPage = m_ribbon->currentPage(); // a page that does not exist leaves page 0
    m_project.IdeBusy = false;
    // 13. The status bar was laid out with its button strip.
    UpdateStatusBar();
    // 14.
    RunUserTool(21);
    m_parts.Seams.Desktops->Attach(*this);
}

// Undoes what FormCreate hooked up outside the window: the idle handler, the host and focus query
// of the document list, the symbol data callback and the reload question. Each of them refers to
// this window or serves its documents, so a new hook of that kind in FormCreate needs its
// counterpart here.
void Tfzdwmain::FormDestroy()
{
    // The documents go now, their tabs stay until the widgets go: from here on nothing may ask
    // for the active document (an idle pass, an action's update, the status bar).
    m_destroying = true;
    if (m_binding) {
        m_binding->setIdleUpdates(false);
        m_binding->setIdleHandler({});
    }
    m_editorFiles.DefaultHost = nullptr;
    m_editorFiles.SetActiveFormQuery({});
    disconnect(m_activeFormChange);
    // The first document is fetched anew each time because closing one shifts the list. The loop
    // ends only if CloseDocument really takes the document out of the list.
    for (TeditorfileBase *document = m_editorFiles.GetFile(0); document;
         document = m_editorFiles.GetFile(0))
        CloseDocument(document, false);
    DesktopNames.clear();
    m_symbolData.RegisterChangeCallback(this, false, {}, 0);
    TeditorfileBase::SetReloadQuestion({});
}

// Selects the compiler whose caption starts with id, in the combo box and in both menus. An id
// that matches nothing changes nothing.
void Tfzdwmain::SelectCompiler(const std::string &id)
{
    for (int i = 0; i < m_compilerCombo->count(); ++i) {
        // firstWord returns a view into the temporary string, which lives until the end of this
        // condition; do not keep the view in a variable.
        if (firstWord(m_compilerCombo->itemText(i).toStdString()) == id) {
            m_compilerCombo->setCurrentIndex(i);
            break;
        }
    }
    const QList<QAction *> items = m_classicCompilerGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (firstWord(WithoutAmpersands(items[i]->text().toStdString())) == id) {
            m_compilerCombo->setCurrentIndex(i);
            items[i]->setChecked(true);
            // The same row in the other menu. value(i) gives null rather than failing if that
            // group is shorter.
            if (QAction *ribbonItem = m_compilerGroup->actions().value(i))
                ribbonItem->setChecked(true);
            break;
        }
    }
}

void Tfzdwmain::CompilerListContainerChange()
{
    const bool zkr = m_compilerCombo->currentText().contains(QStringLiteral("ZKR"));
    m_parts.Build->SetHelpFiles(zkr ? "qvxczkr" : "qvxc", 20000, "zdw");
    // The project options read the SX-family mode of the compiler chosen now.
    SetSxCompilerSelected();
}

// Returns the index in the compiler table, not the combo row: with m_comboToTable = {0, 4}, row 1
// gives 4. With the classic menu in use its checked item decides, and the combo box is moved to
// it, so this const method can change what the combo shows. With nothing selected the result is 0,
// the same as for the first entry.
int Tfzdwmain::SelectedCompilerIndex() const
{
    if (m_classicMenu) {
        if (QAction *checked = m_classicCompilerGroup->checkedAction()) {
            // findText wants an exact match and the combo captions are compared as they stand, so
            // an accelerator mark in the menu text has to go first.
            const QString caption = checked->text().remove(QLatin1Char('&'));
            const int index = m_compilerCombo->findText(caption);
            if (index >= 0)
                m_compilerCombo->setCurrentIndex(index);
        }
    }
    const int index = m_compilerCombo->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_comboToTable.size())
        return 0;
    return m_comboToTable[static_cast<std::size_t>(index)];
}

std::string Tfzdwmain::SelectedCompilerId() const
{
    // SelectedCompilerIndex gives 0 for an empty list too; without this test the caller would get
    // the name of the first table entry although no compiler is usable.
    if (m_compilerCombo->count() == 0)
        return {};
    return m_parts.Build->Compilers()[static_cast<std::size_t>(SelectedCompilerIndex())].Id;
}

int Tfzdwmain::SelectedChipFamily()
{
    return CompilerNameToId(SelectedCompilerId());
}

void Tfzdwmain::SetSxCompilerSelected()
{
    m_parts.Build->SetSxCompilerSelected(SelectedCompilerIndex() == 4);
}

TeditorfileBase *Tfzdwmain::ActiveEditorFile()
{
    return m_editorFiles.GetActiveFile();
}

TeditorfileBase *Tfzdwmain::GetActiveHelper()
{
    if (m_destroying)
        return nullptr;
    // The floating editor windows bring editors of their own; until then every document is on
    // the main tab set.
    return m_tabSet ? m_tabSet->DocumentAt(m_fileTabs->currentIndex()) : nullptr;
}

// Walks up from the focused widget, so a control inside a bar counts as well, such as the compiler
// combo box. No focused widget at all also counts as being on the toolbar.
bool Tfzdwmain::IsFocusOnToolbar()
{
    const QWidget *focus = focusWidget();
    for (const QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QToolBar *>(widget) || qobject_cast<const QMenuBar *>(widget) ||
            qobject_cast<const RibbonBar *>(widget))
            return true;
    }
    return focus == nullptr;
}

bool Tfzdwmain::GetCurrentFileLine(std::string &fileName, int &line)
{
    fileName.clear();
    line = 0;
    if (TeditorfileBase *document = ActiveEditorFile()) {
        fileName = document->FullName;
        // Caret lines count from 0, so the first line is reported as 1; 0 remains for a document
        // without a caret or for no document.
        if (IEditorCaret *caret = Supports<IEditorCaret>(document))
            line = caret->GetCaretLine() + 1;
    }
    return false;
}

bool Tfzdwmain::ActiveDocumentIsCSource()
{
    TeditorfileBase *document = ActiveEditorFile();
    if (!document)
        return false;
    const std::string extension = ExtractExtOnly(document->FileName);
    // The case of the extension does not matter: MAIN.C and main.c are both C sources, and headers
    // count too.
    return equalsIgnoringCase(extension, "c") || equalsIgnoringCase(extension, "h");
}

void Tfzdwmain::RunUserTool(int slot)
{
    const std::string base = ProjectBaseName();
    // The tool gets the project's names even if no document is open; the active file name is then
    // an empty string. For the base name "demo" the first file is "demo.hex".
    m_parts.Build->RunToolSlot(slot, base + ".hex", base, activeFileName(), m_project.ProjectDir);
}

std::string Tfzdwmain::activeFileName()
{
    TeditorfileBase *document = ActiveEditorFile();
    return document ? document->FileName : std::string();
}

void Tfzdwmain::UpdateStatusBar()
{
    if (m_destroying)
        return;
    TeditorfileBase *document = ActiveEditorFile();
    IEditorCaret *caret = Supports<IEditorCaret>(document);
    m_panels[1]->setText(qtText(CaretPanelText(caret != nullptr, caret ? caret->GetCaretLine() : 0,
                                                  caret ? caret->GetCaretCol() : 0)));
    // The typing mode is read from the main editor's memo, whatever document is active.
    m_panels[2]->setText(MainEditor().Memo().Overwrite() ? QStringLiteral("Overwrite")
                                                         : QStringLiteral("Insert"));
    m_panels[4]->setText(document && document->IsModified() ? QStringLiteral("Modified")
                                                           : QStringLiteral(" "));
    m_panels[5]->setText(QStringLiteral("Pjt: ") + qtText(m_project.ProjectName));
    m_panels[7]->setText(document ? qtText(document->FullName) : QStringLiteral("   "));
    // A change of the link units alters the widths without any resize of the bar, so the watcher
    // would miss it.
    if (StatusWidthsStale(m_panels[5]->width(), m_project.LinkUnits))
        layoutStatusPanels();
}

// The page is chosen before the window is shown. Both pointers are set in step 8 of FormCreate, so
// this must not be called earlier.
void Tfzdwmain::ShowOutputWindow(int page)
{
    m_output->ShowPage(page);
    m_docking->ShowDockForm(m_output);
}

void Tfzdwmain::ShowCompilerOutput()
{
    ShowOutputWindow(TOutputForm::kCompilerPage);
}

ErrorListView &Tfzdwmain::ErrorList()
{
    return m_output->ErrorList();
}

void Tfzdwmain::RefreshProjectTree(const std::string &projectFile)
{
    m_parts.Seams.Navigator->RefreshProjectTree(projectFile);
}

void Tfzdwmain::AddProjectToRecentLists(const std::string &projectFile)
{
    m_parts.Seams.RecentLists->AddRecentProject(projectFile);
}

bool Tfzdwmain::CompileActionEnabled() const
{
    return m_actions.Get("ActionCompile").Enabled();
}

void Tfzdwmain::SetCompileActionEnabled(bool enabled)
{
    m_actions.Get("ActionCompile").SetEnabled(enabled);
}

void Tfzdwmain::SelectText(int editorIndex, EditorPoint from, EditorPoint to)
{
    TeditorfileBase *document = m_editorFiles.GetFile(editorIndex);
    if (IEditorSelectRange *range = Supports<IEditorSelectRange>(document)) {
        // The document is brought to the front before the selection is made. One that cannot
        // select a range is not activated either.
        document->ActivateLocked();
        range->SelectRange(from.line, to.line, from.column, to.column);
    }
}

void Tfzdwmain::ProcessPendingEvents()
{
    // Clicks, key presses and timers are handled inside this call, so documents or settings may
    // have changed when it returns; a caller should fetch its pointers again.
    QCoreApplication::processEvents();
}

void Tfzdwmain::ClearNavigatorTrees()
{
    m_parts.Seams.Navigator->ClearTrees();
}

void Tfzdwmain::ClearCodeInsight()
{
    m_symbolData.Clear();
}

void Tfzdwmain::NavigatorSetCurrentProject(const std::string &compileUnit,
                                           const std::string &projectName)
{
    m_parts.Seams.Navigator->SetCurrentProject(compileUnit, projectName);
}

void Tfzdwmain::NavigatorRefreshProjectTree(const std::string &projectBaseName)
{
    m_parts.Seams.Navigator->RefreshProjectTree(projectBaseName);
}

void Tfzdwmain::LoadFileFormatOptions(const std::string &projectFile)
{
    m_parts.Build->LoadFileFormatOptions(projectFile);
}

int Tfzdwmain::OpenFileByExt(const std::string &fileName)
{
    return OpenFileByExt(fileName, false);
}

bool Tfzdwmain::BreakpointSeparatorVisible() const
{
    // The flag is refreshed by zdwIdleHandler, so the answer is that of the last idle pass.
    return qvx::DebuggerActive();
}

void Tfzdwmain::zdwIdleHandler()
{
    // The documents read it too: the listing's execution line shows only while debugging.
    qvx::DebuggerActive() = m_debugger && m_debugger->IsActive();
    m_actions.Get("ActionDbgDisable").Update();
    m_actions.Get("ActionDbgEnable").Update();
}

void Tfzdwmain::zdwactivated()
{
    // While an engine compiles, the files it rewrites are reloaded when it ends.
    if (m_project.IdeBusy || (m_compileDriver && m_compileDriver->IdeBusy()))
        return;
    // The external-change check of every open document, in list order.
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        if (TeditorfileBase *document = m_editorFiles.GetFile(i))
            document->CheckFileChanged();
    }
}

void Tfzdwmain::AppMin()
{
    m_parts.Seams.Find->CloseFindDialog();
}

void Tfzdwmain::FormDeactivate()
{
    // KeywordHelp uses the last hinted control only while this is set, so after a switch to
    // another window it goes on to the error list or the editor instead of an old hint.
    HintShown = false;
}

void Tfzdwmain::FormResize()
{
    // The File button and the help icon lie over the room the tab row keeps for them.
    if (!m_fileButton || !m_helpButton)
        return;
    const int fileTop = m_fileButtonPlace->mapTo(m_ribbon, QPoint(0, 0)).y();
    m_fileButton->move(5, fileTop);
    m_fileButton->raise();
    const QPoint help = m_helpButtonPlace->mapTo(m_ribbon, QPoint(0, 0));
    const int helpSize = m_helpButton->width();
    // A quarter of the icon's size stays free at the right edge: with a ribbon of 800 pixels and
    // an icon of 24, x is 800 - 30 = 770 and 6 pixels remain. Vertically the icon is centred on
    // its placeholder.
    m_helpButton->move(m_ribbon->width() - static_cast<int>(std::lround(helpSize * 1.25)),
                       help.y() + (m_helpButtonPlace->height() - m_helpButton->height()) / 2);
    m_helpButton->raise();
}

void Tfzdwmain::EscapePressed()
{
    // Once the output window is closed, a further Escape does nothing here.
    if (m_docking && m_docking->IsDockFormVisible(m_output))
        m_docking->CloseDockForm(m_output);
}

void Tfzdwmain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_closed)
        guardedSlot("FormResize", [this] { FormResize(); });
}

void Tfzdwmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event also comes when the window is maximized or restored, hence the test for
    // minimized. Likewise ActivationChange comes for gaining and for losing activation, and only
    // the loss matters below.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        guardedSlot("AppMin", [this] { AppMin(); });
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        guardedSlot("FormDeactivate", [this] { FormDeactivate(); });
}

} // namespace qvx
