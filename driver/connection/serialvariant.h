// The serial build's variant: the unit on a COM port whose number is the PORT setting's last
// character, reset by closing and reopening the port, older units reached over the MC protocol,
// and the communication and production tests on the link's own port.
#pragma once

#include "driver/runtime/buildvariant.h"

namespace qvx {

class SerialPort;

class SerialBuildVariant final : public BuildVariant {
public:
    std::string_view Name() const override;
    std::string_view LogFileName() const override;
    void ReadPortSettings(const IniFile &settings, DriverState &state) const override;
    void SetConnectionRecord(DriverState &state) const override;
    void ResetIcd() const override;
    std::unique_ptr<ITransport> CreateTransport() const override;
    std::string OpenTransport(ITransport &transport, DriverState &state,
                              bool refreshDevices) const override;
    std::optional<std::vector<std::string>> OptionRows(DriverState &state) const override;

    void LowLevelDetach(std::unique_ptr<ITransport> &detached) const override;
    void LowLevelAttach(std::unique_ptr<ITransport> &detached) const override;
    void LowLevelOpen(const std::string &params) const override;
    void LowLevelClose() const override;

    std::string_view ConnectionText(std::uint8_t icdType, bool withDetection) const override;
    // The MC establish: the unit's MC firmware at 19200 baud.
    bool ConnectSilentUnit(bool withDetection, const ErrorText &error) const override;
    void Disconnect() const override;
    void SuspendTransport(ITransport &transport) const override;
    bool ResumeTransport(ITransport &transport, std::string &failure) const override;
    bool RevisionRetryRestoresRate() const override { return false; }

    // -1: the port of the driver's transport, when there is one.
    std::int32_t CommTestPort(std::int32_t port) const override;
    bool KeepsTransportDuringCommTest() const override { return true; }
    std::string CommTestPortMissing(std::int32_t port) const override;
    void OpenCommTestPort(ITransport &transport, std::int32_t port, bool sweep,
                          std::string &error) const override;
    std::span<const std::int32_t> CommTestRates() const override;
    std::optional<std::int32_t> CommTestFinalRate() const override { return std::nullopt; }

    const ProductionTestSettings &ProductionTests() const override;
};

// The COM port number a PORT value names: its last character's value as a digit ('3' is 3;
// any other character counts as far from '0' as it lies). An empty value names port 0.
std::int32_t ComPortNumberOf(std::string_view port);

// The serial transport behind an operation list; std::logic_error for any other transport.
SerialPort &AsSerialPort(ITransport &transport);

} // namespace qvx
