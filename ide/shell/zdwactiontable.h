// The main window's action table: every action of the main window with its caption, category,
// shortcuts, check style and tag, in one declarative table, so that the menus are complete from
// the start.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ide/shell/core/zdwactionrows.h"
#include "ui/core/actionlist.h"

namespace qvx {

std::span<const TActionRow> MainActionTable();

// The main window's actions: Get takes a checked name; a name that only exists at run time (a
// toolbar layout, another table's row) goes through GetNamed, or Find when it may be absent.
class MainActionList : public TActionList {
public:
    TAction &Get(ActionName name) const { return TActionList::Get(name); }
    TAction &GetNamed(std::string_view name) const { return TActionList::Get(name); }
};

// The View actions whose check follows a panel of the navigator.
inline constexpr ActionName kPanelViewActions[] = {"ViewProjectFiles", "ViewProjectListAct",
                                                   "ViewID"};

// The key an action had in the "Shortcuts" section before keys were the action's name: the
// category, a blank and the caption without "&". Still read once, when no key by name exists.
std::string ShortcutKey(std::string_view category, std::string_view caption);
// The key of an action in the "Shortcuts" section: its name, which stays the same when the
// caption follows the word at the caret, the file or a user tool; the older form for an action
// without a name.
std::string StoredShortcutKey(const TAction &action);

// How the classic menu bar shows the categories: each top menu lists categories, inline or as a
// submenu.
struct MenuCategory {
    const char *Category;
    bool Submenu;
};
struct MenuLayout {
    const char *Caption;
    std::span<const MenuCategory> Categories;
};
std::span<const MenuLayout> ClassicMenuLayout();

} // namespace qvx
