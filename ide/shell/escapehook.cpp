#include "ide/shell/escapehook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qvx {

EscapeHook::EscapeHook(QWidget &window, std::function<void()> onEscape)
    : QObject(&window), m_window(window), m_onEscape(std::move(onEscape))
{
    qApp->installEventFilter(this);
}

EscapeHook::~EscapeHook()
{
    qApp->removeEventFilter(this);
}

bool EscapeHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->isAutoRepeat())
        return false;
    // A key the focused widget leaves comes here again for its parents; closing is done once.
    if (QApplication::activeWindow() != &m_window)
        return false;
    try {
        m_onEscape();
    } catch (...) {
    }
    return false;
}

} // namespace qvx
