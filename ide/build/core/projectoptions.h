// What the Project Options dialog decides without a screen: the values it opens with, the rules
// of its Source Files and Output Files pages, and Apply with its steps in order. The dialog
// shows the state and forwards the clicks; questions and the folder dialog come back through
// ApplyPrompts, the compiler choice through the main window's CompileHost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/projectmodel.h"
#include "platform/result.h"

namespace qvx {

class CompileHost;

inline constexpr std::string_view kOnlyOneMainSource = "Only one main() source file allowed";
inline constexpr std::string_view kCopyExampleQuestion = "Copy example file to a new directory?";
inline constexpr std::string_view kCopyExampleCaption = "Copy example file: ";

// The device shown for a project that names none: the project wizard's part when its program
// is installed, else the SX wizard's.
inline constexpr std::string_view kWizardDevice = "PIC16C74";
inline constexpr std::string_view kSxDevice = "SX28AC";

// The dialog's pages in the order of its side buttons.
enum class ProjectOptionsPage { Files = 0, IncludeFiles = 1, GlobalDefines = 2, OutputFiles = 3 };
// Mode 1 ("Manual Create", "Include Dirs...") opens on the include folders, any other mode on
// the source files.
ProjectOptionsPage FirstPageOfMode(int mode);

// The main window's names that the dialog starts from and gives back after Apply.
struct ProjectNames {
    std::string projectDir;  // ends in '/'; empty without a project
    std::string projectName; // without folder and extension
    std::string sourceFile;
    std::string includePath; // folders, each followed by ";"
    friend bool operator==(const ProjectNames &, const ProjectNames &) = default;
};

// What the dialog shows. model.projectFile is the project file name above the pages, empty
// when the dialog shows none.
struct ProjectOptionsState {
    ProjectOptionsModel model;
    bool multipleUnits = false; // "Multiple Compilation Units"
    bool makeDefault = false;   // "Make these settings the default for new projects"
    // The folder the listed relative source names are relative to.
    std::string sourceFolder;
};

// The values from the project file when it exists, else from the settings file; the device of
// the project; the sources listed, or else sourceFile, or else the compile unit + ".c".
ProjectOptionsState OpenProjectOptions(const ProjectNames &names, const std::string &compileUnit,
                                       bool sxMode);

// Output Files page: choosing an error format. Multi-Lines with both show boxes unchecked
// checks both; any other format unchecks them.
void SelectErrorFormat(FileFormatOptions &options, ErrorFormat format);
// The show boxes take clicks only for Multi-Lines.
bool ShowBoxesEnabled(const FileFormatOptions &options);

// Source Files page: "Add" is refused while a source is listed and "Multiple Compilation
// Units" is unchecked; unchecking that box also clears "Link Separately".
bool MayAddSource(const ProjectOptionsState &state);
void SetMultipleUnits(ProjectOptionsState &state, bool multiple);

// What Apply asks the person.
class ApplyPrompts {
public:
    virtual ~ApplyPrompts() = default;
    // A Yes/No question; true for Yes.
    virtual bool Confirm(const std::string &question) = 0;
    // A folder text ending in '/'; nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(std::string_view caption,
                                                    std::string_view initialFolder) = 0;
};

// Apply: lists a source when none is; offers to create a missing first source and to copy a
// first source out of the examples folder (asking before it overwrites a file there); sets the
// include path and the project (SetProjectDir); saves the project file and, when asked, the
// defaults; reloads the file formats and selects the device's compiler on the host. Gives the
// names the main window takes over, the source file as a full name. Fails, with what was done
// so far kept, when a file cannot be written.
Result<ProjectNames> ApplyProjectOptions(ProjectOptionsState &state, const ProjectNames &names,
                                         const std::string &compileUnit, ApplyPrompts &prompts,
                                         CompileHost &host);

} // namespace qvx
