// Slice 14, the write audit: a test hands the unit the image it expects on the target (program
// memory with configuration and ids in HEX-file byte addressing, data EEPROM by offset), and
// the unit checks every target write against it with what was in force when it came: each byte
// that differs from the image at its address, each byte written where the image has none
// (unless it writes the erased value), and each write made while no programming voltage or
// algorithm was selected, or with another algorithm or voltage than the test named.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::sim {

struct WriteAuditImage {
    std::map<std::uint32_t, std::uint8_t> program; // HEX-file byte addresses
    std::map<std::uint32_t, std::uint8_t> eeprom;  // offsets in the data EEPROM
    // The bytes of an erased program cell in file addressing, repeated from address 0 (a
    // 14-bit part: FF 3F); writing them, or 0xFF, where the image has nothing is harmless.
    std::string programBlank = "\xFF";
    std::uint8_t algorithm = 0; // the algorithm code the writes must use; 0: any selected one
    std::uint8_t voltage = 0;   // the voltage level they must use; 0: any
};

// How a program write's address and data map onto file addressing.
enum class ProgramForm {
    Bytes,     // byte addresses, a byte each (flat and PIC18 targets)
    Words,     // word addresses, two bytes a word (12/14-bit targets)
    WideCells, // 24-bit cells at even addresses, three bytes each, four in the file
};

// What was selected when a write came.
struct WriteConditions {
    bool throughExecutive = false; // the debug executive writes: no programming mode needed
    bool voltageOn = false;
    std::optional<std::uint8_t> algorithm;
    std::optional<std::uint8_t> voltage;
};

class SimWriteAudit {
public:
    void arm(WriteAuditImage image);
    void disarm() { m_image.reset(); }
    bool armed() const { return m_image.has_value(); }

    void programWrite(std::uint32_t address, std::string_view data, ProgramForm form,
                      const WriteConditions &conditions);
    void eepromWrite(std::uint32_t address, std::string_view data,
                     const WriteConditions &conditions);

    // Bytes written wrongly: differing, misplaced and unexpected together.
    int wrongBytes() const { return m_differing + m_misplaced + m_unexpected; }
    int differingBytes() const { return m_differing; }
    int misplacedBytes() const { return m_misplaced; }
    int unexpectedBytes() const { return m_unexpected; }
    int writes() const { return m_writes; }
    // One line per finding (the first 64), for a failing test to show.
    const std::vector<std::string> &findings() const { return m_findings; }

private:
    void check(const char *memory, const std::map<std::uint32_t, std::uint8_t> &image,
               std::uint32_t key, std::uint8_t value, bool blankAllowed);
    bool conditionsWrong(const WriteConditions &conditions, const char *memory,
                         std::uint32_t address, std::size_t count);
    void finding(std::string text);

    std::optional<WriteAuditImage> m_image;
    int m_differing = 0;
    int m_misplaced = 0;
    int m_unexpected = 0;
    int m_writes = 0;
    std::vector<std::string> m_findings;
};

} // namespace qvx::sim
