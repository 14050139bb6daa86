// The device database reader. One process-wide file name is in force; every operation opens
// that file for reading, reads what it needs and closes it again. The module also owns the
// table of compiler ids that the records use and their family letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/devicedatabasefile.h"
#include "common/devicerecord.h"

namespace qvx {

// Compiler ids (DeviceCompilerId) and sets of them.
inline constexpr int kCompilerIds = 8;
constexpr CompilerSet compilerBit(int id) { return static_cast<CompilerSet>(1u << id); }
inline constexpr CompilerSet kAllCompilers = 0xFF;

// The three-letter name of ids 0-7; for other ids Name is returned unchanged.
std::string CompilerIdToName(int Id, std::string Name = {});
// The id whose name equals Name exactly (case-sensitive); 7 when none does.
int CompilerNameToId(std::string_view Name);
// The family letter of ids 0-7; '\0' for other ids.
char CompilerFamilyLetter(int Id);

void SetDeviceDatabaseFile(const std::string &FileName);
std::string GetDeviceDatabaseFile();

// Number (from 0) of the last record read from the database, by this module's reads and by
// the driver's search for programming information.
extern std::uint16_t DeviceRecordNumber;

// Reads the next record of an open database into Record and sets DeviceRecordNumber; a read
// error raises qvx::IoError.
void ReadDeviceRecord(DeviceDatabaseFile &File, DeviceRecord &Record);

// Header text Number (from 1) of the header read last by FindDevice, ForEachDevice,
// GetDeviceNameById or ListDeviceNames; empty for 0 or past the last text.
std::string GetHeaderString(int Number);

// A name beginning with "##" or "@#" selects the record whose number its characters 3-7 give
// ("##" any kind, "@#" only 'C' and 'I'); past the end, or not a number, Buffer's name becomes
// "@EOF". Any other name is compared exactly with each record's name from record 1 on.
// False also when the file is missing or does not open. Buffer holds the last record read
// whether or not the device was found.
bool FindDevice(std::string_view Name, DeviceRecord &Buffer);
// The record FindDevice finds, or none.
std::optional<DeviceRecord> FindDevice(std::string_view Name);

// Calls Callback for each 'C' record of the set whose name does not begin with "@", in file
// order, until a callback returns false. False only when a callback stopped the walk; a
// missing file gives true with no call.
using DeviceCallback = bool (*)(const DeviceRecord &Record, std::intptr_t Context);
bool ForEachDevice(DeviceCallback Callback, CompilerSet Set, std::intptr_t Context);
bool ForEachDevice(const std::function<bool(const DeviceRecord &)> &Callback, CompilerSet Set);

// These raise qvx::IoError for a missing file or a read error.
// The name of the first 'C' record with the device number; empty when none.
std::string GetDeviceNameById(DeviceNumber Number);
// Fills List with the names of the set's devices in file order, leaving out names whose
// first character is not above '@'. Returns the list's count at the last record (of any
// kind) carrying Number, 0 when none does.
int ListDeviceNames(std::vector<std::string> &List, CompilerSet Set, DeviceNumber Number);

// Fields of fuse entry 1-150; 0 for other entry numbers.
std::uint16_t GetFuseMask(const DeviceRecord &Record, int Entry);
std::uint16_t GetFuseKeywordIndex(const DeviceRecord &Record, int Entry);
std::uint8_t GetFuseWordNumber(const DeviceRecord &Record, int Entry);

// The run-length coded register list at offset 1904: pairs in decoding order, at most 512
// (further pairs replace the 512th).
struct SfrPair {
    std::uint16_t address = 0;
    std::uint16_t nameNumber = 0;
    friend bool operator==(const SfrPair &, const SfrPair &) = default;
};
inline constexpr std::size_t kMaxSfrPairs = 512;
std::vector<SfrPair> DecodeSfrList(const DeviceRecord &Record);

// The names of every 'b' (or 'W') record in file order. At most 5195 are stored; count says
// how many the file holds.
inline constexpr std::size_t kMaxRegisterNames = 5195;
struct RegisterNameTable {
    std::vector<RegisterName> entries; // entry n (from 1) is entries[n - 1]
    std::uint32_t count = 0;
    // The name of entry n (from 1); empty when there is none.
    std::string_view nameOf(std::size_t n) const;
};
RegisterNameTable ReadRegisterNames();
RegisterNameTable ReadWideRegisterNames();

} // namespace qvx
