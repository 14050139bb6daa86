// What one driver build does its own way: its name, its settings section and log file, how the
// settings become the port and baud values, the reset of the unit, the transport it creates and
// opens, and its option rows. Each library's load function installs its variant; the shared
// code asks the variant of the running driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class IniFile;
class ITransport;
struct DriverState;

class BuildVariant {
public:
    virtual ~BuildVariant() = default;

    // DBG_NAME's text.
    virtual std::string_view Name() const = 0;
    // The settings section: the name upper-cased with every blank turned into '_'.
    std::string SettingsSection() const;
    // The communication log's file name within the host's folder.
    virtual std::string_view LogFileName() const = 0;

    // PORT and BAUD_RATE of the build's section into PortSetting and BaudSetting.
    virtual void ReadPortSettings(const IniFile &settings, DriverState &state) const = 0;
    // The connection record the identification step changes the baud rate to.
    virtual void SetConnectionRecord(DriverState &state) const = 0;
    // Resets the unit through its modem lines.
    virtual void ResetIcd() const = 0;
    // A new transport; raises what its constructor raises (a missing D2XX library).
    virtual std::unique_ptr<ITransport> CreateTransport() const = 0;
    // Closes the transport and opens the unit the settings name, at BaudSetting; the failure
    // text, empty when it opened. refreshDevices first lists the attached units again.
    virtual std::string OpenTransport(ITransport &transport, DriverState &state,
                                      bool refreshDevices) const = 0;
    // DBG_GET_OPTIONS' rows; none when the link check fails.
    virtual std::optional<std::vector<std::string>> OptionRows(DriverState &state) const = 0;

    // The low-level commands 0-3: hand the transport out, take it back (freeing the one in
    // use), open from the command's text, close. By default the USB build's: its open only
    // takes the text.
    virtual void LowLevelDetach(std::unique_ptr<ITransport> &detached) const;
    virtual void LowLevelAttach(std::unique_ptr<ITransport> &detached) const;
    virtual void LowLevelOpen(const std::string &params) const;
    virtual void LowLevelClose() const;
};

// The running driver's variant: the installed one, else the USB build's.
const BuildVariant &Variant();
// Installs the running driver's variant (the library's load function).
void SetBuildVariant(std::unique_ptr<BuildVariant> variant);

} // namespace qvx
