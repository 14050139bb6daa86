/*
 * Copies the state of a list's actions into QActions and sends triggers, key presses and idle time
 * back to that list. The list's observer calls sync, which finds the QAction in m_qactions and
 * updates it; a triggered QAction calls Execute, whose changes return by the same observer. Keys
 * reach the list through a filter on the whole application, narrowed to one window. The
 * constructor hooks into the list and the application, and the destructor undoes both.
 */
#include "ui/actionbinding.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/keyadapter.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

} // namespace

ActionListBinding::ActionListBinding(TActionList &list, QWidget &window)
    : QObject(&window), m_list(list), m_window(window)
{
    m_list.SetChangeObserver([this](TAction &action, ActionChange what) { sync(action, what); });
    qApp->installEventFilter(this);
}

ActionListBinding::~ActionListBinding()
{
    setIdleUpdates(false);
    qApp->removeEventFilter(this);
    // The observer captures this binding and the list lives longer, so without this the next
    // change of an action would call into a destroyed object.
    m_list.SetChangeObserver({});
}

QString ActionListBinding::menuText(const TAction &action)
{
    QString text = qtText(action.Caption());
    const std::string shortCut = ShortCutToText(action.ShortCut());
    if (!shortCut.empty())
        text += QLatin1Char('\t') + QString::fromLatin1(shortCut.c_str());
    return text;
}

QAction *ActionListBinding::qaction(TAction &action)
{
    if (const auto known = m_qactions.find(&action); known != m_qactions.end())
        return known->second;
    auto *qt = new QAction(&m_window);
    qt->setObjectName(QString::fromLatin1(action.Name().c_str()));
    syncAll(action, *qt);
    // QAction emits triggered for an activation but not for setChecked, so copying a check in sync
    // never executes the action. The lambda keeps a reference to the action, which must stay alive
    // as long as the connection.
    connect(qt, &QAction::triggered, this, [this, &action, qt] {
        // Our own execute decides the check; Qt's toggle is undone first.
        if (qt->isCheckable())
            qt->setChecked(action.Checked());
        // For an unchecked AutoCheck action Qt has switched to checked, the line above puts back
        // unchecked, and Execute sets checked, which arrives through sync. If the update handler
        // disables the action, it stays unchecked.
        action.Execute();
    });
    m_qactions.emplace(&action, qt);
    return qt;
}

QAction *ActionListBinding::qaction(std::string_view name)
{
    TAction *action = m_list.Find(name);
    return action ? qaction(*action) : nullptr;
}

void ActionListBinding::syncAll(TAction &action, QAction &qt)
{
    qt.setText(menuText(action));
    // Tool buttons show the caption alone: not the menu's tab and shortcut, nor a mnemonic.
    qt.setIconText(qtText(action.Caption()).remove(QLatin1Char('&')));
    qt.setToolTip(qtText(action.Hint().empty() ? action.Caption() : action.Hint()));
    qt.setStatusTip(qtText(action.Hint()));
    qt.setCheckable(action.Checkable());
    qt.setChecked(action.Checked());
    qt.setEnabled(action.Enabled());
    qt.setVisible(action.Visible());
}

void ActionListBinding::sync(TAction &action, ActionChange what)
{
    const auto known = m_qactions.find(&action);
    // Nothing is lost for an action without a QAction: qaction copies the complete state when it
    // makes one.
    if (known == m_qactions.end())
        return;
    QAction &qt = *known->second;
    switch (what) {
    case ActionChange::Enabled:
        qt.setEnabled(action.Enabled());
        break;
    case ActionChange::Visible:
        qt.setVisible(action.Visible());
        break;
    case ActionChange::Checked:
        qt.setChecked(action.Checked());
        break;
    default:
        syncAll(action, qt);
        break;
    }
}

void ActionListBinding::setIdleUpdates(bool on)
{
    // Dropping the old connection first keeps a repeated call with true from running two passes
    // per idle.
    if (m_idleConnection) {
        disconnect(m_idleConnection);
        m_idleConnection = {};
    }
    if (!on)
        return;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        m_idleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                                   &ActionListBinding::runIdle);
}

void ActionListBinding::runIdle()
{
    // A handler that runs its own event loop can make the dispatcher go idle again inside this
    // pass; the nested call returns here.
    if (m_inIdle)
        return;
    m_inIdle = true;
    ++m_idlePasses;
    m_list.UpdateAll();
    if (m_idleHandler) {
        // An exception that escaped would skip the reset of m_inIdle, and later passes would all
        // return at once.
        try {
            m_idleHandler();
        } catch (...) {
        }
    }
    m_inIdle = false;
}

bool ActionListBinding::offerKey(TShortCut shortCut)
{
    return m_list.IsShortCut(shortCut);
}

bool ActionListBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != &m_window)
        return false;
    // A key the focused widget leaves goes up to its parents, through this filter again. Offering
    // it again changes nothing: no action took it the first time.
    const TShortCut shortCut = shortCutFromKeyEvent(*static_cast<QKeyEvent *>(event));
    return shortCut != kNoShortCut && offerKey(shortCut);
}

} // namespace qvx
