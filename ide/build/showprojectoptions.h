// The entry point of the "Project Options" dialog, apart from the dialog, so that the tests of
// its callers can put a stand-in in its place.
#pragma once

#include <functional>
#include <string>

#include "common/devicerecord.h"

class QWidget;

namespace qvx {

class CompileHost;

// The modal dialog on the project ProjectDir + ProjectName + ".pjt" (the settings file's
// defaults without one). Mode 1 opens it on its "Include Files" page, any other mode on its
// "Files" page. Compilers: the ids whose devices "Target:" lists. True after Apply, which
// gives the project's folder and name, its first source (a full name) and the include path,
// and asks the host to select the device's compiler; false leaves all four as they were.
bool ShowProjectOptions(std::string &ProjectDir, std::string &ProjectName,
                        std::string &SourceFile, std::string &IncludePath, int Mode,
                        CompilerSet Compilers, CompileHost &Host, QWidget *Parent = nullptr);

using ProjectOptionsFunction =
    std::function<bool(std::string &ProjectDir, std::string &ProjectName, std::string &SourceFile,
                       std::string &IncludePath, int Mode, CompilerSet Compilers,
                       CompileHost &Host)>;
// What ShowProjectOptions runs instead of the dialog; an empty function puts the dialog back.
void SetProjectOptionsFunction(ProjectOptionsFunction function);

} // namespace qvx
