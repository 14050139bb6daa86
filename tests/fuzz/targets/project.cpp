// The bytes as a project file (".pjt"): the Project Options values, the output options, the
// global defines, the main file and the build plan, all within a time-out; the same bytes as
// a ".def" file of defines.
#include <string>
#include <string_view>

#include "common/projectmodel.h"
#include "common/zdwinc.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzProject(const std::uint8_t *data, std::size_t size)
{
    // A count read from the file bounds no loop: every input is quick.
    const SlowInputGuard guard(5);
    const std::string project = scratchFile("fuzz.pjt", data, size);
    for (bool sx : {false, true}) {
        const ProjectOptionsModel model = ReadProjectOptions(project, "inc/;", sx);
        if (model.defines.size() > static_cast<std::size_t>(kMaxGlobalDefines))
            oracleFailed("more defines than the compiler takes");
        ProjectFileFormatOptions(project, sx);
    }
    GetGlobalDefines(project);
    ProjectUnitEntries(IniFile(project));
    ProjectMainFile(IniFile(project), "/project/");
    ProjectCountFault(IniFile(project));
    try {
        for (bool force : {false, true}) {
            const BuildPlan plan = GetUnitsToCompile(project, force);
            if (plan.toCompile.size() > plan.allUnits.size() + 1)
                oracleFailed("the plan compiles units the project does not have");
        }
    } catch (const IoError &) {
        // the project file cannot take the link flag
    }

    const DefinesFile defines =
        parseDefinesFile(std::string_view(reinterpret_cast<const char *>(data), size));
    if (defines.defines.size() > static_cast<std::size_t>(kMaxGlobalDefines))
        oracleFailed("more defines than the compiler takes");
    return 0;
}

} // namespace qvx::fuzz
