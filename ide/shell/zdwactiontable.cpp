/*
 * Hands out the main window's action rows and the classic menu bar's layout as spans over constant
 * data, so callers iterate without copying. The layout names categories rather than actions, so an
 * action's place in the menus follows from the category in its row. The shortcut functions build
 * the key an action is stored under: its own name or, failing that, category and caption.
 */
#include "ide/shell/zdwactiontable.h"

#include "ide/shell/core/zdwactionrows.h"

namespace qvx {

namespace {

using namespace mainactions;

// True gives the category a submenu of its own, false lists its actions inline: File starts with
// the submenus New and Open, then its own actions.
constexpr MenuCategory kFileMenu[] = {{kNew, true}, {kOpen, true}, {kFile, false}};
constexpr MenuCategory kEditMenu[] = {{kEdit, false},    {kToggleBookmarks, true},
                                      {kGotoBookmarks, true}, {kSpelling, true},
                                      {kMacro, true}};
constexpr MenuCategory kSearchMenu[] = {{kSearch, false}};
constexpr MenuCategory kProjectMenu[] = {{kProject, false}};
constexpr MenuCategory kCompileMenu[] = {{kCompile, false}};
constexpr MenuCategory kDebugMenu[] = {{kDebug, false}, {kDebugWindows, true}};
constexpr MenuCategory kViewMenu[] = {{kView, false}};
constexpr MenuCategory kToolsMenu[] = {{kTools, false}};
constexpr MenuCategory kOptionsMenu[] = {{kOptions, false}, {kDesktops, true}, {kToolbar, true}};
constexpr MenuCategory kWindowMenu[] = {{kWindow, false}};
constexpr MenuCategory kHelpMenu[] = {{kHelp, false}, {kInternet, true}};

constexpr MenuLayout kMenus[] = {
    {"&File", kFileMenu},     {"&Edit", kEditMenu},       {"&Search", kSearchMenu},
    {"&Project", kProjectMenu}, {"&Compile", kCompileMenu}, {"&Debug", kDebugMenu},
    {"&View", kViewMenu},     {"&Tools", kToolsMenu},     {"&Options", kOptionsMenu},
    {"&Window", kWindowMenu}, {"&Help", kHelpMenu},
};

} // namespace

std::span<const TActionRow> MainActionTable()
{
    return kMainActions;
}

// Both parts lose every "&", so "Edit" with "Select &All" gives "Edit Select All"; a doubled "&&"
// vanishes as well.
std::string ShortcutKey(std::string_view category, std::string_view caption)
{
    std::string key;
    for (const char c : category) {
        if (c != '&')
            key += c;
    }
    key += ' ';
    for (const char c : caption) {
        if (c != '&')
            key += c;
    }
    return key;
}

std::string StoredShortcutKey(const TAction &action)
{
    return action.Name().empty() ? ShortcutKey(action.Category(), action.Caption()) : action.Name();
}

std::span<const MenuLayout> ClassicMenuLayout()
{
    return kMenus;
}

} // namespace qvx
