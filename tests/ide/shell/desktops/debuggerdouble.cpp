/*
 * Builds a debugger window with a page control and thirteen debug windows, and carries out
 * showing, closing, saving and loading for them through the docking library. DebuggerDouble makes
 * the debugger window first, because each debug window keeps a reference to it and becomes one of
 * its pages. A window that moves from a dock to a page is undocked before AddPage takes it.
 * Layouts are kept per window and key, visibility in one section per key.
 */
#include "debuggerdouble.h"

#include <QTabWidget>

#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"
#include "platform/inifile.h"

namespace qvx::test {

namespace {

// The position here is the index GetDebugWindow takes. There must be kDebugWindowCount names, as a
// missing one would be a null pointer handed to std::string.
constexpr const char *kClassNames[kDebugWindowCount] = {
    "TDebugFormConfigure", "TDebugFormRAM",     "TDebugFormROM",  "TDebugFormDataEE",
    "TDebugFormBreaks",    "TDebugFormStack",   "TDebugFormWatches", "TDebugFormPeripherals",
    "TDebugFormEval",      "TDebugFormMonitor", "TDebugFormLog",  "TDebugFormTasks",
    "TDebugFormsfr",
};

} // namespace

DebugWindowDouble::DebugWindowDouble(TDockingLib &docking, QWidget *parent, const char *className,
                                     DebuggerWindowDouble &debugger)
    : TDebugDockForm(docking, parent), ClassName(className), m_debugger(debugger)
{
    setObjectName(QString::fromLatin1(className));
    // Skips the ten characters of "TDebugForm", so "TDebugFormRAM" is titled "RAM"; AddPage uses
    // the title as the tab's text.
    setWindowTitle(QString::fromLatin1(className).mid(10));
    setMinimumSize(40, 30);
}

bool DebugWindowDouble::RestoreCustomDock(int, int, int, int, int hostTag, bool visible)
{
    // 500 is the tag property given to the page control. Other hosts are refused before anything
    // has been changed.
    if (hostTag != 500)
        return false;
    DockingLib->UnDockForm(this);
    m_debugger.AddPage(this, visible);
    return true;
}

bool DebugWindowDouble::ShowInHost()
{
    QTabWidget &pages = m_debugger.Pages();
    const int index = pages.indexOf(this);
    if (index < 0)
        return false;
    DockingLib->ShowDockForm(&m_debugger);
    // AddPage may have hidden the tab, so it is made visible before it becomes the current one.
    pages.setTabVisible(index, true);
    pages.setCurrentIndex(index);
    return true;
}

DebuggerWindowDouble::DebuggerWindowDouble(TDockingLib &docking, QWidget *parent)
    : TDockForm(docking, parent), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("fzdwdebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setMinimumSize(40, 30);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setProperty("tag", 500);
    DefaultDocking = true;
    hide();
}

void DebuggerWindowDouble::AddPage(QWidget *window, bool visible)
{
    // A window that is a page already is not added twice; only the visibility of its tab changes.
    if (m_pages->indexOf(window) < 0)
        m_pages->addTab(window, window->windowTitle());
    m_pages->setTabVisible(m_pages->indexOf(window), visible);
}

bool DebuggerWindowDouble::AcceptsDefaultDock(QWidget *client)
{
    return dynamic_cast<TDebugDockForm *>(client) != nullptr;
}

void DebuggerWindowDouble::DefaultDockDrop(QWidget *client)
{
    DockingLib->UnDockForm(client);
    AddPage(client, true);
    m_pages->setCurrentWidget(client);
}

DebuggerDouble::DebuggerDouble(TDockingLib &docking, QWidget *parent)
    : m_docking(docking), m_window(new DebuggerWindowDouble(docking, parent))
{
    for (int index = 0; index < kDebugWindowCount; ++index) {
        auto *window = new DebugWindowDouble(docking, parent, kClassNames[index], *m_window);
        m_window->AddPage(window, true);
        m_windows[static_cast<std::size_t>(index)] = window;
    }
}

TDebugDockForm *DebuggerDouble::GetDebugWindow(int index)
{
    // Gives null outside the range, whereas At() throws.
    if (index < 0 || index >= kDebugWindowCount)
        return nullptr;
    return m_windows[static_cast<std::size_t>(index)];
}

void DebuggerDouble::DockAllWindows()
{
    for (DebugWindowDouble *window : m_windows) {
        // Pages are shown where they are; a window found elsewhere is undocked and becomes a
        // visible page again.
        if (m_window->Pages().indexOf(window) >= 0) {
            m_docking.ShowDockForm(window);
        } else {
            m_docking.UnDockForm(window);
            m_window->AddPage(window, true);
        }
    }
}

void DebuggerDouble::CloseAllWindows()
{
    for (DebugWindowDouble *window : m_windows)
        m_docking.CloseDockForm(window);
}

void DebuggerDouble::SaveWindowLayouts(IniFile &file, const std::string &key)
{
    for (DebugWindowDouble *window : m_windows)
        m_docking.SaveFormLayout(file, window, window->ClassName + "-" + key);
}

void DebuggerDouble::LoadWindowLayouts(IniFile &file, const std::string &key)
{
    for (DebugWindowDouble *window : m_windows) {
        // A window without a stored layout goes back to being a page.
        if (!m_docking.LoadFormLayout(file, window, window->ClassName + "-" + key, true)) {
            m_docking.UnDockForm(window);
            m_window->AddPage(window, true);
        }
    }
    // All windows are closed after loading, whatever their layouts said, so LoadWindowVisibility
    // has to run afterwards to show the wanted ones.
    CloseAllWindows();
}

void DebuggerDouble::LoadWindowVisibility(IniFile &file, const std::string &key)
{
    const std::string section = "DebugVisibility-" + key;
    const bool stored = file.SectionExists(section);
    for (DebugWindowDouble *window : m_windows) {
        // Without a section each window is shown; with one, a window that has no entry in it reads
        // as false and is closed.
        if (!stored || file.ReadBool(section, window->ClassName, false))
            m_docking.ShowDockForm(window);
        else
            m_docking.CloseDockForm(window);
    }
}

} // namespace qvx::test
