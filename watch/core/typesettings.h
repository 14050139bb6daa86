// The type settings a loaded debug file gives the lexer, and the library-wide compare function
// for identifiers that the settings' case flag chooses.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace qvx::watch {

// Keyword tokens that the width settings stand for.
inline constexpr std::uint8_t kTokenInt = 9;
inline constexpr std::uint8_t kTokenLong = 10;
inline constexpr std::uint8_t kTokenShort = 11;

// Five bytes, in the order the COD header carries them.
struct TypeSettings {
    std::uint8_t caseFlag = 1;     // 1: identifiers and keywords are case-sensitive
    std::uint8_t pointerBits = 16; // pointer width in bits
    std::uint8_t shortToken = kTokenShort;
    std::uint8_t intToken = kTokenInt;
    std::uint8_t longToken = kTokenLong;

    bool caseSensitive() const { return caseFlag == 1; }
    // The pointer size in bytes.
    unsigned pointerBytes() const { return (pointerBits + 7u) / 8u; }
    bool operator==(const TypeSettings &) const = default;
};

inline constexpr const char *kNoCompareFunction =
    "You cannot use StrCmp without calling SetCompareFunction first!";

// One text comparison for every identifier: case-sensitive or ASCII-only without regard to
// case. Until a load chooses one, every comparison fails.
class CompareFunction {
public:
    enum class Mode { None, CaseSensitive, CaseInsensitive };

    void SetCompareFunction(bool caseSensitive)
    {
        m_mode = caseSensitive ? Mode::CaseSensitive : Mode::CaseInsensitive;
    }
    Mode mode() const { return m_mode; }

    // <0, 0 or >0; throws std::logic_error while no compare function was chosen.
    int compare(std::string_view a, std::string_view b) const;
    bool equal(std::string_view a, std::string_view b) const { return compare(a, b) == 0; }

private:
    Mode m_mode = Mode::None;
};

} // namespace qvx::watch
