// Slice 6 of the simulated unit: a 12-bit or 14-bit target. Its cells hold 12 or 14 bits and
// are erased to 0x0FFF or 0x3FFF; commands address them by device word, two bytes a word on
// the wire, low byte first. The configuration word decides code protection: protected program
// memory reads 0 and only a bulk erase clears the protection. A "program only" algorithm
// clears bits into the word already there, a "program erase" algorithm overwrites it, so a
// missing erase shows. A bulk erase takes the factory oscillator calibration word (a RETLW
// 0x34xx in the last program word) and its backup location with it, but keeps the band-gap
// bits 12-13 of the configuration word on the parts that have them.
//
// What the chips' description leaves open is marked "Own choice".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qvx::sim {

struct WordTargetShape {
    int bits = 14;                      // 12 or 14
    std::uint32_t programWords = 1024;
    std::uint32_t configWord = 0x2007;  // 12-bit parts: the record's configuration address
    std::uint16_t deviceId = 0;         // at 0x2006; 0: the part has none
    std::uint16_t protectMask = 0x2000; // any of these configuration bits clear: protected
    bool bandGap = false;               // configuration bits 12-13 survive a bulk erase
    std::uint16_t oscCal = 0;           // the factory calibration word; 0: none
    std::uint32_t oscCalBackup = 0;     // its backup location (0x104, 0x204, 0x404); 0: none
};

// Whether an algorithm (the code the host sent with 0x41) erases each word it programs.
bool ProgramEraseAlgorithm(std::uint8_t code);

class SimWordTarget {
public:
    // A fresh part: erased, with its device id and factory calibration words.
    void configure(const WordTargetShape &shape);
    bool active() const { return m_active; }
    const WordTargetShape &shape() const { return m_shape; }

    // What the part answers a read with: protected program memory reads 0.
    std::string read(std::uint32_t word, std::size_t bytes) const;
    // The cells as they are, for tests and the debug executive's checks.
    std::string raw(std::uint32_t word, std::size_t bytes) const;
    void setRaw(std::uint32_t word, std::string_view bytes);
    // Programming: overwrite or clear bits into the existing words.
    void program(std::uint32_t word, std::string_view bytes, bool overwrite);
    // Erase kinds of 0x43: 0 program memory, 1 data EEPROM (nothing here), 2 bulk.
    void erase(std::uint8_t kind);
    bool codeProtected() const;
    std::uint16_t word(std::uint32_t address) const;

private:
    std::uint16_t erased() const { return m_shape.bits == 12 ? 0x0FFF : 0x3FFF; }
    void store(std::uint32_t address, std::uint16_t value);

    bool m_active = false;
    WordTargetShape m_shape;
    std::map<std::uint32_t, std::uint16_t> m_words; // words never written read erased
};

} // namespace qvx::sim
