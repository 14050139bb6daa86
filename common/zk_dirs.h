// Where things are: the install folder and the folders of the side programs and libraries, the
// settings file, the desktops file, the device database and the debugger driver libraries; and
// the project folder that file names are made relative to. Built into every deliverable.
// Every folder text ends with '/'. Folder answers are computed once per process and cached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The folder of the running program, or its parent when it has no "dll" sub-folder.
// QVX_INSTALL_DIR, when set, names it directly (libraries loaded by test programs).
std::string GetInstallDir();
// "development.qvx" exists in the install folder: each tool lives in its own sub-folder.
bool IsDevelopmentInstall();

std::string GetDllDir();
std::string GetDebuggerProfilesDir();
std::string GetUtilsDir();
std::string GetVircDir();
std::string GetQvxcDir();
std::string GetLiraDir();
std::string GetIcdDir();
std::string GetIdeDir();
std::string GetZdwwizDir();
std::string GetTavroDir();
std::string GetWatchDir();
std::string GetExamplesDir();
std::string GetDriversDir();
std::string GetDownloadDir();
// The folder of the device description files: GetVircDir() + "devices/".
std::string GetDevicesDir();

// The settings file: the per-user "zdw.ini" in $HOME once it exists (unless its [zdwform]
// "userini" is false), else the product folder's copy; when the product folder cannot be
// written, the per-user file, made first as a copy of the product's.
std::string GetIniFileName();
// Whether GetIniFileName chose the per-user file (what the "Specific to User" check shows).
bool UsingUserIni();
// Switches the per-user settings file on or off; creates it from the product copy if needed.
void SetUserIni(bool on);
// Keeps the settings file's paths below the install folder pointing into it when the folder is
// moved or copied: the file records the folder it was last used from ("[install]" "folder"), and
// a start from another folder rewrites the values that begin with the recorded folder.
void FollowInstallFolder();
// Value with every path that begins with `from` (at the value's start or after a ';' of a list)
// beginning with `to` instead.
std::string RelocatedValue(std::string_view value, std::string_view from, std::string_view to);
std::string GetDesktopsIniName();
// "devices4.dat" in the utilities folder, or with preferPatch the newer "devices4p.dat".
std::string GetDeviceDatabaseName(bool preferPatch);
// Fills list with the full paths of the debugger driver libraries.
void ListDebuggerDlls(std::vector<std::string> &list);
std::string GetUpdateToolPath();
std::string GetWizardPath();

// The project folder of the name helpers (with '/' at its end; empty until set). Setting an
// existing folder also makes it the process's current folder.
void SetProjectDir(std::string_view folder);
std::string GetProjectDir();

// "main.c (main)" -> "main.c": trims blanks, then drops a parenthesised suffix.
void StripParenSuffix(std::string &name);
// StripParenSuffix, then removes a known extension (".c", ".hex", ".osym", ...).
void StripKnownExt(std::string &name);
// The name without its known extension, with ext appended, relative to the project folder.
std::string ChangeExtRelative(std::string name, std::string_view ext);
std::string MakeProjectRelative(std::string name);
// As ChangeExtRelative, but only the part after the last '/'.
std::string ChangeExtNameOnly(std::string name, std::string_view ext);
std::string ExtractNameOnly(std::string_view name);
// Up to 10 characters after the last '.'; empty when the last segment has no '.'.
std::string ExtractExtOnly(std::string_view name);

// Tests: takes installDir as the install folder (empty: back to the program's) and forgets
// every cached answer and the project folder.
void SetInstallDirForTesting(const std::string &installDir);

} // namespace qvx
