#include "ui/core/helphandler.h"

#include <utility>

namespace qvx {

namespace {

// Used from the GUI thread only, like the dialogs that call it.
HelpHandler &currentHandler()
{
    static HelpHandler handler;
    return handler;
}

} // namespace

void setHelpHandler(HelpHandler handler)
{
    currentHandler() = std::move(handler);
}

bool hasHelpHandler()
{
    return static_cast<bool>(currentHandler());
}

bool showHelp(int helpContext)
{
    // A copy, so that a handler which replaces itself does not destroy the running call.
    const HelpHandler handler = currentHandler();
    if (!handler)
        return false;
    handler(helpContext);
    return true;
}

ScopedHelpHandler::ScopedHelpHandler(HelpHandler handler) : m_previous(std::move(currentHandler()))
{
    setHelpHandler(std::move(handler));
}

ScopedHelpHandler::~ScopedHelpHandler()
{
    setHelpHandler(std::move(m_previous));
}

} // namespace qvx
