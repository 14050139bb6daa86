#include "tools/devdbgen/knownparts.h"

#include <algorithm>
#include <iterator>

namespace qvx::devdbgen {

namespace {

struct Row {
    std::string_view name;
    std::uint16_t deviceId;
    std::uint16_t mask;
};

// Device ids from the parts' programming specifications; the low bits the mask leaves out
// are the silicon revision.
constexpr Row kDeviceIds[] = {
    {"PIC12F629", 0x0F80, 0x3FE0},  {"PIC12F675", 0x0FC0, 0x3FE0},
    {"PIC16F630", 0x10C0, 0x3FE0},  {"PIC16F676", 0x10E0, 0x3FE0},
    {"PIC16F627A", 0x1040, 0x3FE0}, {"PIC16F628A", 0x1060, 0x3FE0},
    {"PIC16F648A", 0x1100, 0x3FE0}, {"PIC16F873A", 0x0E40, 0x3FF0},
    {"PIC16F874A", 0x0E60, 0x3FF0}, {"PIC16F876A", 0x0E00, 0x3FF0},
    {"PIC16F877A", 0x0E20, 0x3FF0}, {"PIC18F452", 0x0420, 0xFFE0},
    {"PIC18F4520", 0x1080, 0xFFE0},
};

// Algorithm codes of the driver's models: the PIC12Fxxx "program only" algorithm of the
// flash 12F/16F parts, the 12-bit algorithm, the PIC16 algorithms, the PIC18F2_44_5x0 ones
// and the J-series one.
constexpr std::uint8_t kAlgorithmSmallFlash = 7;
constexpr std::uint8_t kAlgorithm12Bit = 2;
constexpr std::uint8_t kAlgorithm14Bit = 1;
constexpr std::uint8_t kAlgorithmPic18 = 17;
constexpr std::uint8_t kAlgorithmPic18J = 36;
constexpr std::string_view kSmallFlash[] = {"PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676"};

bool jSeries(std::string_view name)
{
    return name.size() > 6 && name.substr(0, 5) == "PIC18" &&
           name.find('J', 5) != std::string_view::npos;
}

} // namespace

bool isKnownPart(std::string_view name)
{
    return std::any_of(std::begin(kDeviceIds), std::end(kDeviceIds),
                       [&](const Row &known) { return known.name == name; });
}

KnownPart knownPartFacts(std::string_view name, bool pic18, bool twelveBit,
                         std::uint32_t configAddress)
{
    KnownPart facts;
    if (pic18) {
        facts.algorithm = jSeries(name) ? kAlgorithmPic18J : kAlgorithmPic18;
        facts.breakpointKind = jSeries(name) ? 4 : 5;
    } else {
        facts.breakpointKind = 1;
        // The 14-bit model writes the configuration word at 0x2007; an enhanced part keeps it
        // at 0x8007, so it gets no algorithm and the driver refuses it rather than write there.
        if (twelveBit)
            facts.algorithm = kAlgorithm12Bit;
        else if (configAddress == 0x2007)
            facts.algorithm = kAlgorithm14Bit;
    }
    facts.threeVolt = name.find("LF") != std::string_view::npos || jSeries(name) ? 1 : 0;
    const auto row = std::find_if(std::begin(kDeviceIds), std::end(kDeviceIds),
                                  [&](const Row &known) { return known.name == name; });
    if (row != std::end(kDeviceIds)) {
        facts.deviceId = row->deviceId;
        facts.deviceIdMask = row->mask;
        facts.released = 1;
    }
    if (std::find(std::begin(kSmallFlash), std::end(kSmallFlash), name) != std::end(kSmallFlash))
        facts.algorithm = kAlgorithmSmallFlash;
    return facts;
}

} // namespace qvx::devdbgen
