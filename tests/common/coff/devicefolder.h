// A development install in a scratch folder whose utilities folder holds a device database,
// made the process's install folder for the life of the object.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/zk_dirs.h"
#include "tests/support/filetree.h"

namespace qvx::test {

class DeviceFolder {
public:
    DeviceFolder(const std::filesystem::path &root, std::string_view devices4)
        : m_root(root)
    {
        makeTree(root, {"dll/", "utils/", "development.qvx"});
        writeFile(root / "utils" / "devices4.dat", devices4);
        SetInstallDirForTesting(root.string());
    }
    ~DeviceFolder() { SetInstallDirForTesting(""); }
    DeviceFolder(const DeviceFolder &) = delete;
    DeviceFolder &operator=(const DeviceFolder &) = delete;

    std::filesystem::path utils() const { return m_root / "utils"; }

private:
    std::filesystem::path m_root;
};

} // namespace qvx::test
