/*
 * Reaches the unit over a COM port. ReadPortSettings puts the port number and rate into
 * DriverState, and the connection record and option rows are built from there, as is the port
 * choice in OpenTransport. The methods keep no state of their own: they work on the transport
 * passed in or on the one owned by comms().Transport, and go through AsSerialPort before touching
 * port controls. Detach, attach and close move or destroy that owner, so a SerialPort reference
 * taken before them must not be used afterwards.
 */
#include "driver/connection/serialvariant.h"

#include <array>
#include <stdexcept>

#include "driver/connection/connection.h"
#include "driver/diagnostics/diagnostictexts.h"
#include "driver/log/debuglog.h"
#include "driver/lowlevel/llprocessor.h"
#include "driver/mc/mcprotocol.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/driverstate.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/serial/port/porttracker.h"
#include "driver/serial/port/serialport.h"
#include "driver/texts.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr std::int32_t kDefaultBaudRate = 115200;
constexpr std::int32_t kResetBaudRate = 19200;
constexpr std::int32_t kCommTestBaudRate = 19200;
constexpr std::int32_t kSettleMs = 100;
constexpr std::int32_t kMcBaudRate = 19200;
constexpr std::int32_t kMcTimeoutMs = 500;
// Nine is the last port a single digit can name, and one character is all that ComPortNumberOf
// reads from a PORT value.
constexpr std::int32_t kListedPorts = 9;
constexpr std::array<std::int32_t, 5> kCommTestRates = {9600, 19200, 38400, 57600, 115200};
constexpr ProductionTestSettings kProductionTests{
    .fixturePort = 2,
    .pinAnswerTimeoutMs = 1000,
    .pinFailureNamesRev = false,
    .currentPauseMs = 50,
    .currentAnswerMs = 1000,
    .remembersFixturePort = false,
    .maxCurrentMa = 120,
};

CommsGlobals &comms()
{
    return driverContext().comms;
}

// The option row's choices: every COM port from 1 to 9 this library may open.
std::string listedPorts()
{
    // Each entry brings its own leading comma and the return drops the first: ports 1 and 3 give
    // ",Com1,Com3" and then "Com1,Com3". An empty list is returned as it is, because substr(1) on
    // an empty string throws.
    std::string list;
    for (std::int32_t port = 1; port <= kListedPorts; ++port) {
        if (PortExists(port))
            list += ",Com" + std::to_string(port);
    }
    return list.empty() ? list : list.substr(1);
}

// "Com" and the port number the way the PORT value gave it: one character.
std::string portChoice(std::int32_t number)
{
    // Undoes ComPortNumberOf: a PORT ending in '3' gave 3 and becomes "Com3" again. One ending in
    // 'A' gave 65 - 48 = 17 and comes back as "ComA", where std::to_string would show "Com17".
    return "Com" + std::string(1, static_cast<char>('0' + number));
}

} // namespace

std::int32_t ComPortNumberOf(std::string_view port)
{
    // The cast keeps bytes above 127 positive, so 0xE9 counts as 233 - 48 = 185. The empty check
    // must come first, as back() on an empty view is undefined.
    return port.empty() ? 0 : static_cast<unsigned char>(port.back()) - '0';
}

SerialPort &AsSerialPort(ITransport &transport)
{
    // The pointer form of the cast yields null on a mismatch instead of std::bad_cast, so the
    // error can say what went wrong. The reference returned is to the same object; ownership stays
    // with the caller.
    auto *port = dynamic_cast<SerialPort *>(&transport);
    if (!port)
        throw std::logic_error("the serial build's transport is not a serial port");
    return *port;
}

std::string_view SerialBuildVariant::Name() const
{
    return texts::kSerialDriverName;
}

std::string_view SerialBuildVariant::LogFileName() const
{
    return kSerialLogFileName;
}

void SerialBuildVariant::ReadPortSettings(const IniFile &settings, DriverState &state) const
{
    const std::string section = SettingsSection();
    state.PortNumber =
        ComPortNumberOf(settings.ReadString(section, "PORT", texts::kSerialDefaultPort));
    state.BaudSetting = settings.ReadInteger(section, "BAUD_RATE", kDefaultBaudRate);
}

void SerialBuildVariant::SetConnectionRecord(DriverState &state) const
{
    state.Connection = ConnectionRecord{state.PortNumber, state.BaudSetting, 0};
}

void SerialBuildVariant::ResetIcd() const
{
    SerialPort &port = AsSerialPort(CurrentTransport());
    // The rate is set and old bytes are dropped before the port closes, so the port reopens at
    // 19200 with nothing left from the earlier traffic.
    port.SetBaudRate(kResetBaudRate);
    port.PurgeOutput();
    port.PurgeInput();
    // The unit resets on the DTR edge that reopening the port gives.
    port.SetActive(false);
    port.SetActive(true);
    Delay(100);
    port.SetDtr(false);
    Delay(100);
    // Drops what came in during the two pauses, so that whoever talks to the unit next starts with
    // an empty input. The whole reset blocks the caller for at least 200 ms.
    port.PurgeInput();
    port.SetDtr(true);
}

std::unique_ptr<ITransport> SerialBuildVariant::CreateTransport() const
{
    return std::make_unique<SerialPort>();
}

std::string SerialBuildVariant::OpenTransport(ITransport &transport, DriverState &state,
                                              bool /*refreshDevices*/) const
{
    SerialPort &port = AsSerialPort(transport);
    // Choosing the port and opening it stand in separate blocks so that each failure gets its own
    // text. Failures are returned, not thrown; an empty string means the port is open.
    try {
        port.SetActive(false);
        port.SetPortNumber(state.PortNumber);
    } catch (const std::exception &) {
        return std::string(texts::kComPortDoesNotExist);
    }
    try {
        port.SetActive(false);
        Delay(kSettleMs);
        port.SetActive(true);
    } catch (const SerialPortError &failure) {
        // The port's own message says more than the fixed text, which is left for the remaining
        // exceptions.
        return failure.Message();
    } catch (const std::exception &) {
        return std::string(texts::kComPortWouldNotOpen);
    }
    return {};
}

std::optional<std::vector<std::string>> SerialBuildVariant::OptionRows(DriverState &state) const
{
    // The link is checked only for these four types. For the others the rows are built from the
    // stored state without talking to the unit. A failed check gives no rows at all, which the
    // caller can tell from an empty list.
    switch (state.IcdType) {
    case kIcdDebugger:
    case kIcdFirmwareNeedsReloading:
    case kIcdProductionProgrammer:
    case kIcdBootloaderOnly:
        try {
            CheckLink();
        } catch (const std::exception &) {
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    std::vector<std::string> rows;
    rows.push_back(std::string(texts::kFirmwareRowHead) + state.FirmwareVersion +
                   std::string(texts::kFirmwareRowHint));
    rows.push_back(std::string(texts::kProcessorRowHead) + state.TargetName +
                   std::string(texts::kProcessorRowHint));
    // The choices come first, then a semicolon and the current one: with ports 1 and 3 present and
    // 3 in use, the middle part reads "Com1,Com3;Com3".
    rows.push_back(std::string(texts::kPortListRowHead) + listedPorts() + ";" +
                   portChoice(state.PortNumber) + std::string(texts::kSerialPortRowHint));
    rows.push_back(std::string(texts::kBaudRowHead) + std::to_string(state.BaudSetting) +
                   std::string(texts::kBaudRowHint));
    rows.push_back(std::string(texts::kCpuFuseRow));
    rows.push_back(std::string(texts::kLowVoltageRow));
    return rows;
}

void SerialBuildVariant::LowLevelDetach(std::unique_ptr<ITransport> &detached) const
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    // A port that fails to close stays the driver's: nothing is detached.
    if (transport)
        transport->Close();
    // The move leaves the driver without a transport and makes the caller its owner. With no
    // transport to detach, the caller's pointer becomes null, and whatever it held before is
    // destroyed.
    detached = std::move(transport);
}

void SerialBuildVariant::LowLevelAttach(std::unique_ptr<ITransport> &detached) const
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    // The driver takes ownership before the port is opened, so if opening throws, the port stays
    // with the driver and the caller's pointer is already empty. A transport the driver still had
    // is destroyed here.
    transport = std::move(detached);
    if (transport)
        AsSerialPort(*transport).SetActive(true);
}

void SerialBuildVariant::LowLevelOpen(const std::string &params) const
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    if (!transport)
        transport = CreateTransport();
    SerialPort &port = AsSerialPort(*transport);
    // A parameter missing from params reaches ParamDecimal as an empty text. Number and rate are
    // set before the port is activated; a transport that already exists is reused, not replaced.
    port.SetPortNumber(ParamDecimal(ParamValue(params, "Port").value_or("")));
    port.SetBaudRate(ParamDecimal(ParamValue(params, "Baud").value_or("")));
    port.SetActive(true);
}

void SerialBuildVariant::LowLevelClose() const
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    if (transport)
        transport->Close();
    // Reached only when Close did not throw; otherwise the driver still owns the transport.
    // Calling this without a transport does nothing.
    transport.reset();
}

std::string_view SerialBuildVariant::ConnectionText(std::uint8_t icdType,
                                                    bool withDetection) const
{
    // A unit with only its bootloader gets the same text with or without detection; the other two
    // types listed have one for each case. Types not listed here take the base class's text.
    switch (icdType) {
    case kIcdFirmwareNeedsReloading:
        return withDetection ? texts::kReload : texts::kReloadNew;
    case kIcdBootloaderOnly:
        return texts::kReloadNew;
    case kIcdBadAnswer:
        return withDetection ? texts::kSerialBadResponse : texts::kSerialBadResponse1;
    default:
        return BuildVariant::ConnectionText(icdType, withDetection);
    }
}

bool SerialBuildVariant::ConnectSilentUnit(bool /*withDetection*/, const ErrorText &error) const
{
    DriverState &state = driverContext().state;
    // Cleared before the attempt so that a failure leaves no target name from an earlier unit.
    // FirmwareVersion is replaced only when the version was read.
    state.TargetName.clear();
    try {
        SyncMcBaud(kMcBaudRate);
        InitMcIcd(kMcTimeoutMs);
        state.FirmwareVersion =
            std::string(texts::kMcFirmwarePrefix) + GetMcFirmwareVersion(kMcTimeoutMs);
        return true;
    } catch (const EICDCannotChangeBaudRate &) {
        // The two specific classes must be caught before EICDException, which would otherwise take
        // them and write their own message instead of these texts.
        error.Write(texts::kCannotDetectIcdType);
    } catch (const EICDnoresponse &) {
        error.Write(texts::kNoResponseFromIcdCheck);
    } catch (const EICDException &failure) {
        error.Write(failure.Message());
    }
    return false;
}

void SerialBuildVariant::Disconnect() const
{
    std::unique_ptr<ITransport> &transport = comms().Transport;
    // The caller must make sure that a transport exists, as there is no null check here, unlike in
    // LowLevelClose.
    transport->Close();
    Delay(kSettleMs);
    transport.reset();
}

void SerialBuildVariant::SuspendTransport(ITransport &transport) const
{
    AsSerialPort(transport).SetActive(false);
}

bool SerialBuildVariant::ResumeTransport(ITransport &transport, std::string &failure) const
{
    // Only the port's own error class becomes false with a text; other exceptions pass through to
    // the caller. On success failure is left untouched.
    try {
        AsSerialPort(transport).SetActive(true);
        return true;
    } catch (const SerialPortError &error) {
        failure = error.Message();
        return false;
    }
}

std::int32_t SerialBuildVariant::CommTestPort(std::int32_t port) const
{
    const std::unique_ptr<ITransport> &transport = comms().Transport;
    // Without a transport -1 comes back unchanged. TestComm asks before its Prepare step, which
    // may take the driver's transport away and with it the number looked up here.
    if (port != -1 || !transport)
        return port;
    return AsSerialPort(*transport).GetPortNumber();
}

std::string SerialBuildVariant::CommTestPortMissing(std::int32_t port) const
{
    if (PortExists(port))
        return {};
    return std::string(texts::kPortNumber) + std::to_string(port) +
           std::string(texts::kNotAvailable);
}

void SerialBuildVariant::OpenCommTestPort(ITransport &transport, std::int32_t port, bool sweep,
                                          std::string & /*error*/) const
{
    SerialPort &serial = AsSerialPort(transport);
    serial.SetPortNumber(port);
    // Only the baud rate sweep waits between choosing the port and opening it. Failures leave here
    // as exceptions, and TComDiagnostics::openPort turns them into the error text.
    if (sweep)
        Delay(kSettleMs);
    serial.SetBaudRate(kCommTestBaudRate);
    serial.SetActive(true);
}

std::span<const std::int32_t> SerialBuildVariant::CommTestRates() const
{
    // The table has static storage, so the span stays valid after the call.
    return kCommTestRates;
}

const ProductionTestSettings &SerialBuildVariant::ProductionTests() const
{
    return kProductionTests;
}

} // namespace qvx
