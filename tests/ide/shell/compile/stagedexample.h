// The run tree's engines and database and the source tree's example project, copied into a test
// world's install folder: compiles write beside them, so the tests never touch the staged tree
// itself. The example comes from the sources because running the IDE in the run tree writes
// outputs and open files beside the staged copy.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/buildpaths.h"

namespace qvx::test {

// Copies them into `install` (ending in '/') and gives the example's folder.
inline std::string stageEngineDatabaseAndExample(const std::string &install)
{
    namespace fs = std::filesystem;
    const fs::path stage = QVX_STAGE_DIR;
    for (const char *id : {"ZKA", "ZKE", "ZKI"})
        fs::copy_file(stage / "dll" / (std::string(id) + ".dll"), install + "dll/" + id + ".dll");
    fs::copy_file(stage / "devices4.dat", install + "devices4.dat",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(install + "Examples/blink");
    fs::copy(fs::path(QVX_SOURCE_ROOT) / "examples/blink", install + "Examples/blink");
    return install + "Examples/blink/";
}

} // namespace qvx::test
