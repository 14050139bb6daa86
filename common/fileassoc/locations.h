// Where the machine-wide registry entries say the product is: the install folder and the
// App Paths entries of the two programs, as the "ZDW Location" page shows and repairs them.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace qvx {

inline constexpr std::string_view kInstallDirKey = "\\Software\\QVX, Inc.\\ZDW";
inline constexpr std::string_view kCommandLineAppPathKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\QVXC.EXE";
inline constexpr std::string_view kIdeAppPathKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZDW.EXE";

struct Locations {
    std::string Actual;      // the install folder the program finds
    std::string InstallDir;  // "InstallDir" in the store ("" when missing)
    std::string CommandLine; // App Paths of qvxc
    std::string Ide;         // App Paths of zdw
};

Locations ReadLocations(const Registry &registry);
// Writes the three entries from the install folder the program finds.
void SynchronizeRegistry(Registry &registry);

} // namespace qvx
