// Runs the maker's debugger control program from a folder and waits for it to end, the host's
// messages flowing meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "driver/connection/commandframe.h"

namespace qvx {

class ControlProgramLauncher {
public:
    // The program's file: folder joined with "zuza.exe".
    static std::string ProgramPath(const std::string &folder);
    // Starts the program with the host folder as its working folder and returns once it has
    // ended; a program that ends with any code counts as run. False with the reason in error
    // when it does not start.
    bool Run(const std::string &folder, std::string &error);
};

// What the control program leaves in its settings file for the driver.
struct ControlProgramSettings {
    std::int32_t port = 1;
    std::int32_t baud = 19200;
};
// Port and Baud of section "CONNECTION" of "icdj.ini" in folder, defaults where absent.
ControlProgramSettings ReadControlProgramSettings(const std::string &folder);

// DBG_LAUNCH_CONFIGURATION: the driver's transport closed while the program runs and opened
// again at its rate afterwards, then the program's settings. A program that did not start
// leaves the transport closed.
bool LaunchConfiguration(const std::string &folder, ControlProgramSettings &settings,
                         const ErrorText &error);

} // namespace qvx
