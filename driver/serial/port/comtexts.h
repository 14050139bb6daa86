// The serial port's fixed texts, as the user sees them: keep them character for character.
#pragma once

#include <string_view>

namespace qvx::texts {

// The device name of COM port n is this prefix and n in decimal.
inline constexpr std::string_view kComDevicePrefix = "\\\\.\\COM";
inline constexpr std::string_view kComNotOpen = "The com port is not open";
inline constexpr std::string_view kCouldNotOpenDevice = "Could not open device: ";
inline constexpr std::string_view kCouldNotSetupDevice = "Could not setup COMM device";
inline constexpr std::string_view kNoDataOnComPort = "No data on COM port";
inline constexpr std::string_view kComBufferTooSmall = "The COM buffer is too small";
inline constexpr std::string_view kCouldNotReadComPort = "Could not read from COM port";
inline constexpr std::string_view kCouldNotOutputToComPort = "Could not output to COM port";
inline constexpr std::string_view kCouldNotOutputTo = "Could not output to ";
inline constexpr std::string_view kCouldNotChangeBaudRate = "Could not change baud rate";
inline constexpr std::string_view kCouldNotPurgeBuffers = "Could not purge buffers";
inline constexpr std::string_view kErrorChangingDtr = "Error changing DTR";
inline constexpr std::string_view kErrorChangingRts = "Error changing RTS";
inline constexpr std::string_view kCouldNotGetComState = "Could not get COM port state";
inline constexpr std::string_view kInvalidComPortNumber = "Invalid com port number: ";

} // namespace qvx::texts
