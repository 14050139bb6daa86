// Target memory as the evaluator sees it: bytes through the installed memory source, typed
// values read and written at an address (widths, sign extension, bit fields), and the value
// record that the evaluator passes between its levels.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "watch/core/memorysource.h"
#include "watch/core/typesettings.h"
#include "watch/core/symboltable.h"
#include "watch/expr/typeinfo.h"

namespace qvx::watch {

// A byte that cannot be reached; the evaluator prints "ERROR : " and the message.
class RangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ValueKind : std::uint8_t {
    Value = 1,  // the value itself
    Object = 2, // an object in target memory at the address
    Array = 4,  // an array not fully indexed; subscripts applied in the address's top 3 bits
};

inline constexpr std::uint32_t kSubscriptShift = 29;
inline constexpr std::uint32_t kAddressMask = (1u << kSubscriptShift) - 1;

struct ValueRecord {
    ValueKind kind = ValueKind::Value;
    TypeId type = 0;
    std::uint32_t value = 0; // the value, or the object's address
    std::uint8_t bitOffset = 0;
    SymbolId symbol = 0;

    bool isObject() const { return kind == ValueKind::Object; }
};

class TargetMemory {
public:
    TargetMemory(const MemorySource &source, const TypeSettings &settings)
        : m_source(source), m_settings(settings)
    {
    }

    // The target byte at address; raises RangeError when it cannot be reached. The pointer is
    // used at once and not kept.
    std::uint8_t *byteAt(std::uint32_t address) const;
    std::uint8_t read(std::uint32_t address) const { return *byteAt(address); }
    void write(std::uint32_t address, std::uint8_t byte) const { *byteAt(address) = byte; }
    // Copies count target bytes.
    void MoveRam(std::uint32_t source, std::uint32_t destination, std::uint32_t count) const;

    // The 32-bit value of a record: a value as it is; an object read little-endian (at most 4
    // bytes) with bit fields extracted and signed 8- and 16-bit types sign-extended.
    std::uint32_t ReadValue(const ValueRecord &record) const;
    // Stores value into the object (a bit field read-modify-write); returns what was written.
    std::uint32_t WriteValue(const ValueRecord &record, std::uint32_t value) const;

    const TypeSettings &settings() const { return m_settings; }

private:
    const MemorySource &m_source;
    const TypeSettings &m_settings;
};

// The bytes a read or write of the type moves: its width, 1 for a width of 0, at most 4.
unsigned accessBytes(TypeId type, const TypeSettings &settings);

// Turns record into a value of type (when that is higher than its own or it had none), masked
// to the type's byte width and sign-extended for the signed types.
void MakeValue(ValueRecord &record, std::uint32_t value, TypeId type, const TypeSettings &settings);

} // namespace qvx::watch
