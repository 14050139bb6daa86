/*
 * One DebugDialogs set is picked for the whole process: the innermost scoped one if installed,
 * else the default. Both are borrowed pointers, so the objects must outlive their use.
 */
#include "ide/debugger/core/debugdialogs.h"

namespace qvx {

namespace {

// No screen: "OK" at once.
class DefaultDebugDialogs final : public DebugDialogs {
public:
    void ErrorBox(std::string_view) override {}
    void SpecialMessage(std::string_view, std::string_view,
                        const std::function<void()> &) override
    {
    }
};

DefaultDebugDialogs g_screenless;
// Never null, so debugDialogs() can dereference it without a check.
DebugDialogs *g_default = &g_screenless;
DebugDialogs *g_current = nullptr;

} // namespace

DebugDialogs &debugDialogs()
{
    return g_current ? *g_current : *g_default;
}

void SetDefaultDebugDialogs(DebugDialogs *dialogs)
{
    g_default = dialogs ? dialogs : &g_screenless;
}

ScopedDebugDialogs::ScopedDebugDialogs(DebugDialogs &dialogs) : m_previous(g_current)
{
    g_current = &dialogs;
}

ScopedDebugDialogs::~ScopedDebugDialogs()
{
    // Scopes must end in reverse order of creation, or a pointer to a finished set would come
    // back.
    g_current = m_previous;
}

} // namespace qvx
