// The bytes as the compiler's symbol file (".sym", ".osym"): the reader, and the lookups of the
// build plan, the output files and the project's file list that rest on it.
#include <string>
#include <string_view>

#include "common/symfile.h"
#include "common/zdwinc.h"
#include "platform/ioerror.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzSym(const std::uint8_t *data, std::size_t size)
{
    const auto contents =
        parseSymbolFile(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const auto *list : {&contents.projectFiles, &contents.importedFiles, &contents.outputFiles})
        for (const std::string &name : *list)
            if (name.find('\\') != std::string::npos)
                oracleFailed("a stored name keeps a backslash");

    // No project file beside the ".sym": the plan takes the units it imports.
    const std::string symbols = scratchFile("solo.sym", data, size);
    const std::string base = symbols.substr(0, symbols.size() - 4);
    try {
        const BuildPlan plan = GetUnitsToCompile(base + ".pjt", false);
        if (plan.allUnits.size() != contents.importedFiles.size() + 1)
            oracleFailed("the plan's units are not the program and what it imports");
        GetCompileOutputFiles(base, true);
        GetCompileOutputFiles(base, false);
        GetProjectFileList(symbols, true);
        GetProjectFileList(base + ".c", false);
        NewestProjectFileAge(symbols);
        GetProjectProcessor(base);
    } catch (const IoError &) {
        // a file that cannot be read
    }
    return 0;
}

} // namespace qvx::fuzz
