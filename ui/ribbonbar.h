// RibbonBar: a row of page tabs between two corner slots (left and right), above a stack of
// pages; each page is a row of tool bars with their captions under them. Collapsed, only the tab
// row shows.
//
// It expands on a page change, a mouse press on the tab row, receiving the focus or a
// double-click while collapsed, and then takes the focus; it collapses when the focus goes to a
// widget outside it, but only while auto-collapse is set. Nothing happens (and nothing is
// signalled) when the state does not change.
#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QToolBar;

namespace qvx {

class RibbonBar final : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget *parent = nullptr);

    // A new page at the end; returns its index.
    int addPage(const QString &caption);
    int pageCount() const;
    QString pageCaption(int page) const;
    // The index of the page with that caption, -1 when there is none.
    int pageIndex(const QString &caption) const;
    QWidget *page(int page) const;
    // A new tool bar at the end of a page, with its caption under it.
    QToolBar *addToolBar(int page, const QString &caption);
    // Puts an existing tool bar (taken from wherever it was) at the end of a page.
    void insertToolBar(int page, QToolBar *toolBar, const QString &caption);
    // The tool bars of a page, left to right.
    QList<QToolBar *> toolBars(int page) const;

    void setLeftCorner(QWidget *widget);
    void setRightCorner(QWidget *widget);
    QTabBar &tabRow() const { return *m_tabs; }

    int currentPage() const;
    // An index out of range changes nothing.
    void setCurrentPage(int page);

    bool isExpanded() const { return m_expanded; }
    // Expanding shows the pages and focuses the tab row; collapsing hides them.
    void setExpanded(bool expanded);
    bool autoCollapse() const { return m_autoCollapse; }
    void setAutoCollapse(bool on) { m_autoCollapse = on; }

    // Whether a widget (or the popup it opened) lies inside the ribbon.
    bool contains(const QWidget *widget) const;

signals:
    void pageAboutToChange(int from, int to);
    void pageChanged(int page);
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabChanged(int to);
    void focusChanged(QWidget *old, QWidget *now);

    QHBoxLayout *m_tabRow = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_leftCorner = nullptr;
    QWidget *m_rightCorner = nullptr;
    bool m_expanded = true;
    bool m_autoCollapse = false;
};

} // namespace qvx
