/*
 * Turns a project file and the symbol files of its compile into a screen-free tree, and reads and
 * writes the project's documentation entries. BuildProjectTree drives the work: it takes the
 * units, asks for each unit's sources and then for the output files, and appends the documentation
 * last. An unreadable symbol file adds a warning to the result, and its list counts as empty. The
 * remaining functions are stateless helpers for node texts, node paths and finding a file in the
 * lists the tree carries.
 */
#include "ide/shell/navigator/core/filetree.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "common/symfile.h"
#include "common/utility.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr std::string_view kDocumentation = "Documentation";

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    // The size test must come first: with a tail longer than the text the unsigned subtraction
    // would wrap around and substr would throw.
    return text.size() >= tail.size() && equalsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

NavNode node(std::string text, std::uint8_t kind, std::string fileName = {})
{
    NavNode made;
    made.Text = std::move(text);
    made.Data.Kind = kind;
    made.Data.FileName = std::move(fileName);
    return made;
}

// A symbol file's list, or none with a warning when the file cannot be read: a tree rebuild
// runs after every compile and must not fail on one bad file.
std::vector<std::string> listOrWarn(const std::function<std::vector<std::string>()> &read,
                                    std::vector<std::string> &warnings)
{
    try {
        return read();
    } catch (const std::exception &error) {
        warnings.emplace_back(error.what());
        return {};
    }
}

} // namespace

std::string ProjectBaseOf(std::string_view projectFile)
{
    std::string base(projectFile);
    // "work/demo.PJT" becomes "work/demo", while a name with another extension stays whole.
    if (endsWithIgnoringCase(base, ".pjt"))
        base.erase(base.size() - 4);
    return base;
}

std::string ProjectFolderOf(std::string_view projectBase)
{
    const auto slash = projectBase.find_last_of('/');
    // The slash is kept, so "work/demo" gives "work/"; a base name without a folder gives an empty
    // string.
    return slash == std::string_view::npos ? std::string() : std::string(projectBase.substr(0, slash + 1));
}

ProjectTree BuildProjectTree(const std::string &projectFile, const std::string &mainUnit)
{
    const std::string base = ProjectBaseOf(projectFile);
    const std::string folder = ProjectFolderOf(base);
    ProjectTree tree;
    tree.MainUnit = mainUnit;

    // The extension is put back on the base, so a project path and a bare base name lead to the
    // same file.
    std::vector<std::string> units = ProjectUnits(base + ".pjt");
    // A project file without [Units] has one unit: its own.
    if (units.empty())
        units.push_back(ExtractNameOnly(base));

    tree.Root = node(ExtractNameOnly(base), NodeKind::Project, projectFile);
    NavNode source = node("Source", NodeKind::SourceGroup);
    for (const std::string &unit : units) {
        if (tree.MainUnit.empty())
            tree.MainUnit = unit;
        NavNode unitNode = node(ExtractNameOnly(unit), NodeKind::Unit, unit);
        // The data is copied for the unit menu here, before the node is moved into the Source
        // group below.
        tree.Units.push_back(unitNode.Data);
        std::vector<std::string> files = listOrWarn(
            [&] { return GetProjectFileList(joinPath(folder, unit), false); }, tree.Warnings);
        // Without a usable symbol file the unit still gets one child, its own source: unit "lcd"
        // shows "lcd.c".
        if (files.empty())
            files.push_back(unit + ".c");
        for (const std::string &file : files) {
            // Nothing removes duplicates here: a file listed by two units appears twice, and
            // IndexOfProjectFile reports the first.
            tree.ProjectFiles.push_back(file);
            unitNode.Children.push_back(node(ExtractNameOnly(file), NodeKind::UnitFile, file));
        }
        source.Children.push_back(std::move(unitNode));
    }

    NavNode output = node("Output", NodeKind::OutputGroup);
    for (const std::string &file :
         listOrWarn([&] { return GetCompileOutputFiles(base, true); }, tree.Warnings))
        output.Children.push_back(node(ExtractNameOnly(file), NodeKind::OutputFile, file));
    // Starts at the second unit, since the files asked for through the project's base name already
    // stand directly under Output. With units main, lcd and uart, only lcd and uart can get a
    // group, and only if they have output files.
    for (std::size_t i = 1; i < units.size(); ++i) {
        const std::vector<std::string> files = listOrWarn(
            [&] { return GetCompileOutputFiles(joinPath(folder, units[i]), false); },
            tree.Warnings);
        if (files.empty())
            continue;
        // The group carries the Unit kind, so it offers the same commands as the unit's node under
        // Source, and PlanOutputDeletion descends into it.
        NavNode group = node(ExtractNameOnly(units[i]), NodeKind::Unit, units[i]);
        for (const std::string &file : files)
            group.Children.push_back(node(ExtractNameOnly(file), NodeKind::OutputFile, file));
        output.Children.push_back(std::move(group));
    }

    NavNode documentation = node("Documentation", NodeKind::DocumentationGroup);
    for (const TfileObj &entry : ReadDocumentation(base + ".pjt")) {
        NavNode doc;
        // The full title is kept as the text; DocumentationNodeText, which shortens it, is not
        // applied here.
        doc.Text = entry.Title;
        doc.Data = entry;
        documentation.Children.push_back(std::move(doc));
    }

    // The groups are moved in only when complete, in the fixed order Source, Output,
    // Documentation.
    tree.Root.Children.push_back(std::move(source));
    tree.Root.Children.push_back(std::move(output));
    tree.Root.Children.push_back(std::move(documentation));
    return tree;
}

std::vector<TfileObj> ReadDocumentation(const std::string &projectFile)
{
    const IniFile ini(projectFile);
    const std::int32_t count = ini.ReadInteger(kDocumentation, "Count", 0);
    std::vector<TfileObj> entries;
    for (const std::string &n : NumberedKeys(ini, kDocumentation, count)) {
        TfileObj entry;
        entry.FileName = fromStoredName(ini.ReadString(kDocumentation, n, ""));
        // An entry without a file name is dropped, so the result can be shorter than "Count"; a
        // later save numbers the remaining entries without the gap.
        if (entry.FileName.empty())
            continue;
        entry.Title = ini.ReadString(kDocumentation, n + "T", "");
        entry.Program = fromStoredName(ini.ReadString(kDocumentation, n + "E", ""));
        // A mode the file should not hold opens in the IDE rather than turning the entry
        // into a node of another kind.
        const std::int32_t mode = ini.ReadInteger(kDocumentation, n + "W", 0);
        entry.Kind = mode >= 0 && mode <= 2 ? static_cast<std::uint8_t>(mode) : NodeKind::DocInIde;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SaveDocumentation(const std::string &projectFile, const std::vector<TfileObj> &entries)
{
    IniFile ini(projectFile);
    ini.WriteInteger(kDocumentation, "Count", static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Keys count from 1: the first entry is stored as "1", "1T", "1E" and "1W".
        const std::string n = std::to_string(i + 1);
        ini.WriteString(kDocumentation, n, entries[i].FileName);
        ini.WriteString(kDocumentation, n + "T", entries[i].Title);
        ini.WriteString(kDocumentation, n + "E", entries[i].Program);
        // Only kinds 0 to 2 survive a round trip, as ReadDocumentation turns any other value into
        // DocInIde.
        ini.WriteInteger(kDocumentation, n + "W", entries[i].Kind);
    }
}

std::string DocumentationNodeText(std::string_view title)
{
    // "Guides\Intro:Setup" gives "Setup". A title ending in a separator gives an empty text, and a
    // forward slash does not cut.
    const auto cut = title.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? title : title.substr(cut + 1));
}

std::string NodePath(const std::vector<std::string> &selfToRoot)
{
    std::string path;
    // The separator goes between texts only: "lcd.c" under "lcd" gives "lcd.c", the separator,
    // "lcd". Nodes of the same text under differently named parents thus get different paths, and
    // an empty list gives an empty path.
    for (std::size_t i = 0; i < selfToRoot.size(); ++i) {
        if (i > 0)
            path += kNodePathSeparator;
        path += selfToRoot[i];
    }
    return path;
}

bool IsMainUnitNode(const TfileObj &unit, std::string_view text, std::string_view mainUnit)
{
    // The text must match exactly, the file name without regard to case. The guard keeps a unit
    // without a file name from matching an empty main unit in the second test.
    return text == mainUnit || (!mainUnit.empty() && equalsIgnoringCase(unit.FileName, mainUnit));
}

bool IdentifierTarget(const std::vector<std::string> &files, int fileNo, int line,
                      bool hasPosition, FilePosition &target)
{
    // hasPosition alone selects this case; a negative fileNo with hasPosition set is refused
    // below. When the result is false, target is left untouched.
    if (!hasPosition) {
        if (files.empty())
            return false;
        target = {files.front(), 0};
        return true;
    }
    if (fileNo < 0 || static_cast<std::size_t>(fileNo) >= files.size())
        return false;
    target = {files[static_cast<std::size_t>(fileNo)], line};
    return true;
}

int IndexOfProjectFile(const std::vector<std::string> &projectFiles,
                       const std::string &projectFolder, const std::string &fileName)
{
    for (std::size_t i = 0; i < projectFiles.size(); ++i) {
        // Only the list entry is expanded, so fileName has to be absolute already to match a
        // project-relative entry.
        if (equalsIgnoringCase(ExpandFileNameFrom(projectFolder, projectFiles[i]), fileName))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace qvx
