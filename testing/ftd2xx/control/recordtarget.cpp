/*
 * Derives a simulated target's shape from a device record, so a test needs no table of its own per
 * part. The compiler id picks the branch: 12-bit and 14-bit parts share one that differs in a few
 * constants, PIC18 parts need only a size and a device id, and other ids throw before the
 * simulator is touched.
 */
#include "testing/ftd2xx/control/recordtarget.h"

#include <stdexcept>
#include <string>

#include "common/zk_chipr.h"

namespace qvx::sim {

namespace {

constexpr std::uint8_t kTwelveBit = 0;
constexpr std::uint8_t kFourteenBit = 1;
constexpr std::uint8_t kPic18 = 3;
constexpr std::uint32_t kFourteenBitConfig = 0x2007;
// A factory calibration word: RETLW 0x80 on the 14-bit core, MOVLW 0x80 on the 12-bit one.
constexpr std::uint16_t kCalibration14 = 0x3480;
constexpr std::uint16_t kCalibration12 = 0x0C80;

// Fuse entries count from 1. Masks of matching fuses in word 1 are joined: 0x2000 and 0x1000 give
// 0x3000, and no match gives 0.
std::uint16_t protectionBits(const DeviceRecord &record)
{
    std::uint16_t bits = 0;
    for (int entry = 1; entry <= kFuseEntries; ++entry) {
        const std::string keyword = GetHeaderString(GetFuseKeywordIndex(record, entry));
        // rfind from position 0 tests the prefix only.
        if (record.fuseWord(entry) == 1 && keyword.rfind("CP_", 0) == 0)
            bits |= record.fuseMask(entry);
    }
    return bits;
}

} // namespace

void attachRecordTarget(Ftd2xxSim &sim, int device, const DeviceRecord &record)
{
    const std::uint16_t deviceId = record.deviceId() & record.deviceIdMask();
    switch (record.compilerId()) {
    case kTwelveBit:
    case kFourteenBit: {
        const bool twelve = record.compilerId() == kTwelveBit;
        WordTarget shape;
        shape.bits = twelve ? 12 : 14;
        shape.programWords = record.programWords();
        shape.configWord = twelve ? record.configAddress() : kFourteenBitConfig;
        shape.deviceId = deviceId;
        shape.protectMask = protectionBits(record);
        // Only whether the record's value is nonzero matters; the value itself is not passed on.
        shape.oscCal = record.oscCal() != 0 ? (twelve ? kCalibration12 : kCalibration14) : 0;
        sim.setWordTarget(device, shape);
        return;
    }
    // The record counts 16-bit words and the target bytes: 16384 words become 32768.
    case kPic18: sim.setByteTarget(device, record.programWords() * 2, deviceId); return;
    default:
        throw std::invalid_argument("no simulated target for " + record.name() + " of compiler id " +
                                    std::to_string(record.compilerId()));
    }
}

} // namespace qvx::sim
