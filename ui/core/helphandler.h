// The process-wide help handler: what a dialog's help button and F1 call with the dialog's
// help number. Each program sets it once at start (to its message help); tests set a
// recording one.
#pragma once

#include <functional>

namespace qvx {

using HelpHandler = std::function<void(int helpContext)>;

// An empty handler takes the current one away.
void setHelpHandler(HelpHandler handler);
bool hasHelpHandler();
// Calls the handler with the number; false when there is none.
bool showHelp(int helpContext);

// Sets a handler for a scope and puts the previous one back.
class ScopedHelpHandler {
public:
    explicit ScopedHelpHandler(HelpHandler handler);
    ~ScopedHelpHandler();
    ScopedHelpHandler(const ScopedHelpHandler &) = delete;
    ScopedHelpHandler &operator=(const ScopedHelpHandler &) = delete;

private:
    HelpHandler m_previous;
};

} // namespace qvx
