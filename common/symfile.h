// Readers of the compiler's symbol files: a program's ".sym" and a unit's ".osym". The IDE and
// qvxc learn from them a project's units, the files a compile wrote, the device and whether the
// program carries debug information. A section is a title line followed by lines up to the
// first empty one. Stored names are read with '\' turned into '/'.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qvx {

struct SymbolFileContents {
    std::vector<std::string> projectFiles;  // trimmed; linked ones still end in " (link)"
    std::vector<std::string> importedFiles; // trimmed
    std::vector<std::string> outputFiles;   // the names from the 18th character, trimmed
    std::optional<std::string> processor;   // from the last "    Processor:      " line
    // What the Enable Debugger check looks for, anywhere in the file.
    bool hasCompilerSettings = false; // a line beginning "Compiler Settings:"
    bool icdProvisions = false;       // a line beginning "    ICD Provisions: Yes"
    bool debugInfo = false;           // a line beginning "    Debug/eCOD:" or "    Debug/COFF:"
};

SymbolFileContents parseSymbolFile(std::string_view text);
// None when the file does not exist; IoError when it exists but cannot be read.
std::optional<SymbolFileContents> readSymbolFile(const std::string &fileName);

// The text before " (link)", trimmed.
std::string StripLinkSuffix(std::string_view Text);

// The newest modification stamp of the existing files under "Project Files:" (" (link)"
// entries skipped); FileTime{} when none.
FileTime NewestProjectFileAge(const std::string &SymbolFile);

// The names under "Output Files:" of FileBase + ".sym" (FromSym) or ".osym"; a missing ".osym"
// sends the reader to the ".sym". Empty when neither exists.
std::vector<std::string> GetCompileOutputFiles(const std::string &FileBase, bool FromSym);

// The names under "Project Files:" (" (link)" removed; linked ones only WithLinked) of the
// ".sym" of a ".sym" or ".c" name, else of the name's ".osym". Without that file: for a ".sym"
// or ".c" name the [Units] entries of its ".pjt", else the ".sym"'s list.
std::vector<std::string> GetProjectFileList(const std::string &Name, bool WithLinked);

// Name without its known extension (and marker such as " (main)"), with ext appended: the
// name of a sibling file to open. Not made relative, unlike ChangeExtRelative.
std::string siblingFile(std::string name, std::string_view ext);

} // namespace qvx
