// The peripheral-description interpreter: the lines of one peripheral group of "sfr.txt" and
// a snapshot of the target's RAM become a register and bit-field listing for the Peripherals
// window.
//
// Description language, line by line ("//" starts a comment; blank lines are skipped):
//   :NAME,ADDRESS,MASK(SYM)(SYM)          a register, defined when every symbol is given
//   !NAME,REG.POS:WIDTH,REG.POS(SYM)(!SYM) a group of bit fields of defined registers
//   INDEX: text                           after a defined group: the text of one group value
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qvx {

class TRegister {
public:
    explicit TRegister(std::string name) : Name(std::move(name)) {}
    std::uint32_t MaskedValue() const { return Value & Mask; }

    std::uint32_t Value = 0;   // the RAM byte at Address
    std::uint32_t Address = 0;
    std::uint32_t Mask = 0;    // the bits the device implements
    std::string Name;
};

class TBits {
public:
    TBits(const TRegister &reg, unsigned position, unsigned width)
        : Position(position), Width(width), Register(&reg)
    {
    }
    // Bits Position to Position + Width - 1 of the register's masked value, at bit 0.
    std::uint32_t Value() const;

    unsigned Position;
    unsigned Width;
    const TRegister *Register; // owned by the processor
};

class TBitGroup {
public:
    // Bounds of the group's value: each field fits a 32-bit value, and so do all together.
    static constexpr unsigned kMaxBit = 31;
    static constexpr unsigned kMaxTotalWidth = 32;
    // The highest value index a value line may set.
    static constexpr std::int64_t kMaxValueIndex = 65535;

    explicit TBitGroup(std::string name) : m_name(std::move(name)) {}

    const std::string &Name() const { return m_name; }
    void ClearBits() { m_bits.clear(); }
    // Adds a field; false (and nothing added) when its position or width lies outside
    // 0..kMaxBit or the group would grow wider than kMaxTotalWidth bits.
    bool AddBits(const TRegister &reg, unsigned position, unsigned width);
    // Extends the list with empty texts up to index first.
    void SetValueText(std::size_t index, std::string text);

    // The fields joined, the first in the least significant bits.
    std::uint32_t Value() const;
    // "10.4-5,10.0": each field's register address, position and highest bit.
    std::string BitListText() const;
    // The text stored for the current value; empty when there is none.
    std::string ValueText() const;

private:
    std::vector<TBits> m_bits;
    std::vector<std::string> m_valueTexts;
    std::string m_name;
    unsigned m_totalWidth = 0;
};

// One run over one group's description lines.
class TFileProcessor {
public:
    TFileProcessor(std::span<const std::uint8_t> ram, const std::vector<std::string> &symbols)
        : m_ram(ram), m_symbols(symbols)
    {
    }

    // Interprets the lines and gives the listing; an error names a value line whose index is
    // not an integer.
    Result<std::vector<std::string>> Run(const std::vector<std::string> &lines);

    TRegister &FindOrAddRegister(const std::string &name);
    bool HasRegister(const std::string &name) const;
    TBitGroup &FindOrAddGroup(const std::string &name);

private:
    void RegisterLine(std::string_view line);
    void GroupLine(std::string_view line);
    Result<void> ValueLine(std::string_view line, std::size_t lineNumber);
    bool HasSymbol(std::string_view name) const;
    TRegister *FindRegister(const std::string &name) const;
    std::vector<std::string> Listing() const;

    std::span<const std::uint8_t> m_ram;
    const std::vector<std::string> &m_symbols;
    std::vector<std::unique_ptr<TRegister>> m_registers; // in order of first definition
    std::vector<std::unique_ptr<TBitGroup>> m_groups;    // in order of first definition
    TBitGroup *m_valueList = nullptr;                    // the group whose value list is open
};

// Clears output and fills it with the listing: one line per register, two empty lines, one
// line per group. On an error output stays empty and the error says which line failed.
Result<void> DecodePeripherals(std::span<const std::uint8_t> ram,
                               const std::vector<std::string> &symbols,
                               const std::vector<std::string> &descriptionLines,
                               std::vector<std::string> &output);

} // namespace qvx
