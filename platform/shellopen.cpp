/*
 * Turns requests to open a file, a URL or a mail message into a program name and an argument list,
 * and passes them to the launcher in force. The shell functions fetch it through shellLauncher on
 * each call, so installing another one takes effect from the next request. DesktopLauncher runs
 * the programs through Process, while RecordingLauncher stores the requests and answers from its
 * fields.
 */
#include "platform/shellopen.h"

#include <atomic>

#include "platform/textkit.h"
#include "platform/process.h"

namespace qvx {

namespace {

// The pointer is not owned: an installed launcher must live until it is replaced.
std::atomic<ShellLauncher *> g_launcher{nullptr}; // none installed: the desktop's

ShellLauncher &desktopLauncher()
{
    static DesktopLauncher launcher;
    return launcher;
}

// A file name that begins with '-' would be read as an option by the opener.
std::string asOperand(const std::string &target)
{
    // Such a name is relative, so "-notes.txt" and "./-notes.txt" are the same file.
    return target.starts_with('-') ? "./" + target : target;
}

// An end that comes just after a look is noticed up to about this much later.
constexpr Milliseconds kWaitPollInterval{100};
constexpr const char *kMailProgram = "xdg-email";

std::vector<std::string> mailArguments(const MailMessage &message)
{
    std::vector<std::string> arguments;
    if (!message.subject.empty())
        arguments.insert(arguments.end(), {"--subject", message.subject});
    if (!message.body.empty())
        arguments.insert(arguments.end(), {"--body", message.body});
    // The option is repeated for each file, and the recipients follow last as plain operands.
    for (const std::string &file : message.attachments)
        arguments.insert(arguments.end(), {"--attach", file});
    for (const std::string &recipient : message.recipients)
        arguments.push_back(recipient);
    return arguments;
}

} // namespace

Result<void> DesktopLauncher::launch(const std::string &program,
                                     const std::vector<std::string> &arguments)
{
    return startDetached(program, arguments);
}

Result<int> DesktopLauncher::launchAndWait(const std::string &program,
                                           const std::vector<std::string> &arguments,
                                           const std::function<void()> &poll)
{
    Process process = Process::start(program, arguments);
    if (!process.started())
        return Error(process.startError());
    // Calling an empty std::function throws, so a missing poll becomes one that does nothing.
    return process.wait(kWaitPollInterval, poll ? poll : [] {});
}

Result<void> RecordingLauncher::launch(const std::string &program,
                                       const std::vector<std::string> &arguments)
{
    // Recorded before failure is looked at, so refused requests can be inspected too.
    requests.push_back({program, arguments});
    if (!failure.empty())
        return Error(failure);
    return {};
}

Result<int> RecordingLauncher::launchAndWait(const std::string &program,
                                             const std::vector<std::string> &arguments,
                                             const std::function<void()> &poll)
{
    requests.push_back({program, arguments, true});
    if (poll)
        poll();
    if (!failure.empty())
        return Error(failure);
    return exitCode;
}

ShellLauncher &shellLauncher()
{
    // Loaded once, so the pointer tested is the pointer used even if another thread swaps the
    // launcher meanwhile.
    ShellLauncher *installed = g_launcher.load();
    return installed ? *installed : desktopLauncher();
}

void setShellLauncher(ShellLauncher *launcher)
{
    g_launcher.store(launcher);
}

Result<void> shellOpen(const std::string &fileOrUrl)
{
    if (startsWithIgnoringCase(fileOrUrl, "mailto:"))
        return shellLauncher().launch("xdg-email", {fileOrUrl});
    return shellLauncher().launch("xdg-open", {asOperand(fileOrUrl)});
}

Result<void> shellMail(const MailMessage &message)
{
    return shellLauncher().launch(kMailProgram, mailArguments(message));
}

Result<void> shellMailAndWait(const MailMessage &message, const std::function<void()> &poll)
{
    const Result<int> ended =
        shellLauncher().launchAndWait(kMailProgram, mailArguments(message), poll);
    if (!ended)
        return ended.error();
    // The program did start here, but its exit code reports a failure of its own.
    if (*ended != 0)
        return Error(std::string(kMailProgram) + " ended with exit code " +
                     std::to_string(*ended));
    return {};
}

} // namespace qvx
