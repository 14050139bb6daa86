#include "tests/driver/support/endtoend.h"

#include <filesystem>

#include "testing/devdb/standarddb.h"
#include "tests/support/filetree.h"

namespace qvx::test {

namespace {

// The install folder exists with its database before the driver can look for it.
const char *preparedInstall(const ScratchDir &install)
{
    writeFile((install / "devices4.dat").string(), devdb::standardDatabase());
    static std::string folder;
    folder = install.dir();
    return folder.c_str();
}

} // namespace

DriverEndToEnd::DriverEndToEnd()
    : installDir("QVX_INSTALL_DIR", preparedInstall(install)),
      driver((sim.reset(), QVX_USB_DRIVER))
{
}

void DriverEndToEnd::useScenario(std::string_view name)
{
    units = sim::loadScenario(sim, name);
}

std::string DriverEndToEnd::settingsFile(std::optional<std::string> port,
                                         std::optional<std::string> baud,
                                         const std::string &name)
{
    std::string text = "[ZOR-EDI]\n";
    if (port)
        text += "PORT=" + *port + "\n";
    if (baud)
        text += "BAUD_RATE=" + *baud + "\n";
    const std::string path = (work / name).string();
    writeFile(path, text);
    return path;
}

DriverLibrary::Answer DriverEndToEnd::connect(bool withDetection)
{
    driver.setDirectory("");
    const std::string file = settingsFile("QVX ICD-V40", "250000");
    return withDetection ? driver.establishCommunication(file)
                         : driver.establishCommunication1(file);
}

std::string DriverEndToEnd::logFilePath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "icdVlog.txt")
        .string();
}

} // namespace qvx::test
