// Shows a TActionList through Qt: one QAction per action (made when a menu or tool bar first
// asks for it) that follows the action's caption, hint, check, visibility and enabled state and
// executes it when triggered; the window's keys go to the list by the Windows rule; and every
// update handler runs when the main event loop goes idle.
//
// Keys are not given to Qt's shortcut system, whose "ambiguous shortcut" would make a key that
// two actions carry go dead: a key pressed in the window is offered to the list first, and goes
// on to the focused widget only when no enabled action took it. Menus show the shortcut text
// after a tab, the way Windows menus do.
//
// Idle runs once each time the event dispatcher is about to wait for events. Message pumping
// inside a compile or a driver call (QCoreApplication::processEvents) never waits, so update
// handlers never run inside it, as on Windows.
#pragma once

#include <string_view>
#include <unordered_map>

#include <QObject>

#include "ui/core/actionlist.h"

class QAction;
class QWidget;

namespace qvx {

class ActionListBinding final : public QObject {
    Q_OBJECT
public:
    // Keys pressed in window (and its child widgets, but not in other windows such as modal
    // dialogs) go to list. The binding must not outlive the list.
    ActionListBinding(TActionList &list, QWidget &window);
    ~ActionListBinding() override;

    TActionList &List() const { return m_list; }
    // The action's QAction, parented to the window; made on first use.
    QAction *qaction(TAction &action);
    QAction *qaction(std::string_view name);

    // Starts or stops running UpdateAll each time the main event loop goes idle.
    void setIdleUpdates(bool on);
    // One idle pass: the list's update handlers, then the extra idle handler when set.
    void runIdle();
    void setIdleHandler(std::function<void()> handler) { m_idleHandler = std::move(handler); }
    int idlePasses() const { return m_idlePasses; }

    // Offers a key to the list as a key press in the window would; true when an action took it.
    bool offerKey(TShortCut shortCut);

    // The text a menu shows for the action: its caption, a tab and its primary shortcut.
    static QString menuText(const TAction &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync(TAction &action, ActionChange what);
    void syncAll(TAction &action, QAction &qt);

    TActionList &m_list;
    QWidget &m_window;
    std::unordered_map<const TAction *, QAction *> m_qactions;
    QMetaObject::Connection m_idleConnection;
    std::function<void()> m_idleHandler;
    bool m_inIdle = false;
    int m_idlePasses = 0;
};

} // namespace qvx
