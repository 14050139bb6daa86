/*
 * Docks floating editor windows in a second splitter pane to the right of the editor area.
 * MemoPanelDockOver only computes where a window would land; the drop and undock methods do the
 * moving. They share m_clients, which guards against a second drop, decides when the pane
 * collapses and, with the editor area's hidden flag, drives followEditor. Update m_clients before
 * calling followEditor, or visibility is judged on the old contents.
 */
#include "ide/docking/editordocksite.h"

#include <algorithm>

#include <QEvent>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/docking/dockform.h"

namespace qvx {

EditorDockSite::EditorDockSite(QWidget &editorArea, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent), m_editor(editorArea), m_site(new QWidget)
{
    setObjectName(QStringLiteral("MemoPanel"));
    m_site->setObjectName(QStringLiteral("MemoPanelDockSite"));
    auto *layout = new QVBoxLayout(m_site);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChildrenCollapsible(true);
    addWidget(&m_editor);
    addWidget(m_site);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    m_site->setMinimumWidth(0);
    m_editor.installEventFilter(this);
    collapseSite();
    followEditor();
}

bool EditorDockSite::Holds(const QWidget *window) const
{
    return std::find(m_clients.begin(), m_clients.end(), window) != m_clients.end();
}

bool EditorDockSite::SplitterVisible() const
{
    // handle(1) sits between the two panes. isVisibleTo(this) still gives the handle's own state
    // while the whole splitter is hidden.
    return handle(1) && handle(1)->isVisibleTo(this);
}

std::optional<QRect> EditorDockSite::MemoPanelDockOver(const QWidget *client) const
{
    if (!IsFloatingEditorWindow(client))
        return std::nullopt;
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    // At most half the area plus one: a 600 wide client over an 801 wide area gets 401.
    // QRect::right() is left + width - 1, hence the + 1 in the next line.
    const int width = std::min(client->width(), area.width() / 2 + 1);
    return QRect(area.right() + 1 - width, area.top(), width, area.height());
}

void EditorDockSite::MemoPanelDockSiteDockDrop(QWidget *client)
{
    if (!IsFloatingEditorWindow(client) || Holds(client))
        return;
    // At least half plus three: an 800 wide splitter and a 300 wide client give 403, leaving 397
    // for the editor area.
    const int width = std::max(client->width(), this->width() / 2 + 3);
    client->setParent(m_site);
    client->setWindowTitle(QString());
    m_site->layout()->addWidget(client);
    client->show();
    m_clients.push_back(client);
    // Lifts the 1 pixel cap set by collapseSite, which would otherwise hold the pane shut against
    // setSizes.
    m_site->setMaximumWidth(QWIDGETSIZE_MAX);
    // The splitter shows with the site.
    m_site->show();
    followEditor();
    setSizes({std::max(0, this->width() - width), width});
}

void EditorDockSite::MemoPanelDockSiteUnDock(QWidget *client)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found == m_clients.end())
        return;
    // The leaving window still counts: the site goes when it was the only one.
    const bool collapses = m_clients.size() <= 1;
    m_clients.erase(found);
    // This ends only the layout's hold; the window still has m_site as its parent afterwards.
    m_site->layout()->removeWidget(client);
    if (collapses)
        collapseSite();
    followEditor();
}

void EditorDockSite::collapseSite()
{
    m_site->setMaximumWidth(1);
    // A hidden site hides its splitter too.
    m_site->hide();
    setSizes({width(), m_site->minimumWidth()});
}

// In sight while there is something to show.
void EditorDockSite::followEditor()
{
    const bool shown = !m_editor.isHidden() || !m_clients.empty();
    // The comparison is true just when the current state is the wrong one. Without a parent,
    // showing would open a separate top-level window, so nothing happens.
    if (parentWidget() && isHidden() == shown)
        setVisible(shown);
}

bool EditorDockSite::eventFilter(QObject *watched, QEvent *event)
{
    // The ToParent events follow the widget's own hidden flag, which followEditor reads, even
    // while an ancestor is hidden.
    if (watched == &m_editor && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        guardedSlot("EditorDockSite", [this] { followEditor(); });
    return QSplitter::eventFilter(watched, event);
}

} // namespace qvx
