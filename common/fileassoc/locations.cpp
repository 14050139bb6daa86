/*
 * Reads the install folder the program finds together with the three stored entries, and
 * overwrites those entries from that folder.
 */
#include "common/fileassoc/locations.h"

#include "common/zk_dirs.h"

namespace qvx {

namespace {
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
}

Locations ReadLocations(const Registry &registry)
{
    return {.Actual = GetInstallDir(),
            .InstallDir = registry.ReadString(kMachine, kInstallDirKey, "InstallDir", ""),
            .CommandLine = registry.ReadString(kMachine, kCommandLineAppPathKey, "", ""),
            .Ide = registry.ReadString(kMachine, kIdeAppPathKey, "", "")};
}

void SynchronizeRegistry(Registry &registry)
{
    const std::string install = GetInstallDir();
    registry.WriteString(kMachine, kInstallDirKey, "InstallDir", install);
    // The program name is joined without a separator, so this relies on GetInstallDir() ending in
    // one.
    registry.WriteString(kMachine, kCommandLineAppPathKey, "", install + "qvxc");
    registry.WriteString(kMachine, kIdeAppPathKey, "", install + "zdw");
}

} // namespace qvx
