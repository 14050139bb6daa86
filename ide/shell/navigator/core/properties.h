// The navigator's command table (which command a node of each kind offers) and the texts of the
// properties balloon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ide/shell/navigator/core/filetree.h"

namespace qvx {

// Files panel commands (tool bar image index, pop-up menu tag).
namespace NavCommand {
inline constexpr int Open = 0;
inline constexpr int AddUnit = 1;
inline constexpr int Remove = 2;
inline constexpr int AddDocumentation = 5;
inline constexpr int CompileUnit = 6;
inline constexpr int BuildAll = 7;
inline constexpr int BuildNeeded = 8;
inline constexpr int DeleteOutputs = 9;
inline constexpr int MakeCurrentUnit = 10;
inline constexpr int SearchText = 11;
inline constexpr int PrintAllSource = 12;
inline constexpr int OpenAllSource = 13;
inline constexpr int Properties = 14;
inline constexpr int ExpandTree = 15;
inline constexpr int CollapseTree = 16;
} // namespace NavCommand

// Whether a Files panel command is offered for the selected node's kind (none selected: only
// the commands that need no node).
bool CommandEnabled(int command, std::optional<std::uint8_t> kind);

// "dd-MMM-yy hh:mm" of the file's last write, English months; "???" when it does not exist.
std::string FileDateText(const std::string &fileName);
// Whole kilobytes as 128-byte blocks div 8, one to seven blocks counting 1, then "K"; "???".
std::string FileSizeText(const std::string &fileName);
// The number of text lines; "???" when the file cannot be read.
std::string FileLinesText(const std::string &fileName);
// The description of an output file by its extension; empty for another.
std::string OutputKindDescription(std::string_view fileName);

// The balloon's text for a node; projectBase names the ".sym" of the root's date. File names
// are made absolute against the project folder.
std::string PropertiesText(const TfileObj &node, const std::string &projectBase);
// The project list's: the project file and the date of its ".sym".
std::string ProjectListPropertiesText(const std::string &projectFile);

} // namespace qvx
