/*
 * Sets up an install folder, a simulated unit and a loaded driver, then lets tests connect through
 * a settings file written on the spot. The steps of construction depend on each other: the
 * environment must be complete and the simulator reset before the library loads, and the section
 * name is asked of the loaded driver.
 */
#include "tests/driver/support/endtoend.h"

#include <cctype>
#include <filesystem>

#include "testing/devdb/standarddb.h"
#include "tests/support/filetree.h"

namespace qvx::test {

namespace {

// The install folder exists with its database before the driver can look for it.
const char *preparedInstall(const ScratchDir &install)
{
    writeFile((install / "devices4.dat").string(), devdb::standardDatabase());
    // Static so that the returned pointer outlives the call; the next fixture overwrites it.
    static std::string folder;
    folder = install.dir();
    return folder.c_str();
}

std::string sectionOf(const std::string &name)
{
    std::string section = name;
    for (char &c : section)
        c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return section;
}

} // namespace

DriverEndToEnd::DriverEndToEnd(const DriverBuild &driverBuild)
    : installDir("QVX_INSTALL_DIR", preparedInstall(install)), build(driverBuild),
      driver((sim.reset(), build.library)), section(sectionOf(driver.name()))
{
}

void DriverEndToEnd::useScenario(const sim::Scenario &scenario)
{
    units = sim::loadScenario(sim, scenario);
}

// An absent value drops the whole line, whereas an empty string still writes the key, as in
// "PORT=".
std::string DriverEndToEnd::settingsFile(std::optional<std::string> port,
                                         std::optional<std::string> baud,
                                         const std::string &name)
{
    std::string text = "[" + section + "]\n";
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
    const std::string file = settingsFile(build.port, build.baud);
    return withDetection ? driver.establishCommunication(file)
                         : driver.establishCommunication1(file);
}

std::string DriverEndToEnd::logFilePath() const
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / build.logFile)
        .string();
}

} // namespace qvx::test
