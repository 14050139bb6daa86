// "Shell open": handing a file, a URL or a mail message to the desktop's own programs
// (xdg-open, xdg-email). The launcher that starts them is replaceable, so tests record the
// requests instead of opening anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qvx {

class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // Starts program with arguments without waiting; the error says why it could not start.
    virtual Result<void> launch(const std::string &program,
                                const std::vector<std::string> &arguments) = 0;
    // Starts program with arguments and waits for its end, calling poll between looks (the
    // caller keeps its windows painting there); the exit code, or why it could not start.
    virtual Result<int> launchAndWait(const std::string &program,
                                      const std::vector<std::string> &arguments,
                                      const std::function<void()> &poll) = 0;
};

// The product's launcher: starts the program detached.
class DesktopLauncher final : public ShellLauncher {
public:
    Result<void> launch(const std::string &program,
                        const std::vector<std::string> &arguments) override;
    Result<int> launchAndWait(const std::string &program,
                              const std::vector<std::string> &arguments,
                              const std::function<void()> &poll) override;
};

// Keeps every request and starts nothing; fails each one with failure when that is set, and
// answers a waiting launch with exitCode.
class RecordingLauncher final : public ShellLauncher {
public:
    struct Request {
        std::string program;
        std::vector<std::string> arguments;
        bool waited = false;
    };
    Result<void> launch(const std::string &program,
                        const std::vector<std::string> &arguments) override;
    Result<int> launchAndWait(const std::string &program,
                              const std::vector<std::string> &arguments,
                              const std::function<void()> &poll) override;

    std::vector<Request> requests;
    std::string failure;
    int exitCode = 0;
};

// The process-wide launcher; setShellLauncher(nullptr) restores the product's.
ShellLauncher &shellLauncher();
void setShellLauncher(ShellLauncher *launcher);

// Opens a file, folder or URL with the desktop's program for it ("mailto:" goes to the mail
// program).
Result<void> shellOpen(const std::string &fileOrUrl);

struct MailMessage {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments; // file paths
};
// Hands a message to the desktop's mail program for the user to review and send.
Result<void> shellMail(const MailMessage &message);
// The same, waiting until the mail program has taken the message (poll runs meanwhile); an
// exit code other than 0 is an error that names it.
Result<void> shellMailAndWait(const MailMessage &message, const std::function<void()> &poll);

} // namespace qvx
