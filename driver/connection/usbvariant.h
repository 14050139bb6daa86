// The USB build's variant: the D2XX transport opened by device index, the unit reset through
// DTR, and the option rows read from the settings file of the last connection.
#pragma once

#include "driver/runtime/buildvariant.h"

namespace qvx {

class UsbBuildVariant : public BuildVariant {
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
};

} // namespace qvx
