// Project options that the compile driver and qvxc hand to the compiler engine: the output
// formats of the project file's (or the settings file's) [fileformats], the global defines, the
// project's device, and the build plan of a project's units. The option globals belong to the
// thread that runs compiles (the GUI thread of the IDE). A symbol file that exists but cannot be
// read raises IoError to the caller, as does a failed write of a project file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class IniFile;

enum class DebugFormat : int { None = 0, StandardCod = 1, AtdMap = 2, ExpandedCod = 3, Coff = 4 };
enum class ErrorFormat : int { Original = 0, Standard = 1, MultiLines = 2 };
enum class ObjectFormat : int { Hex8 = 0, Hex16 = 1, Binary = 2 };
enum class ListFormat : int { Basic = 0, WithOpcodes = 1, OldStandard = 2, Symbolic = 3 };

// The compile window after a compile without errors ("stayupne"): 0 No, 1-5 seconds, then:
inline constexpr int kStayUpTenSeconds = 6;
inline constexpr int kStayUpFifteenSeconds = 7;
inline constexpr int kStayUpHoldUp = 8;
// ... and after errors ("stayupoe"): 0 No, 1 as above (hold).
inline constexpr int kStayUpOnErrorHold = 1;

// The [fileformats] values. The defaults are those of a file without the keys, which are also
// what the Project Options dialog's "Default" button sets.
struct FileFormatOptions {
    DebugFormat debug = DebugFormat::Coff;
    ErrorFormat error = ErrorFormat::MultiLines;
    ObjectFormat object = ObjectFormat::Hex8;
    ListFormat list = ListFormat::Basic;
    bool scratch = false;
    bool statistics = true; // "sta"
    bool callTree = true;   // "tre"
    bool allErrors = true;
    bool allWarnings = true;
    int stayUpNoErrors = 3; // "stayupne"
    int stayUpOnError = 0;  // "stayupoe"
    // "forcecoff": the file asks for COFF (Standard .COD in SX-family mode) whatever "debug"
    // says; saving the options writes it false.
    bool forceCoff = true;
    friend bool operator==(const FileFormatOptions &, const FileFormatOptions &) = default;
};

// The [fileformats] of one file; sxMode picks the format that "forcecoff" stands for.
FileFormatOptions ReadFileFormatOptions(const IniFile &file, bool sxMode);

// The options of a project: from the project file when it exists and has [fileformats]
// "error", else from the settings file's defaults.
FileFormatOptions ProjectFileFormatOptions(const std::string &ProjectFile, bool sxMode);

// The option globals: loaded by LoadFileFormatOptions, read by the compile driver.
FileFormatOptions &FileFormats();
// ProjectFileFormatOptions in the current SX-family mode.
void LoadFileFormatOptions(const std::string &ProjectFile);
// SX-family mode: true while the selected compiler is the SX compiler.
void SetSxCompilerSelected(bool Selected);
bool SxCompilerSelected();
// The debug-file format of the loaded options (3 expanded COD, 4 COFF ...).
int DebugFileFormat();

// The stay-up word of the compile window and the error-file word of the engine's compile.
std::uint16_t GetStayUpWord(const FileFormatOptions &options);
std::uint16_t GetStayUpWord();
std::uint16_t GetErrorFileWord(const FileFormatOptions &options);
std::uint16_t GetErrorFileWord();

// Global defines: [defines] D1..D9 with V1..V9, ending at the first empty Dn.
inline constexpr int kMaxGlobalDefines = 9;
// Blanks removed; empty becomes "space"; "_" in front unless it starts with a letter or "_".
std::string CleanDefineName(std::string_view Name);
// "name=value<TAB>" for each define while [defines] "enabled" is true; else empty.
std::string GetGlobalDefines(const std::string &ProjectFile);

// The project's device name: from FileBase + ".sym", else [PROJECT] "Processor_Text" of
// FileBase + ".pjt", else the device whose number [PROJECT] "Processor" holds (then written
// back as "Processor_Text" unless the project file is read-only). Empty when none is known.
std::string GetProjectProcessor(const std::string &FileBase);
// Writes [PROJECT] "Processor" ("0x" and four upper-case hex digits) and "Processor_Text" from
// the project's device. Nothing for a missing or read-only project file or an unknown device.
void WriteProjectProcessor(const std::string &ProjectFile);

// What a build compiles and links. Names are relative to the project folder, without extension
// except in toCompile (".c") and hexFile (".hex").
struct BuildPlan {
    std::string hexFile;
    std::vector<std::string> toCompile;
    std::vector<std::string> allUnits;    // the project's own unit first unless linked
    std::vector<std::string> linkObjects; // empty when the units are not linked separately
};
// The build plan of a project; Force compiles every unit. Rewrites [Units] "Link" with whether
// the units are linked separately, unless the project file is read-only.
BuildPlan GetUnitsToCompile(const std::string &ProjectFile, bool Force);
// The plan's allUnits alone; the project file is only read.
std::vector<std::string> ProjectUnits(const std::string &ProjectFile);

// Whether the compiled files of base are newer than what they were made from: for a unit
// base.osym and base.o, for a program base.sym and base.hex, the symbol file not older than
// the newest file of its "Project Files:".
bool UnitUpToDate(const std::string &base);
bool ProgramUpToDate(const std::string &base);

// The [Units] entries 1..Count that have a value, in number order, with '\' turned into '/'
// and their " (main)" or " (#import)" markers kept.
std::vector<std::string> ProjectUnitEntries(const IniFile &Project);

// The main file of a project, full name: the unit [Units] marks " (main)" (the project options
// write the second unit first in the file list), else the first of [Target Data] "FileList",
// else unit 1; a unit names a C source. Names are taken from the project folder. Empty when
// the project names none.
std::string ProjectMainFile(const IniFile &Project, const std::string &ProjectFolder);

// The message that refuses a project file whose [Units] or [Documentation] "Count" is more
// than the file could hold; empty when the counts are possible.
std::string ProjectCountFault(const IniFile &Project);

// True when the file exists and this user may not write it (also when its read-only mark is
// set and the system would let us write anyway).
bool IsReadOnlyFile(const std::string &fileName);

} // namespace qvx
