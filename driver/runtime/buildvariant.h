// What one driver build does its own way: its name, its settings section and log file, how the
// settings become the port and baud values, the reset of the unit, the transport it creates and
// opens, and its option rows. Each library's load function installs its variant; the shared
// code asks the variant of the running driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class ErrorText;
class IniFile;
class ITransport;
struct DriverState;

// The production tests' values that differ between the builds.
struct ProductionTestSettings {
    std::int32_t fixturePort;        // "Port" of "Production Tests" when absent
    std::int32_t pinAnswerTimeoutMs; // test 5: the wait for each fixture answer
    bool pinFailureNamesRev;         // test 5: the failure text ends in " rev" and the byte
    std::int32_t currentPauseMs;     // test 8: the sleep after "C"
    std::int32_t currentAnswerMs;    // test 8: the wait for the first character
    bool remembersFixturePort;       // test 8: an answering port goes into "ZDW.INI"
    std::int32_t maxCurrentMa;       // test 8: the highest current that passes
};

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

    // DBG_ESTABLISH_COMMUNICATION's (withDetection) or ...1's text for an IcdType that ends the
    // connection without identification (2, 3, 5 and the unsupported ones).
    virtual std::string_view ConnectionText(std::uint8_t icdType, bool withDetection) const;
    // A unit that answered nothing in the packet protocol (IcdType 0): the connection's result.
    // By default the USB build's: the no-response text and false.
    virtual bool ConnectSilentUnit(bool withDetection, const ErrorText &error) const;
    // DBG_DISCONNECT once the flag is held and a transport exists.
    virtual void Disconnect() const;
    // The transport let go while the control program runs, and taken back afterwards (false
    // with the reason in failure when it did not open).
    virtual void SuspendTransport(ITransport &transport) const;
    virtual bool ResumeTransport(ITransport &transport, std::string &failure) const;
    // Whether the revision read and write put the old baud rate back after their retry.
    virtual bool RevisionRetryRestoresRate() const { return true; }

    // DBG_TEST_COMM: the port the caller's number means, before the test takes the transport.
    virtual std::int32_t CommTestPort(std::int32_t port) const { return port; }
    // Whether the test keeps the driver's transport (closed) to put it back when it fails,
    // rather than dropping it.
    virtual bool KeepsTransportDuringCommTest() const { return false; }
    // The port test's text for a port that is not there; empty when it may be opened.
    virtual std::string CommTestPortMissing(std::int32_t port) const;
    // Opens port on a fresh transport for one test, raising what the transport raises; sweep
    // is the baud-rate sweep's open. A port that stays closed puts its text into error unless
    // sweeping.
    virtual void OpenCommTestPort(ITransport &transport, std::int32_t port, bool sweep,
                                  std::string &error) const;
    // The rates the sweep tries, in order, and the rate the transport is left at.
    virtual std::span<const std::int32_t> CommTestRates() const;
    virtual std::optional<std::int32_t> CommTestFinalRate() const;

    virtual const ProductionTestSettings &ProductionTests() const;
};

// The running driver's variant: the installed one, else the USB build's.
const BuildVariant &Variant();
// Installs the running driver's variant (the library's load function).
void SetBuildVariant(std::unique_ptr<BuildVariant> variant);

} // namespace qvx
