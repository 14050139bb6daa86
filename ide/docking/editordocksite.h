// The main window's editor area with its right-hand dock site: floating editor windows dock
// there, beside the editor area, and only they. The site and its splitter show only while it
// holds a window; the whole stays out of sight while the editor area is hidden and the site is
// empty.
#pragma once

#include <optional>
#include <vector>

#include <QSplitter>

namespace qvx {

class EditorDockSite final : public QSplitter {
    Q_OBJECT
public:
    // Takes editorArea as its left part.
    EditorDockSite(QWidget &editorArea, QWidget *parent);

    QWidget &EditorPanel() const { return m_editor; }
    // The right-hand dock site.
    QWidget &DockSite() const { return *m_site; }
    const std::vector<QWidget *> &Clients() const { return m_clients; }
    bool Holds(const QWidget *window) const;
    bool SplitterVisible() const;

    // MemoPanelDockOver: the dock rectangle (screen) over the editor area or its site for a
    // floating editor window; none for anything else.
    std::optional<QRect> MemoPanelDockOver(const QWidget *client) const;
    // MemoPanelDockSiteDockDrop: the window joins the site, which opens to show it.
    void MemoPanelDockSiteDockDrop(QWidget *client);
    // MemoPanelDockSiteUnDock: the window leaves; a site left empty collapses.
    void MemoPanelDockSiteUnDock(QWidget *client);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void collapseSite();
    void followEditor();

    QWidget &m_editor;
    QWidget *m_site;
    std::vector<QWidget *> m_clients;
};

} // namespace qvx
