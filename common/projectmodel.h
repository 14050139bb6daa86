// The values of the Project Options dialog and how they are read from and written to a project
// file (or, as defaults for new projects, the settings file); the ".def" files of global
// defines; and the parts of the dialog's Apply that need no screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/zdwinc.h"
#include "platform/result.h"

namespace qvx {

struct GlobalDefine {
    std::string identifier;
    std::string value;
    friend bool operator==(const GlobalDefine &, const GlobalDefine &) = default;
};

struct ProjectOptionsModel {
    std::string projectFile; // the project file the dialog shows; empty without a project
    std::vector<std::string> includeFolders;
    bool definesEnabled = false;
    // At most kMaxGlobalDefines rows: the compiler is given no more.
    std::vector<GlobalDefine> defines;
    FileFormatOptions output;
    std::vector<std::string> sourceFiles; // the first is the main unit
    bool linkSeparately = false;
    std::string device;
    friend bool operator==(const ProjectOptionsModel &, const ProjectOptionsModel &) = default;
};

// The dialog's values from a project file or the settings file: include folders (includePath
// when the file has none), defines, [Units] entries without their markers, the link flag, and
// the output options (ProjectFileFormatOptions; in SX-family mode a debug format other than
// None shows as Standard .COD). The device and the source shown for a project without units
// are the caller's to fill in.
ProjectOptionsModel ReadProjectOptions(const std::string &fileName, std::string_view includePath,
                                       bool sxMode);

// Writes the include path, the defines and the output options; with Full also the project's
// structure: [PROJECT], [Target Data], the first source's section, [mru-list], [Windows] and
// [Units], names relative to the file's folder. IoError when a write fails.
void SaveProjectFile(const ProjectOptionsModel &Model, const std::string &FileName, bool Full);

// ".def" files: a line "#define " + identifier + blank + value per define.
struct DefinesFile {
    std::vector<GlobalDefine> defines; // at most kMaxGlobalDefines
    int leftOut = 0;                   // defines of the file beyond those
};
DefinesFile parseDefinesFile(std::string_view text);
Result<DefinesFile> ReadDefinesFile(const std::string &fileName);
// A line for each row with an identifier or a value (the identifier made valid).
std::string definesFileText(const std::vector<GlobalDefine> &defines);
Result<void> WriteDefinesFile(const std::string &fileName,
                              const std::vector<GlobalDefine> &defines);

// The include path: each folder followed by ";"; and back, with '\' turned into '/'.
std::string JoinIncludePath(const std::vector<std::string> &folders);
std::vector<std::string> SplitIncludePath(std::string_view includePath);
// The "Default" button's folders: install "fe/" and "fh/" when "fe" exists, else install
// "Devices/" and "Drivers/".
std::vector<std::string> DefaultIncludeFolders();
// The source listed when the dialog lists none: the compile unit + ".c", or "noname.c".
std::string SourceWhenNoneListed(const std::string &compileUnit);
// The text of a new main source file for a device ("PIC16F877A" includes <16F877A.h>).
std::string NewSourceFileText(std::string_view device);

} // namespace qvx
