// What gputils does not say about a part: its device id, the programming algorithm the
// driver selects its model by, the break kinds and the release flags. A few parts the project
// knows have their own row; every other part takes its family's defaults and, without a
// device id, is reached by name only.
#pragma once

#include <cstdint>
#include <string_view>

namespace qvx::devdbgen {

struct KnownPart {
    std::uint16_t deviceId = 0;
    std::uint16_t deviceIdMask = 0;
    std::uint8_t algorithm = 0;
    std::uint8_t breakpointKind = 0;
    std::uint8_t dataBreakKind = 0;
    std::uint8_t released = 0;
    std::uint8_t threeVolt = 0;
};

// Whether the part has a row of its own.
bool isKnownPart(std::string_view name);

// configAddress: the first configuration address of the linker script (0x8007 marks the
// enhanced 14-bit parts).
KnownPart knownPartFacts(std::string_view name, bool pic18, bool twelveBit,
                         std::uint32_t configAddress);

} // namespace qvx::devdbgen
