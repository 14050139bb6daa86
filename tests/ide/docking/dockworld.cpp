/*
 * Builds the window world the docking tests run in and gives the imitation debugger its docking
 * behaviour. The DockWorld constructor resets the shared host numbers, installs the editor dock
 * site, creates the tool panels, the debugger and the five forms, then shows the window and drains
 * the event queue. A form becomes a debugger page in two ways: DefaultDockDrop adds a dropped one,
 * and DebugWindow::RestoreCustomDock adds the window itself when the host tag matches.
 */
#include "tests/ide/docking/dockworld.h"

#include <QApplication>
#include <QEvent>

#include "ide/docking/conjoindockhost.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/tabdockhost.h"
#include "tests/support/qtapp.h"

namespace qvx::test {

PlainDockForm::PlainDockForm(TDockingLib &lib, QWidget *parent, const char *name) : TDockForm(lib, parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(name));
    setMinimumSize(40, 30);
}

ImitationDebugger::ImitationDebugger(TDockingLib &lib, QWidget *parent)
    : TDockForm(lib, parent), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("fzdwdebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setMinimumSize(40, 30);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setProperty("tag", 500);
    DefaultDocking = true;
}

bool ImitationDebugger::AcceptsDefaultDock(QWidget *client)
{
    return qobject_cast<TDockForm *>(client) != nullptr;
}

void ImitationDebugger::DefaultDockDrop(QWidget *client)
{
    // The client leaves its present host before it becomes a page here. addTab returns the new
    // index, which makes the dropped form the current page.
    DockingLib->UnDockForm(client);
    m_pages->setCurrentIndex(m_pages->addTab(client, client->windowTitle()));
    client->show();
}

DebugWindow::DebugWindow(TDockingLib &lib, QWidget *parent, const char *name, ImitationDebugger &debugger)
    : TDockForm(lib, parent), m_debugger(debugger)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(name));
    setMinimumSize(40, 30);
}

bool DebugWindow::RestoreCustomDock(int, int, int, int, int hostTag, bool visible)
{
    // A foreign tag is turned down before anything is touched, so the form keeps its parent.
    if (hostTag != 500)
        return false;
    setParent(nullptr);
    const int index = m_debugger.Pages().addTab(this, windowTitle());
    // A page restored as hidden keeps its place and index; only its tab disappears.
    m_debugger.Pages().setTabVisible(index, visible);
    return true;
}

bool DebugWindow::ShowInHost()
{
    if (PageControlOf(this) != &m_debugger.Pages())
        return false;
    // The pages sit inside the debugger form, so that form is shown before the page.
    DockingLib->ShowDockForm(&m_debugger);
    return TDockForm::ShowInHost();
}

TestEditorWindow::TestEditorWindow(QWidget *main, const char *name) : QWidget(main, Qt::Window)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(name));
}

DockWorld::DockWorld() : application(testApplication())
{
    // Both counters outlive a world, so each new one starts them afresh.
    TTabDockHost::Numbers() = HostNumbers{};
    TConjoinDockHost::Numbers() = HostNumbers{};
    auto *editorArea = new QWidget;
    editorArea->setObjectName(QStringLiteral("EditorArea"));
    editorSite = new EditorDockSite(*editorArea, &main);
    main.setCentralWidget(editorSite);
    docking.SetEditorDockSite(editorSite);
    editorWindow = new TestEditorWindow(&main, "main.c");
    editorWindow->setGeometry(600, 200, 300, 250);
    for (int index = 0; index < 2; ++index) {
        toolPanels[index] = new QDockWidget(QStringLiteral("Tool %1").arg(index + 1), &main);
        toolPanels[index]->setObjectName(QStringLiteral("ToolPanel%1").arg(index + 1));
        toolPanels[index]->setWidget(new QWidget);
        toolPanels[index]->hide();
    }
    main.resize(1000, 800);
    debugger = new ImitationDebugger(docking, &main);
    const char *names[] = {"A", "B", "C", "D"};
    for (int index = 0; index < 4; ++index)
        forms[index] = new PlainDockForm(docking, &main, names[index]);
    // E keeps a reference to the debugger, which must therefore exist by now.
    forms[4] = new DebugWindow(docking, &main, "E", *debugger);
    main.show();
    settle();
}

DockWorld::~DockWorld()
{
    // Runs before the members are destroyed, so queued work still finds the window and docking
    // library alive.
    settle();
}

void DockWorld::settle()
{
    // Handling one event can post another, hence several passes. Deferred deletes are sent
    // explicitly because processEvents does not deliver them.
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace qvx::test
