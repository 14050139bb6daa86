/*
 * Connects to the unit through a USB device listed in DriverState's DeviceTable. ReadPortSettings
 * stores the PORT text as it stands, and DeviceIndexOf turns it into an index only when the device
 * is opened or shown. OpenTransport can refill the table, and portText reads the same table for
 * the option rows, so those rows show the device as it was last enumerated.
 */
#include "driver/connection/usbvariant.h"

#include "driver/connection/connection.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverstate.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "driver/usb/d2comm.h"
#include "driver/usb/usbdevices.h"
#include "platform/inifile.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::int32_t kDefaultBaudRate = 250000;

// The description of the device-table entry PORT names, with "-" and the index for 1 to 9.
std::string portText(const DriverState &state)
{
    const std::int32_t index = DeviceIndexOf(state.PortSetting);
    // Description is a length-prefixed string: byte 0 holds the length and the characters start at
    // byte 1, with no terminator to rely on.
    std::string text(reinterpret_cast<const char *>(state.DeviceTable[index].Description + 1),
                     state.DeviceTable[index].Description[0]);
    // Index 0 gets no suffix; a description "ABC" at index 2 becomes "ABC-2". The cut at 255 keeps
    // the text within what a length byte can express.
    if (index != 0)
        text = (text + "-" + std::to_string(index)).substr(0, 255);
    return std::string(trimBlanks(text));
}

} // namespace

std::string_view UsbBuildVariant::Name() const
{
    return texts::kDriverName;
}

std::string_view UsbBuildVariant::LogFileName() const
{
    return kUsbLogFileName;
}

void UsbBuildVariant::ReadPortSettings(const IniFile &settings, DriverState &state) const
{
    const std::string section = SettingsSection();
    state.PortSetting = settings.ReadString(section, "PORT", texts::kDefaultPort);
    state.BaudSetting = settings.ReadInteger(section, "BAUD_RATE", kDefaultBaudRate);
}

void UsbBuildVariant::SetConnectionRecord(DriverState &state) const
{
    // The first field, which carries the COM port number in the serial build, is 0 because the
    // device is named by PortSetting.
    state.Connection = ConnectionRecord{0, state.BaudSetting, 0};
}

void UsbBuildVariant::ResetIcd() const
{
    UsbResetIcd();
}

std::unique_ptr<ITransport> UsbBuildVariant::CreateTransport() const
{
    return std::make_unique<TD2Comm>();
}

std::string UsbBuildVariant::OpenTransport(ITransport &transport, DriverState &state,
                                           bool refreshDevices) const
{
    // Closing comes first so that the rate and the device index apply to a fresh opening, even
    // when the transport was already in use.
    transport.Close();
    transport.SetBaudRate(state.BaudSetting);
    // Without a refresh the table and the count from the last enumeration stay in place.
    if (refreshDevices) {
        std::uint32_t count = 0;
        GetDeviceInfo(count, state.DeviceTable.data());
        state.DeviceCount = static_cast<std::int32_t>(count);
    }
    transport.Open(DeviceIndexOf(state.PortSetting));
    // Success is read from the transport's state after Open, and its last error text completes the
    // message. An empty result means open.
    if (transport.IsOpen())
        return {};
    return std::string(texts::kCouldNotOpenUsb) + transport.LastErrorText();
}

std::optional<std::vector<std::string>> UsbBuildVariant::OptionRows(DriverState &state) const
{
    // A failed check returns before the settings are read again, so the state keeps its old port
    // and rate.
    try {
        CheckLink();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    std::vector<std::string> rows;
    rows.push_back(std::string(texts::kFirmwareRowHead) + state.FirmwareVersion +
                   std::string(texts::kFirmwareRowHint));
    rows.push_back(std::string(texts::kProcessorRowHead) + state.TargetName +
                   std::string(texts::kProcessorRowHint));
    // The file is read again so that the rows show its present values; this overwrites PortSetting
    // and BaudSetting in the state.
    ReadPortSettings(IniFile(state.SettingsFileName), state);
    // The unit is not told; the next link check finds the mismatch and resets it.
    CurrentTransport().SetBaudRate(state.BaudSetting);
    // A blank description leaves the port row out, so the caller gets five or six rows and cannot
    // find a row by its position alone.
    if (const std::string port = portText(state); !port.empty())
        rows.push_back(std::string(texts::kPortRowHead) + port +
                       std::string(texts::kUsbPortRowHint));
    rows.push_back(std::string(texts::kBaudRowHead) + std::to_string(state.BaudSetting) +
                   std::string(texts::kBaudRowHint));
    rows.push_back(std::string(texts::kCpuFuseRow));
    rows.push_back(std::string(texts::kLowVoltageRow));
    return rows;
}

} // namespace qvx
