// A temporary install tree holding the fixture help folders (help/qvxc/, help/zdw/), made the
// install folder of the folder rules.
#pragma once

#include <filesystem>
#include <string>

#include "common/zk_dirs.h"
#include "tests/support/buildpaths.h"

namespace qvx::test {

// Makes folder (ending in '/') an install tree with the fixture help and returns it.
inline std::string installWithHelp(const std::string &folder)
{
    // Not __FILE__: a compiler cache with a base folder makes that relative to the build.
    static const std::filesystem::path fixture =
        std::filesystem::path(QVX_SOURCE_ROOT) / "tests/common/help/fixtures/help";
    std::filesystem::create_directories(folder + "dll");
    std::filesystem::copy(fixture, folder + "help", std::filesystem::copy_options::recursive);
    SetInstallDirForTesting(folder);
    return folder;
}

} // namespace qvx::test
