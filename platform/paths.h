// Path texts and the process's well-known folders. '/' is the separator and every folder text
// ends in '/'. Pure text operations never touch the file system; the folder queries do.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace qvx {

// A stored name (project file, settings, symbol or error file) with every '\' turned into '/'.
std::string fromStoredName(std::string_view name);

// "Has a drive part": the path is absolute.
bool hasDrivePart(std::string_view path);

// The folder text with exactly one '/' at its end; an empty text stays empty.
std::string withTrailingSlash(std::string_view folder);
// The text without its trailing '/' (the root "/" stays "/").
std::string withoutTrailingSlash(std::string_view path);

// folder + name with one '/' between them; an absolute name is returned unchanged and an
// empty folder gives the name.
std::string joinPath(std::string_view folder, std::string_view name);

// The lexical relative path from folder to name, with ".." where name lies outside the folder.
// Both are taken lexically ("." and ".." segments resolved, repeated '/' ignored); a relative
// name or an empty folder gives the name unchanged. A trailing '/' of name is kept.
std::string relativePath(std::string_view folder, std::string_view name);

// The path with "." and ".." resolved and repeated '/' folded; ".." never climbs above the root
// of an absolute path. A trailing '/' is kept.
std::string lexicallyNormal(std::string_view path);

// The running program's file (/proc/self/exe); inside a library, the host program.
std::string programFile();

// $HOME with a trailing '/', or empty when HOME is unset or empty.
std::string homeFolder();
// The user's settings folder with a trailing '/': $XDG_CONFIG_HOME, else $HOME/.config, else
// ".config" relative to the current folder.
std::string configFolder();
// The user's data folder with a trailing '/': $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty without either.
std::string dataFolder();
// $TMPDIR when it names a folder, else "/tmp/"; always with a trailing '/'.
std::string tempFolder();
// The process's current folder with a trailing '/'.
std::string currentFolder();
// Makes folder the process's current folder; the error names it and the system's reason.
Result<void> setCurrentFolder(const std::string &folder);

// The fixed Windows paths that some files of the product live at: "c:\" and "c:\windows\"
// (any drive letter and case, '\' or '/') are the temporary folder, and a deeper path keeps its
// remainder under it ("c:\zdwdbg.txt" is <tmp>/zdwdbg.txt). The remainder cannot climb out of
// the temporary folder. Any text without a drive letter is returned unchanged.
std::string mapFixedWindowsPath(std::string_view windowsPath);

} // namespace qvx
