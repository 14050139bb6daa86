/*
 * Sees the application's events before their receivers do and acts on help requests, the release
 * of Insert, and presses of Escape and Ctrl+Tab. eventFilter passes a press to escape or nextTab;
 * if that consumes it, m_swallowRelease remembers the key so that its release is withheld too.
 */
#include "ide/shell/appevents.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include "common/exportframe.h"
#include "common/zdwhelp.h"
#include "ide/build/outputform.h"
#include "ide/docking/dockinglib.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/shell/zdwmain.h"
#include "ui/ribbonbar.h"

namespace qvx {

QEvent::Type HelpContextEvent::type()
{
    // Registered once, on first use, so that the events made and the filter's test share one
    // number.
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

AppEvents::AppEvents(Tfzdwmain &main) : QObject(&main), m_main(main)
{
    qApp->installEventFilter(this);
}

AppEvents::~AppEvents()
{
    qApp->removeEventFilter(this);
}

bool AppEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == HelpContextEvent::type()) {
        const std::uint16_t context = static_cast<HelpContextEvent *>(event)->Context();
        guardedSlot("help request", [context] { ShowMessageHelp(context); });
        return true;
    }
    const bool press = event->type() == QEvent::KeyPress;
    // Qt delivers a key to the native window object before the widget; testing for a widget keeps
    // one press from acting twice.
    if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!press) {
        if (key->key() == Qt::Key_Insert)
            guardedSlot("Insert released", [this] { m_main.UpdateStatusBar(); });
        // A held key can send auto-repeat releases; only the real one ends the swallowing.
        if (m_swallowRelease != 0 && key->key() == m_swallowRelease && !key->isAutoRepeat()) {
            m_swallowRelease = 0;
            return true;
        }
        return false;
    }
    bool consumed = false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    // A held Escape acts once, while a held Ctrl+Tab goes on from tab to tab.
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
        guardedSlot("Escape", [&] { consumed = escape(window); });
    else if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier)
        guardedSlot("Ctrl+Tab", [&] { consumed = nextTab(); });
    if (consumed && !key->isAutoRepeat())
        m_swallowRelease = key->key();
    return consumed;
}

// active: the window whose widget has the key, the active one.
bool AppEvents::escape(QWidget *active)
{
    if (QApplication::activePopupWidget() || QApplication::mouseButtons() != Qt::NoButton)
        return false;
    // A dialog cancels itself on Escape, modal or not (a message box through its escape
    // button): the key is its own.
    if (qobject_cast<QDialog *>(active))
        return false;
    TOutputForm &output = m_main.OutputWindow();
    TDockingLib &docking = m_main.DockingLib();
    // The Output window may be floating by itself or inside another top-level window; both count.
    if (active != &m_main && (active == &output || active->isAncestorOf(&output))) {
        docking.CloseDockForm(&output);
        return true;
    }
    if (active != &m_main || !docking.IsDockFormVisible(&output))
        return false;
    m_main.EscapePressed();
    // Read after EscapePressed, so this is the focus as that call leaves it.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget &ribbon = m_main.Ribbon();
    return !(focus && (focus == &ribbon || ribbon.isAncestorOf(focus)));
}

bool AppEvents::nextTab()
{
    auto *indent = Supports<IEditorIndent>(m_main.ActiveEditorFile());
    // With a selection, or without an editor that offers IEditorIndent, the key goes on to the
    // widget.
    if (!indent || indent->HasSelection())
        return false;
    m_main.EditorFiles().SelectNextTab();
    return true;
}

} // namespace qvx
