// Recent lists kept as the items of a menu (the classic "Reopen" menus and the recent-projects
// pop-up): at most ten items from a start index on, the most recent first. Each item keeps its
// path unchanged and shows it as its caption with "&" doubled; a blank path's item is hidden.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace qvx {

class IniFile;

using MruHandler = std::function<void(const std::string &path)>;

inline constexpr int kMruMenuItems = 10;

// Puts the path on top: an item of that path (without regard to case) moves up, else a new
// item is appended while there is room and the last drops out otherwise.
void AddMruMenuItem(QMenu &parent, const std::string &text, int start, const MruHandler &handler);
// "ITEM-COUNT" and "ITEM-" + n of the items from the start index on.
void SaveMruMenu(QMenu &parent, const std::string &section, IniFile &settings, int start);
// Adds "ITEM-" + (count - 1) down to "ITEM-0" (a missing key as a blank item); the count
// defaults to the items there are.
void LoadMruMenu(QMenu &parent, const std::string &section, const IniFile &settings,
                 const MruHandler &handler, int start);
// The paths of the items from the start index on.
std::vector<std::string> MruMenuPaths(const QMenu &parent, int start);

} // namespace qvx
