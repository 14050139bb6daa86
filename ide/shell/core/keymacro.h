// Keyboard macros as a small text file of ours: a header line, then one line per key event,
//   press <shortcut> <qt-key> <qt-modifiers> <text>
//   release <shortcut> <qt-key> <qt-modifiers> <text>
// the shortcut being the Windows virtual-key code with the modifier bits (hex, 4 digits), the
// Qt key and modifiers (hex) that replay the event, and the typed text as hex bytes ("-" for
// none). The macro file lives in the user's data folder, which an installed IDE may write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr std::string_view kMacroHeader = "qvx-macro 1";

struct MacroKeyEvent {
    bool Press = true;
    std::uint16_t ShortCut = 0; // virtual-key code | modifier bits
    std::uint32_t QtKey = 0;
    std::uint32_t QtModifiers = 0;
    std::string Text; // bytes as typed (UTF-8)

    bool operator==(const MacroKeyEvent &) const = default;
};

// One line, without its line end.
std::string FormatMacroEvent(const MacroKeyEvent &event);
// The event of a line; none with a reason in error.
std::optional<MacroKeyEvent> ParseMacroEvent(std::string_view line, std::string &error);

struct MacroFile {
    std::vector<MacroKeyEvent> Events;
    std::string Error; // empty when the file was read whole
};
// Reads a macro file; a file that cannot be read or a bad line gives an error naming the file
// and the line, and no events.
MacroFile ReadMacroFile(const std::string &fileName);

// $XDG_DATA_HOME/qvx/, else $HOME/.local/share/qvx/ (ends in '/'), created when missing. Empty
// when neither variable gives an absolute folder.
std::string UserDataFolder();
// "currentmacro.mac" in the user's data folder.
std::string DefaultMacroFile();

} // namespace qvx
