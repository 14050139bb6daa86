// DeviceRecord: one 4096-byte record of the device database, with typed accessors for the
// fields of device ('C'), programming-information ('I') and register-name ('b', 'W') records.
// Numbers are little-endian; a text is a length byte and its characters, and every length is
// clamped to its field so that a damaged record never reads into the next field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qvx {

inline constexpr std::size_t kDeviceRecordSize = 4096;

using DeviceNumber = std::uint16_t; // the number stored as a project's processor and in COFF
using RecordNumber = std::uint32_t; // place of a record in the file, from 0
using CompilerSet = std::uint8_t;   // bit n stands for compiler id n

inline constexpr char kDeviceKind = 'C';
inline constexpr char kInfoKind = 'I';
inline constexpr char kRegisterNamesKind = 'b';
inline constexpr char kWideRegisterNamesKind = 'W';

inline constexpr int kFuseEntries = 150;
inline constexpr int kInfoRamMapEntries = 47;

// Offsets of the fields other modules address directly.
inline constexpr std::size_t kNameField = 0;
inline constexpr std::size_t kKindField = 59;
inline constexpr std::size_t kSfrListField = 1904;
inline constexpr std::size_t kSfrListBytes = 999;
inline constexpr std::size_t kPeripheralFirst = 1159;
inline constexpr std::size_t kPeripheralLast = 1211;

struct RegisterName {
    std::string name;
    std::uint16_t number = 0;
};

// One entry of an 'I' record's RAM map.
struct InfoRamMapEntry {
    std::uint16_t address = 0xFFFF; // 0xFFFF: empty entry
    std::uint8_t count = 0;
    std::uint8_t kind = 0;
};

class DeviceRecord {
public:
    DeviceRecord() { m_bytes.fill(0); }

    // Raw access, for reading the record from a file and for the fields only the driver reads.
    std::span<std::uint8_t, kDeviceRecordSize> bytes() { return m_bytes; }
    std::span<const std::uint8_t, kDeviceRecordSize> bytes() const { return m_bytes; }
    // These throw std::out_of_range when the field does not lie inside the record.
    std::uint8_t byteAt(std::size_t offset) const { return m_bytes.at(offset); }
    std::uint16_t wordAt(std::size_t offset) const;
    std::uint32_t longAt(std::size_t offset) const;
    std::span<const std::uint8_t> slice(std::size_t offset, std::size_t count) const;

    // Every kind.
    std::string name() const { return std::string(textField(kNameField, 58)); }
    bool hasName(std::string_view name) const { return textField(kNameField, 58) == name; }
    char kind() const { return static_cast<char>(m_bytes[kKindField]); }

    // Device records ('C').
    std::uint8_t compilerId() const { return m_bytes[60]; } // DeviceCompilerId
    std::string dataSheetStem() const { return std::string(textField(64, 33)); }
    DeviceNumber deviceNumber() const { return wordAt(98); }
    std::uint32_t programWords() const { return longAt(109); }
    std::uint16_t eepromUnits() const { return wordAt(115); } // units of 16 bytes
    std::uint16_t configAddress() const { return wordAt(117); }
    std::uint8_t breakpointKind() const { return m_bytes[124]; }
    std::uint8_t pic18Flag() const { return m_bytes[127]; } // processor modes of PIC18 parts
    std::uint16_t deviceId() const { return wordAt(130); }
    std::uint16_t deviceIdMask() const { return wordAt(132); }
    std::uint8_t algorithmCode() const { return m_bytes[134]; }
    std::uint8_t infoSelector() const { return m_bytes[135]; } // 0: no 'I' record
    std::uint8_t debuggerReleased() const { return m_bytes[136]; }
    std::uint8_t specialDebugHeader() const { return m_bytes[137]; }
    std::uint8_t threeVolt() const { return m_bytes[139]; }
    // Pin mask of port 'A'-'H', 'J' or 'K'; 0 for any other letter.
    std::uint8_t portMask(char port) const;
    // Fuse entry 1-150; 0 for other entry numbers.
    std::uint16_t fuseMask(int entry) const;
    std::uint16_t fuseValue(int entry) const;
    std::uint16_t fuseKeyword(int entry) const; // 10-bit header text number
    std::uint8_t fuseWord(int entry) const;     // configuration word number
    // Interrupt k (1-127) of the device's family; false for other k.
    bool hasInterrupt(int k) const;
    // Peripheral byte at offset 1159-1211; throws std::out_of_range for other offsets.
    std::uint8_t peripheralByte(std::size_t offset) const;
    std::uint8_t oscCal() const { return m_bytes[1172]; } // OSCCAL register address, 0: none
    std::uint8_t betaPart() const { return m_bytes[1217]; }
    std::uint32_t idLocationAddress() const { return longAt(1218); }
    std::uint8_t dataBreakKind() const { return m_bytes[1226]; }
    std::uint16_t ramTop24() const { return wordAt(1636); }
    std::span<const std::uint8_t> sfrList() const { return slice(kSfrListField, kSfrListBytes); }
    std::span<const std::uint8_t> ramMap() const { return slice(3584, 512); }

    // Programming-information records ('I').
    std::uint32_t infoExecAddress() const { return longAt(60) & 0xFFFFFF; }
    std::uint16_t infoExecLength() const { return wordAt(64); }
    std::uint16_t infoWRegister() const { return wordAt(274); }
    // Entry 1-47; an empty entry for other numbers.
    InfoRamMapEntry infoRamMapEntry(int entry) const;
    std::span<const std::uint8_t> infoExecImage() const { return slice(766, 2814 - 766); }
    std::uint8_t infoRecordSelector() const { return m_bytes[2814]; }

    // Register-name records ('b' with 32-byte names, 'W' with 48-byte names): the entries
    // that byte 60 announces, at most as many as fit in the record.
    std::size_t registerNameCount() const;
    RegisterName registerName(std::size_t index) const; // index from 0, below the count

private:
    std::string_view textField(std::size_t offset, std::size_t maxChars) const;
    std::size_t registerNameField() const;

    std::array<std::uint8_t, kDeviceRecordSize> m_bytes;
};

} // namespace qvx
