#include "driver/chips/memoryspace.h"

#include <algorithm>
#include <vector>

#include "driver/chips/families.h"

namespace qvx {

namespace {

struct AddressRange {
    std::uint64_t first;
    std::uint64_t end; // one past the last address
};

constexpr std::uint64_t kEepromUnitBytes = 16;

// 14-bit family: ID locations, device id and configuration words from 0x2000.
constexpr AddressRange k14BitConfigSpace{0x2000, 0x2010};
// PIC18: ID locations, configuration bytes and the device id.
constexpr AddressRange kPic18Ids{0x200000, 0x200008};
constexpr AddressRange kPic18Config{0x300000, 0x300010};
constexpr AddressRange kPic18DeviceId{0x3FFFFE, 0x400000};
// 24-bit family: configuration words, the debug registers the debugger sets and the device
// id; its data EEPROM ends at 0xFFFF.
constexpr AddressRange k24BitConfig{0xF80000, 0xF80010};
constexpr AddressRange k24BitDebugRegisters{0xFD0000, 0xFD0010};
constexpr AddressRange k24BitDeviceId{0xFF0000, 0xFF0004};
constexpr std::uint64_t k24BitEepromEnd = 0x10000;

// RAM as far as the debugger's RAM window reaches for each family.
constexpr std::uint64_t kBankedRamBytes = 512;
constexpr std::uint64_t kPic18RamBytes = 4096;
constexpr std::uint64_t k24BitSfrBytes = 2048;

std::vector<AddressRange> programRanges(const DeviceRecord &device)
{
    const std::uint64_t words = device.programWords();
    switch (device.compilerId()) {
    case kFamily12Bit:
        return {{0, words},
                {device.configAddress(), device.configAddress() + 1u},
                {device.idLocationAddress(), device.idLocationAddress() + 4u}};
    case kFamily14Bit:
    case kFamily14BitToo:
        return {{0, words}, k14BitConfigSpace};
    case kPic18:
        return {{0, words * 2}, kPic18Ids, kPic18Config, kPic18DeviceId};
    case kFamily24Bit:
        return {{0, words * 2}, k24BitConfig, k24BitDebugRegisters, k24BitDeviceId};
    default:
        return {};
    }
}

AddressRange eepromRange(const DeviceRecord &device)
{
    const std::uint64_t bytes = device.eepromUnits() * kEepromUnitBytes;
    if (device.compilerId() == kFamily24Bit)
        return {k24BitEepromEnd - std::min(bytes, k24BitEepromEnd), k24BitEepromEnd};
    return {0, bytes};
}

AddressRange ramRange(const DeviceRecord &device)
{
    switch (device.compilerId()) {
    case kPic18: return {0, kPic18RamBytes};
    case kFamily24Bit: return {0, device.ramTop24() + k24BitSfrBytes};
    default: return {0, kBankedRamBytes};
    }
}

bool holds(const AddressRange &range, std::uint64_t address, std::uint64_t span)
{
    // Subtract, never add: a huge span cannot wrap round and pass.
    return address >= range.first && address < range.end && span <= range.end - address;
}

} // namespace

std::uint64_t ProgramAddressSpan(const DeviceRecord &Device, std::uint64_t Bytes)
{
    switch (Device.compilerId()) {
    case kPic18: return Bytes;
    case kFamily24Bit: return (Bytes + 2) / 3 * 2;
    default: return (Bytes + 1) / 2;
    }
}

bool ChipHoldsRange(const DeviceRecord &Device, ChipMemory Memory, std::uint64_t Address,
                    std::uint64_t Span)
{
    switch (Memory) {
    case ChipMemory::Program: {
        const auto ranges = programRanges(Device);
        return std::any_of(ranges.begin(), ranges.end(), [&](const AddressRange &range) {
            return holds(range, Address, Span);
        });
    }
    case ChipMemory::Eeprom: return holds(eepromRange(Device), Address, Span);
    case ChipMemory::Ram: return holds(ramRange(Device), Address, Span);
    }
    return false;
}

} // namespace qvx
