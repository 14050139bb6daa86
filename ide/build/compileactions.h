// The IDE's side of the compile driver over Qt: the compile routine with the compile window,
// and the handlers of the Compile, "&Build" and "Build All" actions and of the navigator's
// build commands. A handler lets nothing escape into Qt: a failure of the run (an error file
// the engine did not write, a project file that cannot be written) ends in an error box.
#pragma once

#include "common/compile/zdwcomp.h"

namespace qvx {

class CompileDriver;

// One compile through CompileWithEngine, shown in the program's compile window.
void CompileThroughEngine(const CompileRequest &request);

// The Compile action (F9).
void CompileActionExecute(CompileDriver &driver) noexcept;
// "&Build" (ChangedOnly true) and "Build All" (false).
void BuildActionExecute(CompileDriver &driver, bool ChangedOnly) noexcept;
// The navigator's "Compile unit" (false, false), "Build All" (true, false) and "Build what is
// needed" (true, true).
void ProjectBuildCommand(CompileDriver &driver, bool WholeProject, bool ChangedOnly) noexcept;

} // namespace qvx
