// The driver state that the exports and the layers below them read and write, with its start
// values: what answered at the last connection, the identity texts, the settings, the command
// frame's busy flag, the host's callbacks, and what the link saw of the bootloaders. One
// instance per loaded library, in the driver context. The transport itself is a comms global.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/abi/qvxdbg.h"
#include "driver/texts.h"

namespace qvx {

// IcdType values: what answered the reset at the last connection.
inline constexpr std::uint8_t kIcdNoAnswer = 0; // a unit that speaks the MC protocol
inline constexpr std::uint8_t kIcdDebugger = 1;
inline constexpr std::uint8_t kIcdFirmwareNeedsReloading = 2;
inline constexpr std::uint8_t kIcdBadAnswer = 3;
inline constexpr std::uint8_t kIcdProductionProgrammer = 4;
inline constexpr std::uint8_t kIcdBootloaderOnly = 5; // new firmware needs loading

// The baud rate the link changes to after identification, with the fields around it.
struct ConnectionRecord {
    std::int32_t Port = 0;
    std::int32_t BaudRate = 0;
    std::uint8_t Flags = 0;
};

inline constexpr int kDeviceTableSize = 129;

// Tells the host that the transport lost its device and could not get it back.
using ConnectionLostNotifier = std::function<void(std::string_view text)>;

struct DriverState {
    std::uint8_t IcdType = 0;
    std::string FirmwareVersion{texts::kUnknown};
    std::string TargetName{texts::kUnknown};
    std::string SettingsFileName;
    std::string PortSetting;      // the USB build: the PORT value
    std::int32_t PortNumber = 1;  // the serial build: the COM port number
    std::int32_t BaudSetting = 115200;
    ConnectionRecord Connection;
    bool CommandBusy = false;
    std::string RunningCommand;
    TIcdWarningCallback WarningCallback = nullptr;
    TTargetErrorCallback TargetErrorCallback = nullptr;
    TTargetOutputProc TargetOutputProc = nullptr;
    std::string ForcedChipName; // not empty: no detection
    std::uint8_t TargetIsJSeries = 0;
    bool TavroBootSeen = false;
    bool IcdBootSeen = false;
    std::uint8_t BootloaderRevision = 0;
    std::int32_t DeviceCount = 0;
    std::array<TUsbDeviceInfo, kDeviceTableSize> DeviceTable{};
    // Called with "Connection Lost" by the transport's probe; nothing when unset.
    ConnectionLostNotifier ConnectionLost;
};

} // namespace qvx
