/*
 * Packs one entry into its 19 bytes, low byte first on any host: seven 16-bit fields from offset
 * 0, the class at 14, the flags from 15. The name text is left out.
 */
#include "testing/coff/watchsymbol.h"

namespace qvx::test {

WatchSymbolBytes WatchSymbol::bytes() const
{
    WatchSymbolBytes out{};
    auto put16 = [&](std::size_t at, std::uint16_t value) {
        out[at] = static_cast<std::uint8_t>(value);
        out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put16(0, nameId);
    put16(2, scope);
    put16(4, parent);
    put16(6, type);
    put16(8, dimension);
    put16(10, location);
    put16(12, size);
    out[14] = cls;
    for (int i = 0; i < 4; ++i)
        out[15 + i] = static_cast<std::uint8_t>(flags >> (8 * i));
    return out;
}

} // namespace qvx::test
