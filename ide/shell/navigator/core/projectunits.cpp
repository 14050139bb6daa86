/*
 * Edits the numbered unit list of a project file and sorts the files of an output tree into those
 * to delete and those to leave. Unit changes go straight to the project file's settings, with
 * "Count" and the numbered keys kept in step. The deletion part only makes a plan from the tree
 * that BuildProjectTree fills; it touches no file itself.
 */
#include "ide/shell/navigator/core/projectunits.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/utility.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr std::string_view kUnits = "Units";

// The extensions of the files a compile writes.
constexpr std::array<std::string_view, 10> kOutputExtensions = {
    "LST", "HEX", "COD", "COF", "STA", "SYM", "OSYM", "TRE", "O", "ERR"};

// A unit name as RemoveProjectUnit compares it: without a trailing marker such as " (main)",
// upper-cased, without extension and relative to the project folder.
std::string comparable(std::string name, const std::string &folder)
{
    // "lcd (main)" is cut at its last blank to "lcd"; a name that ends in ")" but has no blank
    // stays whole.
    if (!name.empty() && name.back() == ')') {
        if (const auto blank = name.find_last_of(' '); blank != std::string::npos)
            name.erase(blank);
    }
    name = asciiUpperCased(fromStoredName(name));
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // The dot must follow the last slash, or a dotted folder would be cut: "LIB.V2/LCD" stays
    // whole, "LIB/LCD.O" loses its ".O".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    // The folder is upper-cased as well, because the name already is and the two have to agree for
    // the relative path.
    return asciiUpperCased(relativePath(asciiUpperCased(folder), name));
}

void collectOutputs(const NavNode &node, const std::string &folder, OutputDeletion &plan)
{
    for (const NavNode &child : node.Children) {
        // A node of any other kind is only searched, never listed; this is how the files inside
        // the unit groups are reached.
        if (child.Data.Kind != NodeKind::OutputFile) {
            collectOutputs(child, folder, plan);
            continue;
        }
        const std::string path = ExpandFileNameFrom(folder, fromStoredName(child.Data.FileName));
        // Upper-cased to match the table, which holds its extensions in capitals.
        const std::string extension = asciiUpperCased(ExtractExtOnly(path));
        const bool isOutput = std::find(kOutputExtensions.begin(), kOutputExtensions.end(),
                                        extension) != kOutputExtensions.end();
        (isOutput ? plan.Delete : plan.Skipped).push_back(path);
    }
}

} // namespace

bool AddProjectUnit(const std::string &projectBase, const std::string &unitFile)
{
    const std::string folder = ProjectFolderOf(projectBase);
    IniFile ini(projectBase + ".pjt");
    std::int32_t count = ini.ReadInteger(kUnits, "Count", 0);
    bool madeLinked = false;
    // For project "demo" without units, adding lcd.o writes "1" as demo.o here and "2" as lcd.o
    // below, with "Count" 2. With a "Count" of 2 already there, only "Count" and key "3" are
    // written and the result is false.
    if (count <= 0) {
        // Written as a number: the project file's Booleans read "true" as false.
        ini.WriteBool(kUnits, "Link", true);
        ini.WriteString(kUnits, "1", ExtractNameOnly(projectBase) + ".o");
        count = 1;
        madeLinked = true;
    }
    ++count;
    ini.WriteInteger(kUnits, "Count", count);
    ini.WriteString(kUnits, std::to_string(count), relativePath(folder, unitFile));
    return madeLinked;
}

void RemoveProjectUnit(const std::string &projectFile, const std::string &unitName)
{
    const std::string folder = ProjectFolderOf(ProjectBaseOf(projectFile));
    // Opened under the name as given, so the extension must be present, unlike in AddProjectUnit,
    // which appends it to a base name.
    IniFile ini(projectFile);
    const std::string removed = comparable(unitName, folder);
    std::vector<std::string> kept;
    for (const std::string &entry : ProjectUnitEntries(ini)) {
        if (comparable(entry, folder) != removed)
            kept.push_back(relativePath(folder, entry));
    }
    const auto count = static_cast<std::int32_t>(kept.size());
    // The kept units are numbered anew without gaps: removing b from a, b, c leaves "1" as a and
    // "2" as c, and the loop below deletes "3".
    ini.WriteInteger(kUnits, "Count", count);
    for (std::int32_t i = 0; i < count; ++i)
        ini.WriteString(kUnits, std::to_string(i + 1), kept[static_cast<std::size_t>(i)]);
    // The entries beyond the new count would only confuse the next reader.
    for (const std::string &key : ini.ReadSection(kUnits)) {
        // Only keys that parse as numbers are considered, so "Link" and "Count" stay.
        if (const auto number = parseIniInteger(key); number && *number > count)
            ini.DeleteKey(kUnits, key);
    }
}

OutputDeletion PlanOutputDeletion(const NavNode &outputGroup, const std::string &projectFolder)
{
    OutputDeletion plan;
    collectOutputs(outputGroup, projectFolder, plan);
    return plan;
}

} // namespace qvx
