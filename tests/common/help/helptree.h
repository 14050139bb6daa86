// A temporary install tree holding the fixture help folders (help/qvxc/, help/zdw/), made the
// install folder of the folder rules, and a recorder of the help requests.
#pragma once

#include <filesystem>
#include <string>

#include <vector>

#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "platform/shellopen.h"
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

// For its life, help requests of the install folder given go to a recording launcher and what
// help reports goes to reports; the help files are the IDE's ("qvxc", 20000, "zdw").
class RecordedHelp {
public:
    explicit RecordedHelp(const std::string &install)
    {
        SetInstallDirForTesting(install);
        setShellLauncher(&launcher);
        SetHelpReporter([this](std::string_view text) { reports.emplace_back(text); });
        SetHelpFiles("qvxc", 20000, "zdw");
    }
    ~RecordedHelp()
    {
        SetHelpReporter(nullptr);
        setShellLauncher(nullptr);
        SetInstallDirForTesting("");
    }
    RecordedHelp(const RecordedHelp &) = delete;
    RecordedHelp &operator=(const RecordedHelp &) = delete;

    RecordingLauncher launcher;
    std::vector<std::string> reports;
};

} // namespace qvx::test
