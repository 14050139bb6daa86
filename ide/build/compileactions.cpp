/*
 * Connects the IDE's actions to the compile driver and a compile request to the engine. The three
 * handlers run the driver inside reportingFailure, each with the action name to report under.
 */
#include "ide/build/compileactions.h"

#include <string>

#include "common/compilewin/compilewithengine.h"
#include "common/zdwdbg.h"
#include "ide/build/core/compiledriver.h"
#include "ide/reportingfailure.h"

namespace qvx {

void CompileThroughEngine(const CompileRequest &request)
{
    // These locals only fill engine parameters that take no value from the request; whatever they
    // hold afterwards is dropped on return.
    std::string secondLine;
    std::string errorText;
    std::uint16_t errorLine = 0;
    std::uint16_t furtherWord = 0;
    std::uint16_t interfaceWord = 0;
    std::string reserved;
    CompileWithEngine(request.compilerId, request.fileBase, request.extension, secondLine,
                      errorText, errorLine, furtherWord, interfaceWord, reserved,
                      request.includePath, request.installDir, request.outputKind,
                      request.errorFileSpec, request.defines, request.debugFormat,
                      request.objectFormat, request.listFormat, request.errorFileWord,
                      request.level, request.optionBits, request.stayUp, request.lastMessage);
}

void CompileActionExecute(CompileDriver &driver) noexcept
{
    // The handler is noexcept, so an exception getting past reportingFailure would end the
    // program. The lambda captures by reference and must run before the handler returns.
    reportingFailure("Compile", [&] { driver.Compile1Click(); });
}

void BuildActionExecute(CompileDriver &driver, bool ChangedOnly) noexcept
{
    reportingFailure("Build", [&] { driver.BuildClick(ChangedOnly); });
}

void ProjectBuildCommand(CompileDriver &driver, bool WholeProject, bool ChangedOnly) noexcept
{
    reportingFailure("Build", [&] { driver.BuildProject(WholeProject, ChangedOnly); });
}

} // namespace qvx
