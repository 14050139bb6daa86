// The debugger units' firmware images in the product folder: "*.hex" files and the ".HEX"
// members of "*.fw" archives, described by the key block of their comments (FIRMWARE_MAJOR,
// FIRMWARE_MINOR, FIRMWARE_TYPES, TARGET_TYPES) or, for four older files without it, by name.
// On attaching to a unit the controller asks whether a newer firmware than the unit's own
// exists for the unit's model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct FirmwareInfo {
    bool IsFirmware = false;
    std::string Version;         // "<major>.<minor>" as the keys write them, without "0x"
    std::uint16_t TargetMask = 0; // 1 PIC16, 2 PIC18, 4 dsPIC
    std::string Types;           // the model codes, comma-separated
};

class TFirmwareFinder {
public:
    // The folder's "*.hex" files as full paths, then a member specification for each ".HEX"
    // member of each "*.fw" archive in it; none when the folder does not exist.
    std::vector<std::string> ListFirmwareFiles(const std::string &Folder);
    // "QVX <models> for <targets> targets v<major>.<minor>", the description of a named older
    // file, or empty for a file that is no known firmware. File is a path or a member
    // specification.
    std::string DescribeFirmware(const std::string &File);
    // The product folder's firmware files whose description begins with "QVX".
    std::vector<std::string> ListMakerFirmware();
    // The facts of the file; a file that is neither described by keys nor named gives the
    // defaults (no firmware).
    FirmwareInfo GetFirmwareInfo(const std::string &File);
    // The maker's firmware files that serve the model and whose targets all lie in Mask.
    std::vector<std::string> FindFirmwareFor(std::uint8_t Model, std::uint16_t Mask);
    // The newest of them (version 00.00 never); empty when there is none.
    std::string FindNewestFirmware(std::uint8_t Model, std::uint16_t Mask);
    // Current is the unit's version as the driver reports it ("1.05": hexadecimal major and
    // minor). False when it does not read as one, as the unit's firmware then cannot be judged
    // old.
    bool IsNewerFirmwareAvailable(std::uint8_t Model, std::uint16_t Mask, const std::string &Current);
};

// The program's one instance, made on first use.
TFirmwareFinder &GetFirmwareFinder();

} // namespace qvx
