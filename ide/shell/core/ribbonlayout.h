// The ribbon's content: one declarative table of pages, their tool bars and the actions (or
// controls) on each, so that what the classic menus offer is reachable from a ribbon page, the
// File pop-up or the help menu; and the rules for the hints of its buttons.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qvx {

class TAction;

enum class RibbonControl : std::uint8_t {
    Button,          // a button bound to the action
    DebugFileButton, // bound to the COD or COFF view action as the debug-file format says
    FindCombo,       // the search text with its recent entries; Enter runs the action
    IgnoreCaseBox,
    DirectionCombo,  // backward, entire file, forward
    DesktopCombo,
};

struct RibbonItem {
    const char *Action = "";
    // The button's own hint text; the action's hint stands in when it is empty.
    const char *Notes = "";
    // A category whose actions drop down from the button (after the More actions, as a
    // submenu, when there are both).
    const char *Menu = "";
    // Further actions that drop down from the button.
    std::span<const char *const> More = {};
    RibbonControl Control = RibbonControl::Button;
};

struct RibbonToolBar {
    const char *Name;
    std::span<const RibbonItem> Items;
};

struct RibbonPage {
    const char *Caption;
    std::span<const RibbonToolBar> ToolBars;
};

std::span<const RibbonPage> RibbonPages();

// Names the main window looks for.
inline constexpr std::string_view kCompilePage = "Compile ";
inline constexpr std::string_view kDebugPage = "Debug ";
inline constexpr std::string_view kToolsPage = "Tools ";
inline constexpr std::string_view kSearchPage = "Search ";
inline constexpr std::string_view kCompilerSelectToolBar = "Compiler Select";
inline constexpr std::string_view kDebuggerControlToolBar = "Debugger Control";
inline constexpr std::string_view kToolsToolBar = "Tools";
inline constexpr std::string_view kCompileToolBar = "Compile";
inline constexpr std::string_view kDebugToolBar = "Debug";
inline constexpr std::string_view kUserToolBar = "User Toolbar";

// The File pop-up's commands in order ("" is a separator); "&New" and "&Open" carry the New and
// Open menus.
std::span<const char *const> FilePopUpCommands();
// The directions of the search bar, in the order of their codes -1, 0, 1.
std::span<const char *const> SearchDirections();

// The hint title of a ribbon button: the caption without "&", then two blanks and the shortcut
// in parentheses when the action has one.
std::string RibbonHintTitle(const TAction &action);
// The hint body: the button's notes, else the action's hint. Empty means no hint at all.
std::string RibbonHintBody(std::string_view notes, const TAction &action);

} // namespace qvx
