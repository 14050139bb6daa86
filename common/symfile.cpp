/*
 * Reads the compiler's symbol files as text and answers questions from them: which sources belong
 * to a program, which files a compile produced and how new the sources are. parseSymbolFile sorts
 * the lines into lists by section title, and readSymbolFile adds the file access for the queries
 * that follow. Those queries try one file and then another, relying on an empty optional to mean
 * that a file does not exist. Project entries keep their " (link)" marker in the parsed contents,
 * and each query decides whether to skip marked entries or strip the marker.
 */
#include "common/symfile.h"

#include <algorithm>

#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {
namespace {

constexpr std::string_view kProjectFilesTitle = "Project Files:";
constexpr std::string_view kImportedFilesTitle = "Imported Files:";
constexpr std::string_view kOutputFilesTitle = "Output Files:";
constexpr std::string_view kCompilerSettingsTitle = "Compiler Settings:";
constexpr std::string_view kProcessorLine = "    Processor:      ";
constexpr std::string_view kProvisionsLine = "    ICD Provisions: Yes";
constexpr std::string_view kEcodLine = "    Debug/eCOD:";
constexpr std::string_view kCoffLine = "    Debug/COFF:";
constexpr std::string_view kLinkSuffix = " (link)";
constexpr std::size_t kOutputNameColumn = 17; // the name starts at the 18th character
constexpr std::size_t kMaxProcessorName = 99;

std::string storedName(std::string_view text)
{
    return fromStoredName(trimBlanks(text));
}

bool isLinked(std::string_view entry)
{
    return entry.find(kLinkSuffix) != std::string_view::npos;
}

bool hasExtension(const std::string &name, std::string_view ext)
{
    return equalsIgnoringCase(ExtractExtOnly(name), ext);
}

std::vector<std::string> projectFilesOf(const SymbolFileContents &symbols, bool withLinked)
{
    std::vector<std::string> list;
    for (const std::string &entry : symbols.projectFiles) {
        if (isLinked(entry) && !withLinked)
            continue;
        std::string name = StripLinkSuffix(entry);
        if (!name.empty())
            list.push_back(std::move(name));
    }
    return list;
}

// The [Units] entries of a project file, without their markers.
std::vector<std::string> unitEntries(const std::string &projectFile)
{
    std::vector<std::string> list;
    // A missing project file counts as one without units.
    if (!fileExists(projectFile))
        return list;
    for (std::string name : ProjectUnitEntries(IniFile(projectFile))) {
        StripParenSuffix(name);
        if (!name.empty())
            list.push_back(std::move(name));
    }
    return list;
}

} // namespace

SymbolFileContents parseSymbolFile(std::string_view text)
{
    SymbolFileContents contents;
    std::vector<std::string> *section = nullptr;
    bool outputSection = false;
    // The settings lines are recognised wherever they stand, inside a section or not. If one
    // occurs again, the later processor name replaces the earlier.
    for (std::string_view line : splitLines(text)) {
        if (line.starts_with(kCompilerSettingsTitle))
            contents.hasCompilerSettings = true;
        if (line.starts_with(kProvisionsLine))
            contents.icdProvisions = true;
        if (line.starts_with(kEcodLine) || line.starts_with(kCoffLine))
            contents.debugInfo = true;
        if (line.starts_with(kProcessorLine)) {
            const std::string_view name = line.substr(kProcessorLine.size(), kMaxProcessorName);
            contents.processor = std::string(trimBlanks(name));
        }

        // A title starts a section wherever it stands; content lines are indented.
        if (line.starts_with(kProjectFilesTitle)) {
            section = &contents.projectFiles;
            outputSection = false;
            continue;
        }
        if (line.starts_with(kImportedFilesTitle)) {
            section = &contents.importedFiles;
            outputSection = false;
            continue;
        }
        if (line.starts_with(kOutputFilesTitle)) {
            section = &contents.outputFiles;
            outputSection = true;
            continue;
        }
        // A blank line closes the section, so the lines after it are ignored until the next title.
        if (trimBlanks(line).empty()) {
            section = nullptr;
            continue;
        }
        if (!section)
            continue;
        // An output line has its name after a 17-character label column. A line no longer than
        // that has no name; the length test keeps substr within the line, and the empty result is
        // dropped below.
        const std::string name =
            storedName(outputSection ? (line.size() > kOutputNameColumn
                                            ? line.substr(kOutputNameColumn)
                                            : std::string_view())
                                     : line);
        if (!name.empty())
            section->push_back(name);
    }
    return contents;
}

std::optional<SymbolFileContents> readSymbolFile(const std::string &fileName)
{
    if (!fileExists(fileName))
        return std::nullopt;
    const Result<std::string> bytes = readFileBytes(fileName);
    // A file that exists but cannot be read throws instead of giving nullopt, so callers do not
    // take it for a missing one and fall back to another file.
    if (!bytes)
        throw IoError(fileName, bytes.error().text());
    return parseSymbolFile(*bytes);
}

std::string StripLinkSuffix(std::string_view Text)
{
    // Without the marker find gives npos and the whole text is kept. With it, "unit.c (link)"
    // becomes "unit.c", and anything after the marker is cut as well.
    return std::string(trimBlanks(Text.substr(0, Text.find(kLinkSuffix))));
}

FileTime NewestProjectFileAge(const std::string &SymbolFile)
{
    // This initial value is also the answer when there is no symbol file or when no unlinked entry
    // has a modification time.
    FileTime newest{};
    const auto symbols = readSymbolFile(SymbolFile);
    if (!symbols)
        return newest;
    // A relative name is the compiler's, seen from the folder it ran in: the current one.
    for (const std::string &entry : symbols->projectFiles) {
        if (isLinked(entry))
            continue;
        if (const auto stamp = modificationTime(entry))
            newest = std::max(newest, *stamp);
    }
    return newest;
}

std::vector<std::string> GetCompileOutputFiles(const std::string &FileBase, bool FromSym)
{
    // The ".sym" file is a substitute only for a missing ".osym"; an ".osym" that lists no output
    // files still decides the result.
    auto symbols = FromSym ? std::nullopt : readSymbolFile(FileBase + ".osym");
    if (!symbols)
        symbols = readSymbolFile(FileBase + ".sym");
    return symbols ? symbols->outputFiles : std::vector<std::string>();
}

std::vector<std::string> GetProjectFileList(const std::string &Name, bool WithLinked)
{
    std::string plain = Name;
    StripParenSuffix(plain);
    // A ".c" or ".sym" name is looked up in its ".sym" file and then among the units of its
    // ".pjt". Other names try ".osym" first and then ".sym". WithLinked has no effect on the
    // ".pjt" units.
    const bool program = hasExtension(plain, "sym") || hasExtension(plain, "c");
    if (const auto symbols = readSymbolFile(siblingFile(plain, program ? ".sym" : ".osym")))
        return projectFilesOf(*symbols, WithLinked);
    if (program)
        return unitEntries(siblingFile(plain, ".pjt"));
    if (const auto symbols = readSymbolFile(siblingFile(plain, ".sym")))
        return projectFilesOf(*symbols, WithLinked);
    return {};
}

std::string siblingFile(std::string name, std::string_view ext)
{
    // The name is a copy because it is stripped in place. An extension that StripKnownExt leaves
    // alone stays, and ext is added after it.
    StripKnownExt(name);
    return name + std::string(ext);
}

} // namespace qvx
