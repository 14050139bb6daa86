/*
 * Keeps a map from each managed form to a QDockWidget, made the first time the form is docked or
 * floated, and works out place and visibility from that map and the main window's dock areas.
 * Saving writes a form's place into one INI section and the panels' sizes into the section given
 * for them. Loading turns a stored place into DockOnPanel, floatAt or the form's own
 * RestoreCustomDock. LoadPanels only resizes docks that already sit on a panel, so the forms have
 * to be placed before it runs.
 */
#include "ide/shell/docking/dockinglib.h"

#include <algorithm>

#include <QDockWidget>
#include <QMainWindow>

#include "ide/shell/docking/dockform.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr const char *kPanelNames[] = {"Left", "Bottom", "Right"};

Qt::DockWidgetArea areaOf(DockPanel panel)
{
    switch (panel) {
    case DockPanel::Left:
        return Qt::LeftDockWidgetArea;
    case DockPanel::Bottom:
        return Qt::BottomDockWidgetArea;
    case DockPanel::Right:
        return Qt::RightDockWidgetArea;
    }
    return Qt::BottomDockWidgetArea;
}

// The inverse of areaOf. The top area and no area give -1, which matches none of the tags 0 to 2
// that the panel loops compare with.
int tagOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return static_cast<int>(DockPanel::Left);
    case Qt::BottomDockWidgetArea:
        return static_cast<int>(DockPanel::Bottom);
    case Qt::RightDockWidgetArea:
        return static_cast<int>(DockPanel::Right);
    default:
        return -1;
    }
}

} // namespace

TDockingLib::TDockingLib(QMainWindow &mainForm) : m_main(mainForm)
{
}

TDockingLib::~TDockingLib() = default;

QDockWidget *TDockingLib::dockOf(QWidget *form) const
{
    const auto found = m_docks.find(form);
    return found == m_docks.end() ? nullptr : found->second;
}

QDockWidget &TDockingLib::ensureDock(QWidget *form)
{
    if (QDockWidget *dock = dockOf(form))
        return *dock;
    // The main window owns the dock as its parent, and setWidget makes the form a child of the
    // dock.
    auto *dock = new QDockWidget(form->windowTitle(), &m_main);
    dock->setObjectName(form->objectName() + QStringLiteral("Dock"));
    dock->setWidget(form);
    dock->hide();
    m_docks.emplace(form, dock);
    // A destroyed form leaves the map, so later loops and lookups do not meet its dangling
    // pointer. The pointer serves only as a key here, since the form is already being torn down.
    QObject::connect(form, &QObject::destroyed, m_context.get(), [this, form] { m_docks.erase(form); });
    return *dock;
}

int TDockingLib::PanelOf(QWidget *form) const
{
    QDockWidget *dock = dockOf(form);
    // A floating dock can still report the area it last belonged to, so floating is tested before
    // the area is asked for.
    if (!dock || dock->isFloating())
        return -1;
    return tagOf(m_main.dockWidgetArea(dock));
}

void TDockingLib::DockOnPanel(QWidget *form, DockPanel panel, bool visible)
{
    QDockWidget &dock = ensureDock(form);
    dock.setFloating(false);
    m_main.addDockWidget(areaOf(panel), &dock);
    // Form and dock are set alike because IsDockFormVisible needs both; a hidden form in a shown
    // dock would leave an empty frame.
    form->setVisible(visible);
    dock.setVisible(visible);
}

void TDockingLib::ShowPanel(DockPanel panel, bool open, QWidget *form)
{
    const Qt::DockWidgetArea area = areaOf(panel);
    int visible = 0;
    for (const auto &[client, dock] : m_docks) {
        if (!dock->isFloating() && m_main.dockWidgetArea(dock) == area && dock->isVisible())
            ++visible;
    }
    // Closing does not look at the form given: with one visible dock on the panel that dock is
    // hidden whichever form it holds, and with two nothing happens.
    if (!open && visible > 1)
        return;
    for (const auto &[client, dock] : m_docks) {
        if (dock->isFloating() || m_main.dockWidgetArea(dock) != area)
            continue;
        // Opening shows only the dock of the given form; the panel's other docks stay as they are,
        // and a null form shows none.
        if (!open)
            dock->hide();
        else if (client == form)
            dock->show();
    }
    if (open && form)
        form->show();
}

void TDockingLib::ShowDockForm(QWidget *form)
{
    if (!form)
        return;
    // A managed form needs its dock shown first, and raised in case it is tabbed behind another
    // one.
    if (QDockWidget *dock = dockOf(form)) {
        dock->show();
        dock->raise();
        form->show();
        return;
    }
    // A form without a dock may be a page inside another window, so it is asked to show itself
    // there before it is shown as a window of its own.
    auto *dockForm = qobject_cast<TDockForm *>(form);
    if (dockForm && dockForm->ShowInHost())
        return;
    form->show();
    form->raise();
}

bool TDockingLib::IsDockFormVisible(QWidget *form) const
{
    if (!form)
        return false;
    QDockWidget *dock = dockOf(form);
    if (!dock)
        return form->isVisible();
    return dock->isVisible() && form->isVisible();
}

void TDockingLib::CloseDockForm(QWidget *form)
{
    if (!form)
        return;
    // Hiding the dock sends the form no close event, so TDockForm::DockClose runs only on the
    // other branch, for a form without a dock.
    if (QDockWidget *dock = dockOf(form))
        dock->hide();
    else
        form->close();
}

void TDockingLib::floatAt(QWidget *form, int left, int top, int width, int height, bool visible)
{
    QDockWidget &dock = ensureDock(form);
    // A new dock belongs to no area yet; it is added at the bottom first so that the main window
    // manages it and has a place to dock it again.
    if (m_main.dockWidgetArea(&dock) == Qt::NoDockWidgetArea)
        m_main.addDockWidget(Qt::BottomDockWidgetArea, &dock);
    dock.setFloating(true);
    dock.setGeometry(left, top, width, height);
    form->setVisible(visible);
    dock.setVisible(visible);
}

void TDockingLib::SaveFormLayout(IniFile &ini, QWidget *form, std::string_view section)
{
    QDockWidget *dock = dockOf(form);
    // A form that was never given a dock is stored as floating, with its own geometry.
    const bool floating = !dock || dock->isFloating();
    ini.WriteBool(section, "Docked", !floating);
    const QRect place = dock && floating ? dock->geometry() : form->geometry();
    if (floating) {
        ini.WriteInteger(section, "Dock Host", 0);
    } else {
        ini.WriteString(section, "Dock Host", "TPanel");
        ini.WriteInteger(section, "Dock Host Tag", tagOf(m_main.dockWidgetArea(dock)));
    }
    ini.WriteInteger(section, "Height", place.height());
    ini.WriteInteger(section, "Width", place.width());
    ini.WriteInteger(section, "Top", place.top());
    ini.WriteInteger(section, "Left", place.left());
    ini.WriteBool(section, "Visible", IsDockFormVisible(form));
    if (!floating)
        ini.WriteInteger(section, "Orientation", 0);
}

bool TDockingLib::LoadFormLayout(IniFile &ini, QWidget *form, std::string_view section,
                                 bool readVisibility)
{
    const int top = ini.ReadInteger(section, "Top", 200);
    const int left = ini.ReadInteger(section, "Left", 200);
    const int height = ini.ReadInteger(section, "Height", 200);
    const int width = ini.ReadInteger(section, "Width", 200);
    const std::string host = ini.ReadString(section, "Dock Host", "");
    const int hostTag = ini.ReadInteger(section, "Dock Host Tag", 1);
    // Without readVisibility the form keeps the visibility it has now, whatever is stored.
    const bool visible = readVisibility ? ini.ReadBool(section, "Visible", true) : form->isVisible();
    if (!ini.ReadBool(section, "Docked", true)) {
        floatAt(form, left, top, width, height, visible);
        return true;
    }
    // A missing section reads "Docked" as true and so gets past the floating branch; this test
    // then tells the caller to place the form itself.
    if (!ini.SectionExists(section))
        return false;
    if (host == "TPanel" && hostTag >= 0 && hostTag <= 2) {
        DockOnPanel(form, static_cast<DockPanel>(hostTag), visible);
        return true;
    }
    if (host == "custom") {
        auto *dockForm = qobject_cast<TDockForm *>(form);
        return dockForm && dockForm->RestoreCustomDock(top, left, height, width, hostTag, visible);
    }
    // A host other than these two, or a panel tag outside 0 to 2, moves nothing and still counts
    // as loaded.
    return true;
}

void TDockingLib::SavePanels(IniFile &ini, std::string_view section)
{
    for (int tag = 0; tag < 3; ++tag) {
        int width = 0;
        int height = 0;
        // The largest visible dock stands for the panel: docks 180 and 240 wide store a width of
        // 240. A panel with nothing visible stores 0 for both.
        for (const auto &[client, dock] : m_docks) {
            if (!dock->isFloating() && dock->isVisible() &&
                tagOf(m_main.dockWidgetArea(dock)) == tag) {
                width = std::max(width, dock->width());
                height = std::max(height, dock->height());
            }
        }
        const std::string name = kPanelNames[tag];
        ini.WriteInteger(section, name + " Width", width);
        ini.WriteInteger(section, name + " Height", height);
        ini.WriteString(section, name + " Data", "");
    }
}

void TDockingLib::LoadPanels(IniFile &ini, std::string_view section)
{
    for (int tag = 0; tag < 3; ++tag) {
        const std::string name = kPanelNames[tag];
        const int width = ini.ReadInteger(section, name + " Width", 200);
        const int height = ini.ReadInteger(section, name + " Height", 200);
        QList<QDockWidget *> docks;
        for (const auto &[client, dock] : m_docks) {
            if (!dock->isFloating() && tagOf(m_main.dockWidgetArea(dock)) == tag)
                docks.push_back(dock);
        }
        if (docks.isEmpty())
            continue;
        const bool vertical = tag == static_cast<int>(DockPanel::Bottom);
        // Only the size across the panel is restored, the same for each dock on it: two docks at
        // the bottom with a stored height of 150 are given 150 each, and the stored width is not
        // used.
        QList<int> sizes(docks.size(), vertical ? height : width);
        m_main.resizeDocks(docks, sizes, vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

} // namespace qvx
