// The IDE's help files: the compiler help chosen by the selected compiler, the IDE help for
// numbers from 20000 on, and help failures shown in a message box.
#pragma once

#include <string_view>

namespace qvx {

// "qvxczkr" and "zdw" when the compiler text contains "ZKR", else "qvxc" and "zdw".
void SetHelpFilesForCompiler(std::string_view compilerText);
// What the main window does on creation: help failures go to an error box, the help files are
// "qvxc" and "zdw", and the dialogs' help buttons open message help by the dialog's number.
void InstallIdeHelp();

} // namespace qvx
