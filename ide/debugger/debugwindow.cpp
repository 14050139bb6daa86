/*
 * Builds the Debug tool window and ties it to the debugger controller. The constructor makes the
 * debug views and puts them on tabs; DebugFrontEnd then constructs the controller over the window,
 * attaches it and runs FormCreate(). Status, registers and visibility reach the window through the
 * DebugWindowUi methods, while closing or hiding it goes back to the controller as a stop or a
 * disable. Tool bar and menu are filled later, on first use, and g_instance lets the views find
 * the window.
 */
#include "ide/debugger/debugwindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "common/zk_dirs.h"
#include "ide/debugger/core/debuggerhost.h"
#include "ide/debugger/core/debugguard.h"
#include "ide/debugger/debugdockform.h"
#include "ide/docking/dockinglib.h"
#include "platform/inifile.h"
#include "ui/actionbinding.h"
#include "ui/core/actionlist.h"
#include "ui/dialogs.h"
#include "ui/qtplatform.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Set by the DebugWindow constructor; the destructor clears it only while it still points to the
// window being destroyed.
DebugWindow *g_instance = nullptr;


// By DebugWindowIndex.
constexpr const char *kClassNames[kDebugWindowCount] = {
    "TDebugFormConfigure", "TDebugFormRAM",     "TDebugFormROM",     "TDebugFormDataEE",
    "TDebugFormBreaks",    "TDebugFormStack",   "TDebugFormWatches", "TDebugFormPeripherals",
    "TDebugFormEval",      "TDebugFormMonitor", "TDebugFormLog",     "TDebugFormTasks",
    "TDebugFormsfr",
};
// Same order as kClassNames, since one index picks both the object name and the title. The class
// names also go into the visibility settings, so a renamed entry no longer matches what was
// stored.
constexpr const char *kTitles[kDebugWindowCount] = {
    "Configure", "RAM", "ROM", "Data EEPROM", "Breaks", "Stack", "Watches",
    "Peripherals", "Eval", "Monitor", "Log", "Tasks", "SFR",
};
// The order the windows are made in.
constexpr int kCreationOrder[kDebugWindowCount] = {
    kDebugStack, kDebugWatches, kDebugBreaks, kDebugPeripherals, kDebugRam,
    kDebugRom,   kDebugDataEE,  kDebugMonitor, kDebugEval,       kDebugLog,
    kDebugConfigure, kDebugTasks, kDebugSfr,
};

// bindActions() looks these up by name and passes over a name the action list does not know, so a
// misspelt entry gives no button and no error.
constexpr const char *kToolBarActions[] = {
    "ActionDbgReset", "ActionDbgRun",   "ActionDbgHalt",     "ActionDbgStep",
    "ActionDbgStepOver", "ActionDbgRunTo", "ActionDbgSnapshot", "ActionDbgHelp",
};

QColor colourOf(PaneColour colour, const QPalette &palette)
{
    switch (colour) {
    case PaneColour::Red:
        return Qt::red;
    case PaneColour::Aqua:
        return Qt::cyan;
    case PaneColour::Yellow:
        return Qt::yellow;
    case PaneColour::ButtonFace:
    case PaneColour::Unchanged:
        break;
    }
    return palette.color(QPalette::Button);
}

} // namespace

QtDebugTimer::QtDebugTimer()
{
    // OnTimer is read at each timeout, so it may be set or replaced after construction, and a
    // timeout without it does nothing. The connection ends with m_timer, a member, so the lambda
    // cannot outlive the object it captures.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (OnTimer)
            OnTimer();
    });
}

void QtDebugDialogs::ErrorBox(std::string_view text)
{
    dialogs().error(text, "Error");
}

void QtDebugDialogs::SpecialMessage(std::string_view caption, std::string_view text,
                                    const std::function<void()> &runDiagnostic)
{
    // With no user to close a modal dialog, exec() would not return; runDiagnostic is not run in
    // this case.
    if (isHeadless())
        return;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("Tspecialmessagedlg"));
    dialog.setWindowTitle(qtText(caption));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(qtText(text));
    label->setWordWrap(true);
    label->setMinimumSize(489, 49);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *diagnostic =
        buttons->addButton(QStringLiteral("Run the full diagnostic"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The button has the action role and is not connected to accept(), so the diagnostic runs
    // while the dialog stays open. runDiagnostic can be captured by reference because exec()
    // blocks until the dialog closes.
    QObject::connect(diagnostic, &QPushButton::clicked, &dialog, [&runDiagnostic] {
        if (runDiagnostic)
            runDiagnostic();
    });
    dialog.exec();
}

DebugWindow::DebugWindow(TDockingLib &docking, QWidget *parent, DebuggerHost &host)
    : TDockForm(docking, parent), m_host(host), m_pages(new QTabWidget),
      m_toolBar(new QToolBar), m_popup(new QMenu(this))
{
    // From here Instance() gives this window although m_controller is still null, so users of
    // Instance() must test Controller() as well.
    g_instance = this;
    // The default dialogs now point into this object, so the destructor has to withdraw them.
    SetDefaultDebugDialogs(&m_dialogs);
    setObjectName(QStringLiteral("fzdwdebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setMinimumSize(40, 30);
    DefaultDocking = true;

    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setProperty("tag", kDebugPageTag);
    m_pages->setUsesScrollButtons(false);
    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    const char *paneNames[] = {"StatusPane1", "StatusPane2", "StatusPane3"};
    // The first two panes, for the registers, have stretch 0; the third, for the status text, has
    // stretch 1 and takes the spare width.
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel;
        m_panes[i]->setObjectName(QString::fromLatin1(paneNames[i]));
        m_panes[i]->setMinimumWidth(i < 2 ? 70 : 160);
        status->addWidget(m_panes[i], i < 2 ? 0 : 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(status);

    m_popup->setObjectName(QStringLiteral("PopupMenuDebugWindows"));
    for (QWidget *widget : {static_cast<QWidget *>(status), static_cast<QWidget *>(m_pages),
                            static_cast<QWidget *>(m_toolBar)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](QPoint at) {
            // The menu is empty until the actions are bound, so that is tried before it opens. The
            // position is relative to the clicked widget and has to be mapped to the screen.
            bindActions();
            m_popup->popup(widget->mapToGlobal(at));
        });
    }

    // The views are made in kCreationOrder but stored by index, and the next loop adds the tabs in
    // index order. Stack, for example, is made first, yet it stands at index 5 and so gets the
    // sixth tab.
    for (int index : kCreationOrder) {
        auto *window = new TDebugDockForm(docking, parent);
        window->setObjectName(QString::fromLatin1(kClassNames[index]));
        window->setWindowTitle(QString::fromLatin1(kTitles[index]));
        window->setMinimumSize(40, 30);
        m_windows[static_cast<std::size_t>(index)] = window;
    }
    for (TDebugDockForm *window : m_windows)
        AddPage(window, true);
    hide();
}

DebugWindow::~DebugWindow()
{
    // Qt keeps override cursors on an application-wide stack, so a wait cursor still set by this
    // window must be popped before it goes.
    SetHourglass(false);
    SetDefaultDebugDialogs(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

DebugWindow *DebugWindow::Instance()
{
    return g_instance;
}

void DebugWindow::bindActions()
{
    if (m_actionsBound)
        return;
    // Only direct children of the parent are searched. While no binding is found m_actionsBound
    // stays false, so the next ShowWindow() or context menu tries again; once it is set, nothing
    // is added twice.
    auto *binding = parentWidget()
                        ? parentWidget()->findChild<ActionListBinding *>(
                              QString(), Qt::FindDirectChildrenOnly)
                        : nullptr;
    if (!binding)
        return;
    m_actionsBound = true;
    for (const char *name : kToolBarActions) {
        if (TAction *action = m_host.Actions().Find(name))
            m_toolBar->addAction(binding->qaction(*action));
    }
    for (std::string_view name : kSessionWindowActions) {
        if (TAction *action = m_host.Actions().Find(name))
            m_popup->addAction(binding->qaction(*action));
        if (name == "ActionDebugResetWindows")
            m_popup->addSeparator();
    }
}

void DebugWindow::AddPage(QWidget *window, bool visible)
{
    // The tab text is taken from the title only when the tab is added, so the title must be set
    // before the first call for a window.
    if (m_pages->indexOf(window) < 0)
        m_pages->addTab(window, window->windowTitle());
    m_pages->setTabVisible(m_pages->indexOf(window), visible);
}

TDebugDockForm *DebugWindow::DebugForm(int index)
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
    // and throws too.
    return m_windows.at(static_cast<std::size_t>(index));
}

DebugViewOps &DebugWindow::View(int index)
{
    return *m_windows.at(static_cast<std::size_t>(index));
}

void DebugWindow::SetStatus(const std::string &text, PaneColour colour)
{
    QLabel &pane = *m_panes[2];
    pane.setText(qtText(text));
    // A copy of the pane's palette is changed and set back. The background colour needs
    // autoFillBackground, which showEvent() turns on.
    QPalette palette = pane.palette();
    palette.setColor(QPalette::Window, colourOf(colour, QApplication::palette()));
    palette.setColor(QPalette::WindowText, Qt::black);
    pane.setPalette(palette);
}

void DebugWindow::SetRegisters(const std::string &pc, const std::string &w)
{
    m_panes[0]->setText(qtText(pc));
    m_panes[1]->setText(qtText(w));
}

void DebugWindow::ShowWindow()
{
    bindActions();
    if (DockingLib)
        DockingLib->ShowDockForm(this);
    show();
}

void DebugWindow::CloseWindow()
{
    if (DockingLib)
        DockingLib->CloseDockForm(this);
    else
        hide();
}

void DebugWindow::SaveVisibilityAndCloseWindows()
{
    IniFile settings(GetIniFileName());
    // The states are all written before the first window is closed, as closed windows would be
    // recorded as not shown. The Debug window must still be visible too, because its tabs count as
    // shown only then.
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        settings.WriteBool("DebugVisibility-", kClassNames[i], IsDebugWindowShown(m_windows[i]));
    for (TDebugDockForm *window : m_windows) {
        if (DockingLib)
            DockingLib->CloseDockForm(window);
        else
            window->hide();
    }
}

void DebugWindow::SetHourglass(bool on)
{
    // Skipping repeated values keeps pushes and pops of the cursor in pairs: on, on, off sets one
    // override cursor and restores once.
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool DebugWindow::AcceptsDefaultDock(QWidget *client)
{
    // The cast also turns a null client into false.
    return dynamic_cast<TDebugDockForm *>(client) != nullptr;
}

void DebugWindow::DefaultDockDrop(QWidget *client)
{
    if (DockingLib)
        DockingLib->UnDockForm(client);
    AddPage(client, true);
    m_pages->setCurrentWidget(client);
}

void DebugWindow::closeEvent(QCloseEvent *event)
{
    // While a driver is loaded the window does not close: the stop closes it once the driver
    // is free.
    if (m_controller && m_controller->IsActive()) {
        event->ignore();
        debuggerSlot(*m_controller, "DebugCloseQuery",
                     [this] { m_controller->StopDebugger(true, nullptr); });
        return;
    }
    TDockForm::closeEvent(event);
}

void DebugWindow::showEvent(QShowEvent *event)
{
    TDockForm::showEvent(event);
    QApplication::beep();
    for (QLabel *pane : m_panes)
        pane->setAutoFillBackground(true);
}

void DebugWindow::hideEvent(QHideEvent *event)
{
    TDockForm::hideEvent(event);
    // Docking moves hide a window for a moment; only a window that stays hidden disables the
    // debugger.
    QTimer::singleShot(0, this, [this] {
        // Tested here and not in hideEvent() itself: by now a docking move may have shown the
        // window again, and the controller may have been detached since the timer was set.
        if (isVisible() || !m_controller)
            return;
        debuggerSlot(*m_controller, "DebugHide", [this] {
            if (TAction *disable = m_host.Actions().Find("ActionDbgDisable"))
                disable->Execute();
        });
    });
}

DebugFrontEnd::DebugFrontEnd(TDockingLib &docking, QWidget *parent, DebuggerHost &host,
                             DebugSessionParts parts)
    : DebugWindowUiHolder{new DebugWindow(docking, parent, host)},
      DebugController(host, *m_debugWindow, std::move(parts))
{
    // Attached before FormCreate(), so that a Controller() call made during it finds the
    // controller. DebugWindowUiHolder must stay the first base class, or DebugController would be
    // built from a pointer not yet set.
    m_debugWindow->AttachController(this);
    FormCreate();
}

DebugFrontEnd::~DebugFrontEnd()
{
    // The window can live on under its Qt parent, so it must forget the controller. It is
    // dereferenced here, so the front end has to be destroyed before the window.
    m_debugWindow->AttachController(nullptr);
}

} // namespace qvx
