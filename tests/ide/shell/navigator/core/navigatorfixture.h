// The navigator's fixture project copied into a scratch folder, with the output files a compile
// would have written (sizes 0, 127, 128, 1023 and 2048 bytes, all dated 5 March 2024 14:07 UTC).
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "common/zk_dirs.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {

inline const std::string kNavigatorData =
    std::string(QVX_SOURCE_ROOT) + "/tests/ide/shell/data/navigator/";

// 2024-03-05 14:07:00 UTC.
inline constexpr std::time_t kOutputStamp = 1709647620;

inline void stampFile(const std::filesystem::path &path)
{
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() +
                  std::chrono::seconds(kOutputStamp - std::time(nullptr)));
}

// variant: "project" or "nounits". Returns the project folder (ending in '/').
inline std::string copyNavigatorProject(const ScratchDir &scratch, const std::string &variant)
{
    const std::filesystem::path target = scratch.path() / variant;
    std::filesystem::copy(kNavigatorData + variant, target,
                          std::filesystem::copy_options::recursive);
    if (variant == "project") {
        const std::pair<const char *, std::size_t> outputs[] = {
            {"main.err", 0}, {"main.sta", 127}, {"sub/b.o", 128},
            {"main.lst", 1023}, {"main.hex", 2048}, {"sub/b.err", 10}};
        for (const auto &[name, size] : outputs) {
            writeFile(target / name, std::string(size, 'x'));
            stampFile(target / name);
        }
        writeFile(scratch.path() / "outside.c", "int outside;\n");
    }
    const std::string folder = target.string() + "/";
    SetProjectDir(folder);
    return folder;
}

} // namespace qvx::test
