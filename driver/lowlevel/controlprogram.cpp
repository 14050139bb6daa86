/*
 * Runs the external connection program while the driver's transport is suspended, then reads the
 * port and baud from an ini file. LaunchConfiguration leads: it suspends the transport, has
 * ControlProgramLauncher start the program and wait for its end, resumes the transport and reads
 * the settings last. A failed start or reopening is reported through the caller's error text and
 * returns false.
 */
#include "driver/lowlevel/controlprogram.h"

#include <string_view>

#include "driver/log/debuglog.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace qvx {

namespace {

constexpr std::string_view kProgramName = "zuza.exe";
constexpr std::string_view kSettingsName = "icdj.ini";
constexpr std::string_view kSection = "CONNECTION";
constexpr std::string_view kCouldNotStart = "Could not start the program";
constexpr std::string_view kCouldNotRun = "Could not run ";
constexpr std::string_view kReopenFailed = "Error reopening the port: ";
// The program's end can go unnoticed for up to one such wait.
constexpr std::int32_t kPollMs = 1000;

} // namespace

std::string ControlProgramLauncher::ProgramPath(const std::string &folder)
{
    return joinPath(folder, kProgramName);
}

bool ControlProgramLauncher::Run(const std::string &folder, std::string &error)
{
    StartOptions options;
    options.workingFolder = ApplicationInfo().HostFolder();
    Process process = Process::start(ProgramPath(folder), {}, options);
    if (!process.started()) {
        // The system's detailed reason goes to the log, while the caller gets a short fixed text.
        DebugLog().LogText(process.startError());
        error = kCouldNotStart;
        return false;
    }
    // Polled between pumping waits, so that the host stays responsive while the program runs.
    while (!process.ended())
        Delay(kPollMs);
    return true;
}

ControlProgramSettings ReadControlProgramSettings(const std::string &folder)
{
    const auto found = findName(folder, kSettingsName);
    const IniFile settings(joinPath(folder, found ? *found : std::string(kSettingsName)));
    ControlProgramSettings values;
    // The structure's own initial value is passed as the default for a missing entry.
    values.port = settings.ReadInteger(kSection, "Port", values.port);
    values.baud = settings.ReadInteger(kSection, "Baud", values.baud);
    return values;
}

bool LaunchConfiguration(const std::string &folder, ControlProgramSettings &settings,
                         const ErrorText &error)
{
    CommsGlobals &comms = driverContext().comms;
    const bool hadTransport = comms.Transport != nullptr;
    if (hadTransport)
        Variant().SuspendTransport(*comms.Transport);
    std::string failure;
    if (!ControlProgramLauncher().Run(folder, failure)) {
        error.Write(std::string(kCouldNotRun) + ControlProgramLauncher::ProgramPath(folder) +
                    ": " + failure);
        return false;
    }
    // The pointer is tested again because code that runs during the pumping waits could have
    // cleared it.
    if (hadTransport && comms.Transport && !Variant().ResumeTransport(*comms.Transport, failure)) {
        error.Write(std::string(kReopenFailed) + failure);
        return false;
    }
    // Assigned last, so both failure paths leave the caller's settings unchanged.
    settings = ReadControlProgramSettings(folder);
    return true;
}

} // namespace qvx
