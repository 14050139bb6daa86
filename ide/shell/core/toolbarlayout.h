// The screen-free rules of the toolbar and shortcut layouts: the default toolbar lists the main
// window gives, the "Shortcuts" values, the Keyboard tab's categories, the customizer's command
// captions and how many items a customized toolbar keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/shortcut.h"

namespace qvx {

class TAction;
class TActionList;

// The item a stored layout and a default list write for a separator.
inline constexpr std::string_view kToolbarSeparator = "--TOOLBAR_SEPARATOR--";

// The Standard toolbar's default list and the list of its buttons shown.
extern const char *const kStandardToolbarList;
extern const char *const kStandardToolbarShown;

// The items of a default toolbar list, in order: each item runs up to and including a ",",
// and every "$" and "," is taken out of it. A last item without "," is taken as well; empty
// items are dropped. Separators stay in the list as kToolbarSeparator.
std::vector<std::string> DefaultListItems(std::string_view list);

// Whether a button of the action is shown by the list: "$" + its upper-cased name or caption +
// "," occurs in the upper-cased list.
bool ShownByList(std::string_view list, std::string_view name, std::string_view caption);

// The value of an action's key in "Shortcuts": the primary shortcut's text, then for each
// secondary one the two characters backslash and "t" and its text.
std::string ShortcutValue(TShortCut primary, const std::vector<TShortCut> &secondary);

struct ParsedShortcuts {
    TShortCut Primary = kNoShortCut;
    std::vector<TShortCut> Secondary; // parts that name no key are left out
};
// The shortcuts of a value; none for an empty value (which changes nothing). A part that
// names no key gives no shortcut for that part.
std::optional<ParsedShortcuts> ParseShortcutValue(std::string_view value);

// Takes one key from an action: its primary key (which becomes none) or that secondary key.
void DropShortCut(TAction &action, bool primary, TShortCut shortCut);

// The text with every "&" taken out.
std::string WithoutAmpersands(std::string_view text);

// An action's category as the Keyboard tab lists it: lower-cased, without "&".
std::string CategoryKey(std::string_view category);

// The Keyboard tab's categories: every action's category lower-cased and without "&", each
// once, in the order of first appearance.
std::vector<std::string> KeyboardCategories(const TActionList &actions);

// A customizer command's caption: "&" and "_" removed, "/" as a blank, "." removed.
std::string CommandCaption(std::string_view caption);

// The most items a customized toolbar keeps: K - 1, where K is round(0.98 x screen width)
// divided by 72 on a ribbon page, else by round(1.23 x image width). An image width below 1
// counts as 16 (a toolbar without images would divide by zero). Never below 0.
int CustomizedItemLimit(int screenWidth, bool onRibbonPage, int imageWidth);

} // namespace qvx
