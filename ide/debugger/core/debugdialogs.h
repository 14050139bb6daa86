// The debugger's own dialogs, whose buttons the plain message boxes of ui/dialogs.h do not
// have, and its "Error" box. The widgets make the Qt ones the default; tests install a scripted
// answerer over it; with neither every dialog takes its default button, as a program without a
// screen does.
#pragma once

#include <functional>
#include <string_view>

namespace qvx {

// The error dialog's buttons: "OK" closes it, "Run the full diagnostic" opens the diagnostics
// (the dialog stays).
enum class SpecialMessageAnswer { Ok, RunDiagnostic };

class DebugDialogs {
public:
    virtual ~DebugDialogs() = default;
    // Shows the error dialog; calls runDiagnostic for each press of the diagnostic button and
    // returns once "OK" closed it.
    // A plain error box titled "Error".
    virtual void ErrorBox(std::string_view text) = 0;
    virtual void SpecialMessage(std::string_view caption, std::string_view text,
                                const std::function<void()> &runDiagnostic) = 0;
};

DebugDialogs &debugDialogs();
// The set used while no ScopedDebugDialogs is installed (null: the screenless one).
void SetDefaultDebugDialogs(DebugDialogs *dialogs);

// Installs a set for its lifetime and puts the previous one back.
class ScopedDebugDialogs {
public:
    explicit ScopedDebugDialogs(DebugDialogs &dialogs);
    ~ScopedDebugDialogs();
    ScopedDebugDialogs(const ScopedDebugDialogs &) = delete;
    ScopedDebugDialogs &operator=(const ScopedDebugDialogs &) = delete;

private:
    DebugDialogs *m_previous;
};

} // namespace qvx
