#include "ui/utility.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <functional>

#include "platform/clock.h"
#include "platform/commandline.h"
#include "platform/process.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

constexpr Milliseconds kPollInterval{500};

// Disables every top-level window for its life, and enables again those it disabled, also
// when the wait ends with an exception.
class DisabledWindows {
public:
    DisabledWindows()
    {
        if (!qApp)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isEnabled()) {
                window->setEnabled(false);
                m_windows.push_back(window);
            }
        }
    }
    ~DisabledWindows()
    {
        for (QWidget *window : m_windows)
            window->setEnabled(true);
    }
    DisabledWindows(const DisabledWindows &) = delete;
    DisabledWindows &operator=(const DisabledWindows &) = delete;

private:
    std::vector<QWidget *> m_windows;
};

void pumpMessages()
{
    if (qApp)
        QCoreApplication::processEvents();
}

// Waits for a started program with the windows disabled; poll runs between the looks.
RunResult waitDisabled(Process &process, Milliseconds interval, const std::function<void()> &poll)
{
    RunResult result;
    result.started = process.started();
    if (!result.started) {
        result.startError = process.startError();
        return result;
    }
    result.exitCode = process.wait(interval, poll);
    return result;
}

} // namespace

void ShowErrorBox(std::string_view text)
{
    dialogs().error(text);
}

RunResult RunAndWait(const std::string &program, std::string_view parameters, bool wait)
{
    return RunAndWait(program, splitWindowsCommandLine(parameters), wait);
}

RunResult RunAndWait(const std::string &program, const std::vector<std::string> &arguments,
                     bool wait)
{
    if (qApp)
        QToolTip::hideText();
    DisabledWindows disabled;
    RunResult result;
    if (!wait) {
        const auto started = startDetached(program, arguments);
        result.started = started.ok();
        if (!started)
            result.startError = started.error().text();
        pumpMessages();
        return result;
    }
    Process process = Process::start(program, arguments);
    // The program's windows should be in front of ours while it runs.
    return waitDisabled(process, kPollInterval, [] {
        if (QWidget *main = qApp ? QApplication::activeWindow() : nullptr)
            main->lower();
        pumpMessages();
    });
}

RunResult RunHiddenAndWait(const std::string &program, const std::vector<std::string> &arguments,
                           const StartOptions &options)
{
    DisabledWindows disabled;
    Process process = Process::start(program, arguments, options);
    // A dump is usually quick: look often so that the IDE does not seem to hang.
    return waitDisabled(process, Milliseconds(20), pumpMessages);
}

void DelaySeconds(double seconds)
{
    Clock &clock = processClock();
    const Milliseconds end = clock.monotonic() + Milliseconds(static_cast<long long>(seconds * 1000));
    while (clock.monotonic() < end) {
        pumpMessages();
        const Milliseconds left = end - clock.monotonic();
        clock.sleep(std::min(left, Milliseconds(10)));
    }
}

void CentreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace qvx
