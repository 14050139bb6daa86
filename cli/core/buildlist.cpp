/*
 * Turns a build list file into what is to be compiled and linked. ReadBuildFile passes the file's
 * text to BuildUnits, which drops blank lines and uses StripExtension to reduce the rest to unit
 * names; each unit then gives an object to link and, when it is out of date, a source to compile.
 * SplitSourceFile and HasErrorLine stand apart from that path and work on the text they are given
 * alone.
 */
#include "cli/core/buildlist.h"

#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t kMaxStrippedExtension = 9;
constexpr std::size_t kMaxSourceExtension = 3;

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string StripExtension(std::string_view fileName)
{
    // The test comes before the decrement, so index 0 is still looked at and an empty name never
    // enters the loop.
    for (std::size_t at = fileName.size(); at-- > 0;) {
        if (fileName[at] == '/')
            break;
        if (fileName[at] != '.')
            continue;
        // The dot counts as one of the ten characters removed at most: "main.abcdefghijkl" loses
        // ".abcdefghi" and becomes "mainjkl".
        const std::size_t removed = std::min(fileName.size() - at, kMaxStrippedExtension + 1);
        std::string stripped(fileName.substr(0, at));
        stripped += fileName.substr(at + removed);
        return stripped;
    }
    return std::string(fileName);
}

SourceFileParts SplitSourceFile(std::string_view sourceFile)
{
    for (std::size_t at = sourceFile.size(); at-- > 0;) {
        if (sourceFile[at] == '/')
            break;
        if (sourceFile[at] == '.')
            return {std::string(sourceFile.substr(0, at)),
                    std::string(sourceFile.substr(at + 1, kMaxSourceExtension))};
    }
    return {std::string(sourceFile), {}};
}

std::vector<std::string> BuildUnits(std::string_view text)
{
    std::vector<std::string> units;
    for (const std::string_view line : splitLines(text)) {
        // A trailing empty line must not put ".o" into the link.
        if (!isBlankLine(line))
            units.push_back(StripExtension(fromStoredName(trimBlanks(line))));
    }
    return units;
}

BuildLists ReadBuildFile(const std::string &buildFile)
{
    BuildLists lists;
    // Set before the early returns, so the output name is there even when the lists stay empty.
    lists.outputName = ChangeExtRelative(buildFile, ".hex");
    if (!fileExists(buildFile))
        return lists;
    const Result<std::string> text = readFileBytes(buildFile, {true, kMaxBuildFileBytes});
    if (!text) {
        lists.error = text.error().text();
        return lists;
    }
    const std::vector<std::string> units = BuildUnits(*text);
    for (const std::string &unit : units) {
        lists.linkList.push_back(unit + ".o");
        lists.allUnits.push_back(unit + ".o");
    }
    // With several units each is judged by its own object; a single unit is judged by the finished
    // program instead.
    if (units.size() > 1) {
        for (const std::string &unit : units) {
            if (!UnitUpToDate(unit))
                lists.toCompile.push_back(unit + ".c");
        }
    } else if (units.size() == 1 && !ProgramUpToDate(units.front())) {
        lists.toCompile.push_back(units.front() + ".c");
    }
    return lists;
}

bool HasErrorLine(std::string_view errorFileText)
{
    // The match is case-sensitive and only at the start of a line, so an indented "Error" does not
    // count.
    for (const std::string_view line : splitLines(errorFileText)) {
        if (line.starts_with('*') || line.starts_with("Error"))
            return true;
    }
    return false;
}

} // namespace qvx
