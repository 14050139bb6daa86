// Intel HEX files for the chip models' tests, read and written independently of the driver.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace qvx::test {

// The data bytes of a file by byte address (extended linear address records included).
std::map<std::uint32_t, std::uint8_t> hexBytes(const std::string &fileName);
// count bytes from a byte address; bytes the file leaves out are 0xFF.
std::string fileRange(const std::map<std::uint32_t, std::uint8_t> &bytes, std::uint32_t address,
                      std::size_t count);
// The bytes of `from` at every address `where` holds, in address order; '?' where `from` has
// none (so a read-back compares with bytesWhere(written, written)).
std::string bytesWhere(const std::map<std::uint32_t, std::uint8_t> &from,
                       const std::map<std::uint32_t, std::uint8_t> &where);
// One data record with its checksum, after an extended linear address record when the
// address lies above 0xFFFF.
std::string hexRecord(std::uint32_t address, const std::string &data);
// The bytes as data records of up to 16 consecutive bytes each.
std::string hexRecords(const std::map<std::uint32_t, std::uint8_t> &bytes);
// Writes the records and an end record into dir/name; the file's path.
std::string writeHexFile(const std::filesystem::path &dir, const char *name,
                         const std::string &records);

} // namespace qvx::test
