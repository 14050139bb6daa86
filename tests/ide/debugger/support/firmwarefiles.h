// Firmware files for the firmware finder's tests: HEX texts with a description and a key block,
// and tar archives written member by member with libarchive's writer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvx::test {

struct FirmwareKeys {
    std::string major;   // "0x02"
    std::string minor;   // "0x10"
    std::string types;   // "0x60,0x61"; empty: no FIRMWARE_TYPES line
    std::string targets; // "0x03"
};

// ";<description>", ";$", the key lines, then the records and an end record.
std::string firmwareHex(const std::string &description, const FirmwareKeys &keys,
                        const std::string &records = {});

struct TarMember {
    std::string name;
    std::string data;          // a regular file's bytes
    std::string linkTarget{}; // not empty: a symbolic link to it
};
// A ustar archive of the members in order.
void writeTar(const std::filesystem::path &archive, const std::vector<TarMember> &members);

} // namespace qvx::test
