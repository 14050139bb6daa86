// SIGTERM and SIGINT (a logout, a kill, Ctrl+C in the terminal) close the main window the way
// its close button does, so that its close query and settings run. The signal handler only
// writes a byte to a pipe; the event loop reads it and closes the window.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace qvx {

class SignalCloser final : public QObject {
    Q_OBJECT
public:
    // One at a time per process; the previous handlers come back when it goes.
    explicit SignalCloser(QWidget &window);
    ~SignalCloser() override;

    bool installed() const { return m_notifier != nullptr; }

private:
    void signalled();

    QWidget &m_window;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qvx
