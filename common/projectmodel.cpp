/*
 * Moves the Project Options values between a ProjectOptionsModel and the ini file that stores
 * them, and global defines between rows and "#define" text. ReadProjectOptions fills a model from
 * the file, while SaveProjectFile writes the include path, the defines and the output options, and
 * on a full save the project's structure as well. Defines are stored as numbered pairs, D1 with
 * V1, D2 with V2, and the list ends at the first empty Dn; readDefines and writeDefines both
 * depend on that. Source names are made relative to the project file's folder before they are
 * written.
 */
#include "common/projectmodel.h"

#include <cstdio>

#include "common/symfile.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {
namespace {

constexpr std::string_view kDirectories = "Directories";
constexpr std::string_view kDefines = "defines";
constexpr std::string_view kFormats = "fileformats";
constexpr std::string_view kProject = "PROJECT";
constexpr std::string_view kTargetData = "Target Data";
constexpr std::string_view kUnits = "Units";
constexpr std::string_view kDefineLine = "#define ";

// Keeps the slash, so "work/app.pjt" gives "work/"; a name without a slash gives an empty folder.
std::string folderOf(const std::string &fileName)
{
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string numbered(char letter, int n)
{
    return letter + std::to_string(n);
}

std::vector<GlobalDefine> readDefines(const IniFile &ini)
{
    std::vector<GlobalDefine> defines;
    // Reading stops at the first missing or empty Dn, so a gap in the numbers would hide every
    // define after it.
    for (int n = 1; n <= kMaxGlobalDefines; ++n) {
        std::string identifier = ini.ReadString(kDefines, numbered('D', n), "");
        if (identifier.empty())
            break;
        defines.push_back({std::move(identifier), ini.ReadString(kDefines, numbered('V', n), "")});
    }
    return defines;
}

void writeDefines(IniFile &ini, const ProjectOptionsModel &model)
{
    ini.WriteBool(kDefines, "enabled", model.definesEnabled);
    int written = 0;
    for (const GlobalDefine &define : model.defines) {
        if (define.identifier.empty())
            continue;
        if (written == kMaxGlobalDefines)
            break;
        // The number advances only for rows that are written, which keeps the list free of gaps:
        // rows A, empty, B are stored as D1 = A and D2 = B.
        ++written;
        ini.WriteString(kDefines, numbered('D', written), CleanDefineName(define.identifier));
        ini.WriteString(kDefines, numbered('V', written), define.value);
    }
    // An empty Dn ends the list, so that rows of an earlier, longer list are not read.
    if (written < kMaxGlobalDefines) {
        // A full list needs no such end row, because readDefines stops at kMaxGlobalDefines by
        // itself.
        ini.WriteString(kDefines, numbered('D', written + 1), "");
        ini.WriteString(kDefines, numbered('V', written + 1), "");
    }
}

void writeFormats(IniFile &ini, const FileFormatOptions &output)
{
    // Once the user has seen and saved the options, "debug" says what they chose.
    if (output.forceCoff)
        ini.WriteBool(kFormats, "forcecoff", false);
    // The choices are stored as the numeric values of their enumerators, so reordering an
    // enumeration changes the number saved for the same choice.
    ini.WriteInteger(kFormats, "debug", static_cast<int>(output.debug));
    ini.WriteInteger(kFormats, "error", static_cast<int>(output.error));
    ini.WriteInteger(kFormats, "object", static_cast<int>(output.object));
    ini.WriteInteger(kFormats, "list", static_cast<int>(output.list));
    ini.WriteBool(kFormats, "scratch", output.scratch);
    ini.WriteBool(kFormats, "sta", output.statistics);
    ini.WriteBool(kFormats, "tre", output.callTree);
    ini.WriteBool(kFormats, "allerrors", output.allErrors);
    ini.WriteBool(kFormats, "allwarnings", output.allWarnings);
    ini.WriteInteger(kFormats, "stayupne", output.stayUpNoErrors);
    ini.WriteInteger(kFormats, "stayupoe", output.stayUpOnError);
}

// The project's structure: what the compiler, the navigator and MPLAB read.
void writeStructure(IniFile &ini, const ProjectOptionsModel &model, const std::string &fileName)
{
    const std::string folder = folderOf(fileName);
    // The stored form is converted first, so that relativePath compares names written with '/' as
    // folder is.
    const auto relative = [&](const std::string &name) {
        return relativePath(folder, fromStoredName(name));
    };
    std::vector<std::string> sources;
    for (const std::string &source : model.sourceFiles)
        sources.push_back(relative(source));

    const auto device = FindDevice(model.device);
    if (device) {
        ini.WriteString(kProject, "Processor", "0x" + hexText(device->deviceNumber(), 4));
    } else {
        ini.DeleteKey(kProject, "Processor"); // no number that disagrees with the name
    }
    ini.WriteString(kProject, "Processor_Text", model.device);
    ini.WriteString(kProject, "Target", ExtractNameOnly(siblingFile(fileName, ".hex")));
    ini.WriteString(kProject, "Development_Mode", "");
    ini.WriteString(kProject, "ToolSuite", "QVX");

    if (sources.size() > 1)
        ini.WriteString(kTargetData, "FileList", sources[1]);
    ini.WriteString(kTargetData, "BuildTool", "C-COMPILER");
    std::string option = "+F";
    // An unknown device, or a family whose letter is '\0', leaves the option at plain "+F".
    if (device && CompilerFamilyLetter(device->compilerId()) != '\0')
        option += CompilerFamilyLetter(device->compilerId());
    ini.WriteString(kTargetData, "OptionString", option);
    ini.WriteString(kTargetData, "AdditionalOptionString", "");
    ini.WriteString(kTargetData, "BuildRequired", "1");

    if (!sources.empty()) {
        // The main source's relative name is itself the title of its section, and the same string
        // goes into [mru-list] and, with its marker, into [Units].
        const std::string &main = sources.front();
        ini.WriteString(main, "Type", "4");
        for (const char *key : {"Path", "FileList", "BuildTool", "OptionString",
                                "AdditionalOptionString"})
            ini.WriteString(main, key, "");
        ini.WriteString("mru-list", "1", main);
    }
    ini.WriteString("Windows", "0", "0000 %S 0 0 796 451 3 0");

    ini.WriteBool(kUnits, "Link", model.linkSeparately);
    ini.WriteInteger(kUnits, "Count", static_cast<std::int32_t>(sources.size()));
    // The keys run from 1 to Count while i starts at 0. Two sources a.c and b.c are stored as 1 =
    // "a.c (main)" and 2 = "b.c"; a single source gets no marker.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The marker tells the build which unit makes the program when units are not linked.
        const bool marked = i == 0 && sources.size() > 1;
        ini.WriteString(kUnits, std::to_string(i + 1), sources[i] + (marked ? " (main)" : ""));
    }
}

} // namespace

ProjectOptionsModel ReadProjectOptions(const std::string &fileName, std::string_view includePath,
                                       bool sxMode)
{
    const IniFile ini(fileName);
    ProjectOptionsModel model;
    std::string include = ini.ReadString(kDirectories, "Include", "");
    // The conditional gives a view, which points into include when the file has a path of its own,
    // so include has to stay alive during the call.
    model.includeFolders = SplitIncludePath(include.empty() ? includePath : include);
    model.definesEnabled = ini.ReadBool(kDefines, "enabled", false);
    model.defines = readDefines(ini);
    model.output = ProjectFileFormatOptions(fileName, sxMode);
    if (sxMode && model.output.debug != DebugFormat::None)
        model.output.debug = DebugFormat::StandardCod;
    // Each entry is taken by value because StripParenSuffix edits it in place. One that is empty
    // without its marker is left out, so the first name that remains becomes the main unit.
    for (std::string source : ProjectUnitEntries(ini)) {
        StripParenSuffix(source);
        if (!source.empty())
            model.sourceFiles.push_back(std::move(source));
    }
    model.linkSeparately = ini.ReadBool(kUnits, "Link", false);
    return model;
}

void SaveProjectFile(const ProjectOptionsModel &Model, const std::string &FileName, bool Full)
{
    // This is asked before the first write, which could create the file and make a new project
    // look like an existing one. An existing project keeps its Library and LinkerScript values;
    // only a new file gets them as empty entries.
    const bool newFile = !fileExists(FileName);
    IniFile ini(FileName);
    ini.WriteString(kDirectories, "Include", JoinIncludePath(Model.includeFolders));
    if (Full && newFile) {
        ini.WriteString(kDirectories, "Library", "");
        ini.WriteString(kDirectories, "LinkerScript", "");
    }
    writeDefines(ini, Model);
    writeFormats(ini, Model.output);
    if (Full)
        writeStructure(ini, Model, FileName);
}

// A define is recognised only when its line starts with exactly "#define " at the first column; an
// indented line or one with a tab after the word is skipped.
DefinesFile parseDefinesFile(std::string_view text)
{
    DefinesFile file;
    for (std::string_view line : splitAt(text, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.starts_with(kDefineLine))
            continue;
        // The loop goes on past the limit only to count the defines it leaves out.
        if (int(file.defines.size()) == kMaxGlobalDefines) {
            ++file.leftOut;
            continue;
        }
        line.remove_prefix(kDefineLine.size());
        // Only the first blank separates, so "#define A b c" gives identifier A and value "b c".
        // Without a blank the rest of the line is the identifier and the value stays empty.
        const std::size_t blank = line.find(' ');
        GlobalDefine define{std::string(line.substr(0, blank)), {}};
        if (blank != std::string_view::npos)
            define.value = std::string(line.substr(blank + 1));
        file.defines.push_back(std::move(define));
    }
    return file;
}

Result<DefinesFile> ReadDefinesFile(const std::string &fileName)
{
    Result<std::string> bytes = readFileBytes(fileName);
    // A read error is passed on unchanged, so an unreadable file differs from one that merely
    // holds no defines, which gives an empty list.
    if (!bytes)
        return bytes.error();
    return parseDefinesFile(*bytes);
}

std::string definesFileText(const std::vector<GlobalDefine> &defines)
{
    std::string text;
    for (const GlobalDefine &define : defines) {
        if (define.identifier.empty() && define.value.empty())
            continue;
        // The blank is written even before an empty value; parseDefinesFile then finds nothing
        // after it and gives the empty value back.
        text += std::string(kDefineLine) + CleanDefineName(define.identifier) + " " +
                define.value + "\n";
    }
    return text;
}

Result<void> WriteDefinesFile(const std::string &fileName,
                              const std::vector<GlobalDefine> &defines)
{
    return writeFileBytes(fileName, definesFileText(defines));
}

std::string JoinIncludePath(const std::vector<std::string> &folders)
{
    std::string path;
    // The last folder gets a ";" too. SplitIncludePath drops empty pieces, so "a/;b/;" comes back
    // as just the two folders.
    for (const std::string &folder : folders)
        path += folder + ";";
    return path;
}

std::vector<std::string> SplitIncludePath(std::string_view includePath)
{
    std::vector<std::string> folders;
    for (std::string_view folder : splitAt(includePath, ';')) {
        if (!folder.empty())
            folders.push_back(fromStoredName(folder));
    }
    return folders;
}

std::vector<std::string> DefaultIncludeFolders()
{
    const std::string install = GetInstallDir();
    const auto folder = [&](std::string_view name) {
        return withTrailingSlash(resolveName(install, name));
    };
    // The presence of "fe" alone decides which pair is returned. The other folders are not tested,
    // so a caller may receive names of folders that do not exist.
    if (folderExists(resolveName(install, "fe")))
        return {folder("fe"), folder("fh")};
    return {folder("Devices"), folder("Drivers")};
}

std::string SourceWhenNoneListed(const std::string &compileUnit)
{
    return compileUnit.empty() ? "noname.c" : compileUnit + ".c";
}

std::string NewSourceFileText(std::string_view device)
{
    // The header is named after the device without its family prefix ("PIC").
    const std::string_view header = device.size() > 3 ? device.substr(3, 10) : std::string_view();
    return "#include <" + std::string(header) + ".h>\n\nvoid main() {\n\n}\n";
}

} // namespace qvx
