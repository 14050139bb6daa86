// The navigator's picture of a project without a screen: the data object of every tree node and
// project-list entry, the project tree as the navigator shows it (root, "Source" with the units
// and their files, "Output" with the compile's files, "Documentation"), and the node paths that
// keep the user's collapsed nodes collapsed across a rebuild.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class IniFile;

// The kinds of node; stored as the open mode of a documentation entry too (0-2).
namespace NodeKind {
inline constexpr std::uint8_t DocInIde = 0;      // documentation opened in the IDE
inline constexpr std::uint8_t DocDefault = 1;    // ... with the desktop's default program
inline constexpr std::uint8_t DocProgram = 2;    // ... with a named program
inline constexpr std::uint8_t Project = 4;       // tree root, project-list entries
inline constexpr std::uint8_t Unit = 5;
inline constexpr std::uint8_t UnitFile = 6;      // a unit's sources and include files
inline constexpr std::uint8_t SourceGroup = 7;
inline constexpr std::uint8_t OutputGroup = 8;
inline constexpr std::uint8_t DocumentationGroup = 9;
inline constexpr std::uint8_t OutputFile = 10;
} // namespace NodeKind

struct TfileObj {
    std::string FileName; // full or project-relative
    std::string Title;    // documentation entries
    std::string Program;  // documentation entries opened with a named program
    std::uint8_t Kind = 0;
    friend bool operator==(const TfileObj &, const TfileObj &) = default;
};

struct NavNode {
    std::string Text;
    TfileObj Data;
    bool HasData = true;
    std::vector<NavNode> Children;
};

struct ProjectTree {
    NavNode Root;
    // Every file of every unit, in unit order.
    std::vector<std::string> ProjectFiles;
    // The units as the compile-unit menu lists them (FileName = the unit's relative name).
    std::vector<TfileObj> Units;
    // The main unit: the one given, else the first unit.
    std::string MainUnit;
    // Symbol files that could not be read; their lists count as empty.
    std::vector<std::string> Warnings;
};

// The project base name (folder and name without extension) of a ".pjt" path or a base name.
std::string ProjectBaseOf(std::string_view projectFile);
// The project folder of a base name, ending in '/'.
std::string ProjectFolderOf(std::string_view projectBase);

// The tree for a project file (or base name). Unit names are relative to the project folder
// without extension; the main unit's node is bold through MarkCompileUnit of the view.
ProjectTree BuildProjectTree(const std::string &projectFile, const std::string &mainUnit);

// [Documentation] of the project file: one node object per entry with a file name.
std::vector<TfileObj> ReadDocumentation(const std::string &projectFile);
// Rewrites [Documentation] "Count" and each entry's "n", "nT", "nE", "nW".
void SaveDocumentation(const std::string &projectFile, const std::vector<TfileObj> &entries);

// The text of a documentation node: the title's part after its last backslash or colon.
std::string DocumentationNodeText(std::string_view title);

// The separator between a node's text and each ancestor's in a node path.
inline constexpr std::string_view kNodePathSeparator = "--/`^`\\._/--";
// A node's path from its own text and its ancestors' texts, nearest first.
std::string NodePath(const std::vector<std::string> &selfToRoot);

// Whether a unit node stands for the main unit: its text or its relative name is the main
// unit's name (without regard to case for the name).
bool IsMainUnitNode(const TfileObj &unit, std::string_view text, std::string_view mainUnit);

// The first file of a unit's project list (or the project's, with ".osym" else ".sym") at an
// identifier's position. fileNo < 0 means the entry has no source position: the list's first
// file at line 0. Empty when nothing is to be opened (an index beyond the list, an empty list).
struct FilePosition {
    std::string FileName;
    int Line = 0;
};
bool IdentifierTarget(const std::vector<std::string> &files, int fileNo, int line,
                      bool hasPosition, FilePosition &target);

// The index of fileName in the project file list, each entry made absolute against the
// project folder and compared without regard to case; -1 when absent.
int IndexOfProjectFile(const std::vector<std::string> &projectFiles,
                       const std::string &projectFolder, const std::string &fileName);

} // namespace qvx
