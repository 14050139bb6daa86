/*
 * Turns SIGTERM and SIGINT into an ordinary close of the window. The pipe and the previous
 * handlers are globals because a signal handler is given no object.
 */
#include "ide/shell/signalclose.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

namespace qvx {

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_previousTerm {};
struct sigaction g_previousInt {};

extern "C" void onCloseSignal(int)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalCloser::SignalCloser(QWidget &window) : QObject(&window), m_window(window)
{
    // A second closer finds the pipe open and stays without a notifier, which tells its destructor
    // to undo nothing. Non-blocking ends keep the handler from stalling on a full pipe and let the
    // read loop finish.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_previousTerm);
    ::sigaction(SIGINT, &action, &g_previousInt);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::signalled);
}

SignalCloser::~SignalCloser()
{
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    ::sigaction(SIGINT, &g_previousInt, nullptr);
    // The previous handlers are back before the pipe closes, so no later signal writes to a closed
    // descriptor.
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalCloser::signalled()
{
    char bytes[16];
    // Emptying the pipe turns several waiting signals into one close.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_window.close();
}

} // namespace qvx
