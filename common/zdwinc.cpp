/*
 * Works out what a compile needs from a project's ini file, its symbol files and file stamps. One
 * static record holds the loaded format options and the SX mode; the mode is read at load time, so
 * it has to be set before the options are loaded. The overloads without arguments turn that record
 * into engine words, while those taking options leave it alone. Build planning first scans the
 * units without writing, then stores the link choice and tests each unit's compiled files. Device
 * lookup goes from the symbol file to the project file to the device database and may write the
 * name it found back.
 */
#include "common/zdwinc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "common/symfile.h"
#include "common/utility.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {
namespace {

constexpr std::string_view kFormats = "fileformats";
constexpr std::string_view kDefines = "defines";
constexpr std::string_view kProject = "PROJECT";
constexpr std::string_view kUnits = "Units";

struct OptionState {
    FileFormatOptions formats;
    bool sxMode = false;
};

// Nothing locks this record, so its callers must stay on one thread. References into it remain
// valid until the program ends, and a later load changes the values seen through them.
OptionState &state()
{
    static OptionState options;
    return options;
}

// Keeps the slash, so "a/b.pjt" gives "a/"; a bare "b.pjt" gives an empty folder.
std::string folderOf(const std::string &fileName)
{
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    // The sum is compared instead of subtracting the sizes, because an unsigned difference would
    // wrap when part is longer than text.
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (equalsIgnoringCase(text.substr(at, part.size()), part))
            return true;
    }
    return false;
}

} // namespace

// base.osym and base.o exist and the ".osym" is not older than the newest file it was made from.
bool UnitUpToDate(const std::string &base)
{
    const std::string symbols = base + ".osym";
    const auto made = modificationTime(symbols);
    // The && order matters: made is tested before it is dereferenced, and the symbol file is read
    // for its sources only when both outputs exist. Just the symbol file's stamp counts; the
    // object file merely has to be there. Equal stamps pass as up to date.
    return made && fileExists(symbols) && fileExists(base + ".o") &&
           !isOlder(*made, NewestProjectFileAge(symbols));
}

// The same test for a program: base.sym and base.hex.
bool ProgramUpToDate(const std::string &base)
{
    const std::string symbols = base + ".sym";
    const auto made = modificationTime(symbols);
    return made && fileExists(symbols) && fileExists(base + ".hex") &&
           !isOlder(*made, NewestProjectFileAge(symbols));
}

FileFormatOptions ReadFileFormatOptions(const IniFile &file, bool sxMode)
{
    FileFormatOptions options;
    // A missing key counts as true, so "debug" has a say only in files where "forcecoff" is stored
    // as false.
    options.forceCoff = file.ReadBool(kFormats, "forcecoff", true);
    if (options.forceCoff)
        options.debug = sxMode ? DebugFormat::StandardCod : DebugFormat::Coff;
    else
        options.debug = DebugFormat(file.ReadInteger(kFormats, "debug", 4));
    options.error = ErrorFormat(file.ReadInteger(kFormats, "error", 2));
    options.object = ObjectFormat(file.ReadInteger(kFormats, "object", 0));
    options.list = ListFormat(file.ReadInteger(kFormats, "list", 0));
    options.scratch = file.ReadBool(kFormats, "scratch", false);
    options.statistics = file.ReadBool(kFormats, "sta", true);
    options.callTree = file.ReadBool(kFormats, "tre", true);
    options.allErrors = file.ReadBool(kFormats, "allerrors", true);
    options.allWarnings = file.ReadBool(kFormats, "allwarnings", true);
    // -1 stands for a missing "stayupne" and sends the reader to the older key. In that case
    // "stayupoe" is not read either.
    const std::int32_t noErrors = file.ReadInteger(kFormats, "stayupne", -1);
    if (noErrors == -1) {
        // Files from before the two indexes had one Boolean: hold the window up, or 3 seconds.
        const bool legacyHold = file.ReadBool(kFormats, "stayup", false);
        options.stayUpNoErrors = legacyHold ? kStayUpHoldUp : 3;
        options.stayUpOnError = 0;
    } else {
        options.stayUpNoErrors = noErrors;
        options.stayUpOnError = file.ReadInteger(kFormats, "stayupoe", 0);
    }
    return options;
}

FileFormatOptions &FileFormats()
{
    return state().formats;
}

FileFormatOptions ProjectFileFormatOptions(const std::string &ProjectFile, bool sxMode)
{
    // The "error" key alone decides for the whole section. The two files are never merged: once
    // the project file is chosen, any other key it lacks takes the built-in default, not the
    // settings file's value.
    const bool fromProject = !ProjectFile.empty() && fileExists(ProjectFile) &&
                             IniFile(ProjectFile).ValueExists(kFormats, "error");
    return ReadFileFormatOptions(IniFile(fromProject ? ProjectFile : GetIniFileName()), sxMode);
}

void LoadFileFormatOptions(const std::string &ProjectFile)
{
    state().formats = ProjectFileFormatOptions(ProjectFile, state().sxMode);
}

void SetSxCompilerSelected(bool Selected)
{
    // Affects the next load only; a debug format that is already loaded stays as it is until
    // LoadFileFormatOptions runs again.
    state().sxMode = Selected;
}

bool SxCompilerSelected()
{
    return state().sxMode;
}

int DebugFileFormat()
{
    return static_cast<int>(state().formats.debug);
}

std::uint16_t GetStayUpWord(const FileFormatOptions &options)
{
    // By the no-errors index: 0xA0 with the seconds in the high byte, 0x80 to hold the window.
    static constexpr std::array<std::uint16_t, 9> kWords = {0x000, 0x1A0, 0x2A0, 0x3A0, 0x4A0,
                                                            0x5A0, 0xAA0, 0xFA0, 0x080};
    const int index = options.stayUpNoErrors;
    // An index outside 0 to 8 gives 0, which keeps a damaged setting from reading past the table.
    std::uint16_t word = index >= 0 && index < int(kWords.size()) ? kWords[index] : 0;
    // Bit 0x40 is clear in every table word, so adding it never carries. Index 3 with hold on
    // errors gives 0x3A0 + 0x40 = 0x3E0.
    if (options.stayUpOnError == kStayUpOnErrorHold)
        word += 0x40;
    return word;
}

std::uint16_t GetStayUpWord()
{
    return GetStayUpWord(state().formats);
}

std::uint16_t GetErrorFileWord(const FileFormatOptions &options)
{
    if (options.error != ErrorFormat::MultiLines)
        return static_cast<std::uint16_t>(options.error);
    // Only the multi-line format uses the two high bits: both flags give 0xC000, errors alone
    // 0x8000. The other formats pass their enum value and ignore the flags.
    return static_cast<std::uint16_t>((options.allErrors ? 0x8000 : 0) +
                                      (options.allWarnings ? 0x4000 : 0));
}

std::uint16_t GetErrorFileWord()
{
    return GetErrorFileWord(state().formats);
}

// "my name" becomes "myname", "2x" becomes "_2x" and a name of blanks becomes "space". Blanks go
// first, so the first-character test sees what will really stand in front. Other characters are
// kept.
std::string CleanDefineName(std::string_view Name)
{
    std::string name;
    for (char ch : Name) {
        if (ch != ' ' && ch != '\t')
            name += ch;
    }
    if (name.empty())
        return "space";
    const char first = asciiUpper(name.front());
    if (!(first >= 'A' && first <= 'Z') && first != '_')
        name.insert(name.begin(), '_');
    return name;
}

std::string GetGlobalDefines(const std::string &ProjectFile)
{
    const IniFile ini(ProjectFile);
    if (!ini.ReadBool(kDefines, "enabled", false))
        return {};
    std::string text;
    // A gap ends the list: with D1 = "A B", V1 = "5" and D2 empty, the result is "AB=5" and a tab,
    // even if D3 is set.
    for (int n = 1; n <= kMaxGlobalDefines; ++n) {
        const std::string name = ini.ReadString(kDefines, "D" + std::to_string(n), "");
        if (name.empty())
            break;
        text += CleanDefineName(name) + "=" +
                ini.ReadString(kDefines, "V" + std::to_string(n), "") + "\t";
    }
    return text;
}

std::string GetProjectProcessor(const std::string &FileBase)
{
    // The last compile's device wins over the project file's keys. An IoError from reading the
    // symbol file is not caught here, unlike one from the device database below.
    if (const auto symbols = readSymbolFile(FileBase + ".sym"); symbols && symbols->processor)
        return *symbols->processor;

    const std::string projectFile = FileBase + ".pjt";
    IniFile ini(projectFile);
    if (std::string name = ini.ReadString(kProject, "Processor_Text", ""); !name.empty())
        return name;
    const auto number = parseIniInteger(ini.ReadString(kProject, "Processor", ""));
    // The range is checked on the wider integer before the cast, so an oversized number is refused
    // instead of being cut down to some other device's number.
    if (!number || *number < 0 || *number > 0xFFFF)
        return {};
    std::string name;
    try {
        name = GetDeviceNameById(static_cast<DeviceNumber>(*number));
    } catch (const IoError &) {
        return {}; // no device database: the device is not known
    }
    // Storing the name lets the next call return at "Processor_Text" without the device database.
    // The existence test restricts the write to a project file that is already there.
    if (!name.empty() && fileExists(projectFile) && !IsReadOnlyFile(projectFile))
        ini.WriteString(kProject, "Processor_Text", name);
    return name;
}

void WriteProjectProcessor(const std::string &ProjectFile)
{
    if (!fileExists(ProjectFile) || IsReadOnlyFile(ProjectFile))
        return;
    // The lookup takes a name without extension and may itself write "Processor_Text", which is
    // why the IniFile below is opened only afterwards.
    const std::string name = GetProjectProcessor(siblingFile(ProjectFile, ""));
    if (name.empty())
        return;
    // Both keys are written only for a device the database knows, so the number and the name
    // describe the same device.
    const auto device = FindDevice(name);
    if (!device)
        return;
    IniFile ini(ProjectFile);
    ini.WriteString(kProject, "Processor", "0x" + hexText(device->deviceNumber(), 4));
    ini.WriteString(kProject, "Processor_Text", name);
}

namespace {

// A unit by its name for the lists and by where its files lie: stored names are relative to the
// project file's folder, whatever the current folder is.
struct PlanUnit {
    // Goes into the plan's lists.
    std::string name;
    // Used to open and test the unit's files; it has no extension.
    std::string base;
};

struct UnitScan {
    std::vector<PlanUnit> units; // the project's own unit first unless linked
    std::vector<std::string> linkObjects;
    bool separate = false;       // what [Units] "Link" is to say
};

// The project's units from [Units], or without a project file the project and the units its
// symbol file imports. Reads only.
UnitScan scanUnits(const std::string &ProjectFile)
{
    const std::string folder = folderOf(ProjectFile);
    const auto unitOf = [&](const std::string &stored) {
        // With the project in "p/", a stored "lib/x.c" has the base "p/lib/x".
        return PlanUnit{ChangeExtRelative(stored, ""), joinPath(folder, siblingFile(stored, ""))};
    };
    const PlanUnit project{ChangeExtRelative(ProjectFile, ""), siblingFile(ProjectFile, "")};

    UnitScan scan;
    // Starts as true and is withdrawn by a Count below 2, by a main unit while "Link" is off, or
    // by a missing project file. A project with two or more units and no main marker therefore
    // counts as linked separately even when "Link" is off.
    scan.separate = true;
    if (fileExists(ProjectFile)) {
        const IniFile ini(ProjectFile);
        if (ini.ReadInteger(kUnits, "Count", 0) < 2)
            scan.separate = false;
        const bool link = ini.ReadBool(kUnits, "Link", false);
        for (const std::string &entry : ProjectUnitEntries(ini)) {
            // The name loses its " (main)" or " (#import)" marker with the extension.
            PlanUnit unit = unitOf(entry);
            // With a (main), b and c: "Link" on puts all three among the link objects. "Link" off
            // collects b and c, and a clears separate, so the list is emptied again below.
            if (!containsIgnoringCase(entry, " (main)") || link)
                scan.linkObjects.push_back(unit.name);
            else
                scan.separate = false;
            scan.units.push_back(std::move(unit));
        }
    } else {
        scan.separate = false;
        scan.units.push_back(project);
        if (const auto symbols = readSymbolFile(project.base + ".sym")) {
            for (const std::string &imported : symbols->importedFiles)
                scan.units.push_back(unitOf(imported));
        }
    }
    if (!scan.separate) {
        // GetUnitsToCompile treats the first unit as the one that makes the program, so the
        // project's own unit must lead. The rotation keeps the others in order: b, c, a becomes a,
        // b, c. If no unit has the project's name, the order stays.
        const auto own = std::find_if(scan.units.begin(), scan.units.end(),
                                      [&](const PlanUnit &unit) {
                                          return equalsIgnoringCase(unit.name, project.name);
                                      });
        if (own != scan.units.end())
            std::rotate(scan.units.begin(), own, own + 1);
        scan.linkObjects.clear();
    }
    return scan;
}

} // namespace

std::vector<std::string> ProjectUnits(const std::string &ProjectFile)
{
    std::vector<std::string> names;
    for (const PlanUnit &unit : scanUnits(ProjectFile).units)
        names.push_back(unit.name);
    return names;
}

BuildPlan GetUnitsToCompile(const std::string &ProjectFile, bool Force)
{
    // Scanned before "Link" is rewritten, so the plan rests on the stored value.
    UnitScan scan = scanUnits(ProjectFile);
    // Planning must not fail on a project the user may not change.
    if (fileExists(ProjectFile) && !IsReadOnlyFile(ProjectFile))
        IniFile(ProjectFile).WriteBool(kUnits, "Link", scan.separate);
    const std::vector<PlanUnit> &units = scan.units;
    BuildPlan plan;
    plan.linkObjects = std::move(scan.linkObjects);
    for (const PlanUnit &unit : units)
        plan.allUnits.push_back(unit.name);

    // With no units at all, the C file named after the project is compiled whether or not Force is
    // set.
    if (units.empty()) {
        plan.toCompile.push_back(ChangeExtRelative(ProjectFile, ".c"));
    } else if (units.size() > 1) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            // Without linking the first unit makes the program, so it is always compiled.
            const bool makesProgram = plan.linkObjects.empty() && i == 0;
            // The test uses base, which includes the project's folder, while the plan receives
            // name. These units are judged by ".osym" and ".o"; a lone unit is judged below by
            // ".sym" and ".hex".
            if (Force || makesProgram || !UnitUpToDate(units[i].base))
                plan.toCompile.push_back(units[i].name + ".c");
        }
    } else if (Force || !ProgramUpToDate(units.front().base)) {
        plan.toCompile.push_back(units.front().name + ".c");
    }
    plan.hexFile = ChangeExtRelative(ProjectFile, ".hex");
    return plan;
}

std::vector<std::string> ProjectUnitEntries(const IniFile &Project)
{
    std::vector<std::string> entries;
    const std::int32_t count = Project.ReadInteger(kUnits, "Count", 0);
    for (const std::string &key : NumberedKeys(Project, kUnits, count)) {
        // Entries without a value are dropped, so a position in the result need not match the
        // unit's number.
        std::string entry = fromStoredName(Project.ReadString(kUnits, key, ""));
        if (!entry.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string ProjectMainFile(const IniFile &Project, const std::string &ProjectFolder)
{
    constexpr std::string_view kMainMarker = " (main)";
    std::string unit;
    for (const std::string &entry : ProjectUnitEntries(Project)) {
        // The marker must end the entry in exactly this case, with a name in front of it. The
        // first such entry wins.
        if (entry.size() > kMainMarker.size() && entry.ends_with(kMainMarker)) {
            unit = entry.substr(0, entry.size() - kMainMarker.size());
            break;
        }
    }
    std::string mainFile;
    if (unit.empty()) {
        mainFile = fromStoredName(Project.ReadString("Target Data", "FileList", ""));
        // "a.c;b.c" gives "a.c"; without a semicolon the whole text is kept. An empty first name
        // falls through to unit 1.
        mainFile = mainFile.substr(0, mainFile.find(';'));
        if (mainFile.empty())
            unit = fromStoredName(Project.ReadString(kUnits, "1", ""));
    }
    if (mainFile.empty() && !unit.empty()) {
        // A unit loses its extension and gets ".c", so "main.c (main)" ends as "main.c". A name
        // from "FileList" skips this and keeps its own extension.
        StripKnownExt(unit);
        mainFile = unit.empty() ? unit : unit + ".c";
    }
    return mainFile.empty() ? mainFile : ExpandFileNameFrom(ProjectFolder, mainFile);
}

std::string ProjectCountFault(const IniFile &Project)
{
    std::error_code failed;
    // If the size cannot be read, no fault is reported.
    const std::uintmax_t size = std::filesystem::file_size(Project.FileName(), failed);
    if (failed)
        return {};
    for (const std::string_view section : {kUnits, std::string_view("Documentation")}) {
        // The limit comes from the size of the whole file: 30 bytes allow 10 entries, so a Count
        // of 11 is refused. The test for a positive count comes first because a negative one would
        // turn huge in the unsigned cast.
        const std::int32_t count = Project.ReadInteger(section, "Count", 0);
        // Each entry takes a line of three bytes at least ("1=" and a line end).
        if (count > 0 && static_cast<std::uintmax_t>(count) > size / 3)
            return Project.FileName() + ": [" + std::string(section) + "] Count=" +
                   std::to_string(count) + " is more entries than the file can hold (" +
                   std::to_string(size) + " bytes). The project file is damaged.";
    }
    return {};
}

bool IsReadOnlyFile(const std::string &fileName)
{
    struct stat info;
    // A missing file is reported as not read-only, so callers that are about to write also test
    // that it exists.
    if (::stat(fileName.c_str(), &info) != 0)
        return false;
    // The mode test catches a file with no write bit for anyone, which access would still allow
    // for root. The access test catches a file that is writable only for others.
    return (info.st_mode & 0222) == 0 || ::access(fileName.c_str(), W_OK) != 0;
}

} // namespace qvx
