// The main window's keyboard hook: the first key-down of Escape (auto-repeat ignored) while the
// main window is the active window runs the hook's action; the key goes on to whoever has it.
#pragma once

#include <functional>

#include <QObject>

class QWidget;

namespace qvx {

class EscapeHook final : public QObject {
    Q_OBJECT
public:
    EscapeHook(QWidget &window, std::function<void()> onEscape);
    ~EscapeHook() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<void()> m_onEscape;
};

} // namespace qvx
