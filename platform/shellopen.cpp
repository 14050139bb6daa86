#include "platform/shellopen.h"

#include <atomic>

#include "platform/asciicase.h"
#include "platform/process.h"

namespace qvx {

namespace {

std::atomic<ShellLauncher *> g_launcher{nullptr}; // none installed: the desktop's

ShellLauncher &desktopLauncher()
{
    static DesktopLauncher launcher;
    return launcher;
}

// A file name that begins with '-' would be read as an option by the opener.
std::string asOperand(const std::string &target)
{
    return target.starts_with('-') ? "./" + target : target;
}

} // namespace

Result<void> DesktopLauncher::launch(const std::string &program,
                                     const std::vector<std::string> &arguments)
{
    return startDetached(program, arguments);
}

Result<void> RecordingLauncher::launch(const std::string &program,
                                       const std::vector<std::string> &arguments)
{
    requests.push_back({program, arguments});
    if (!failure.empty())
        return Error(failure);
    return {};
}

ShellLauncher &shellLauncher()
{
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
    std::vector<std::string> arguments;
    if (!message.subject.empty())
        arguments.insert(arguments.end(), {"--subject", message.subject});
    if (!message.body.empty())
        arguments.insert(arguments.end(), {"--body", message.body});
    for (const std::string &file : message.attachments)
        arguments.insert(arguments.end(), {"--attach", file});
    for (const std::string &recipient : message.recipients)
        arguments.push_back(recipient);
    return shellLauncher().launch("xdg-email", arguments);
}

} // namespace qvx
