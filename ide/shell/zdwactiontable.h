// The main window's action table: every action of the main window with its caption, category,
// shortcuts, check style and tag, in one declarative table, so that the menus are complete from
// the start. The categories are the key names of the "Shortcuts" section: a key is the category,
// a blank and the caption without "&", and no two actions share one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ui/core/actionlist.h"

namespace qvx {

std::span<const TActionRow> MainActionTable();

// The key of an action in the "Shortcuts" section.
std::string ShortcutKey(std::string_view category, std::string_view caption);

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
