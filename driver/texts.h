// Every fixed text of the driver, as the unit, the IDE and the user see it. These are external
// texts: keep them character for character, spelling included.
#pragma once

#include <string_view>

namespace qvx::texts {

// Start values of the export unit's identity texts.
inline constexpr std::string_view kUnknown = "Unknown";

// The tail of a no-response message: the bytes of the failed exchange and those still waiting.
inline constexpr std::string_view kDataInBuffer = " Data in buffer: ";
inline constexpr std::string_view kDataCut = "...";

// Loading a file into a chip model, and the HEX reader.
inline constexpr std::string_view kCouldNotOpenFile = "Could not open file: ";
inline constexpr std::string_view kBadFileFormat = "Bad file format or checksum";
inline constexpr std::string_view kBadChecksum = "Bad checksum";
inline constexpr std::string_view kLoadFileInternalError = "Internal error in TVirtualChip.LoadFile";

// Fuse-table keywords with a meaning of their own for the 14-bit family.
inline constexpr std::string_view kReservedFuse = "RESERVED";
inline constexpr std::string_view kNoDebugFuse = "NODEBUG";

// The library's identity.
inline constexpr std::string_view kDriverName = "ZOR-EDI";
inline constexpr std::string_view kDriverVersion = "0.01";

// The USB transport.
inline constexpr std::string_view kDriversNotFound = "Unable to load FT2dxx Drivers";
inline constexpr std::string_view kConnectionLost = "Connection Lost";
// The texts of D2XX statuses 1 to 6; any other code is kD2xxErrorCode and the number.
inline constexpr std::string_view kD2xxStatusTexts[] = {
    "Invalid Handle.",    "Device Not Found.",      "Device Not Opened.",
    "General IO Error.",  "Insufficient Resources.", "Invalid Parameter.",
};
inline constexpr std::string_view kD2xxErrorCode = "ERROR CODE ";
// The descriptions a unit's EEPROM carries.
inline constexpr std::string_view kIcdV40Description = "QVX ICD-V40";
inline constexpr std::string_view kIcdVDescription = "QVX ICD-V";
inline constexpr std::string_view kTavroDescription = "QVX TAVRO";

} // namespace qvx::texts
