// A chip family for the programmable chip's tests: byte addresses throughout, its hooks mapped
// straight onto the simulated unit's flat target (0x42, 0x44 program memory, 0x45, 0x46 data
// EEPROM, 0x43 erase, 0x67, 0x68 the stack, the programming voltage), EEPROM kept in HEX files at 0xF00000 as PIC18
// files keep it, and every byte difference of a verify recorded. It stands in for the real
// families.
#pragma once

#include <vector>

#include "driver/chips/fpic.h"

namespace qvx::test {

inline constexpr BlockAddress kTestEepromFileBase = 0xF00000;

struct ByteMismatch {
    BlockAddress address;
    std::uint8_t expected;
    std::uint8_t actual;
    std::uint8_t kind;
};

class TTestFamily final : public TFPIC {
public:
    // A device record with a name, programWords bytes of program memory and eepromBytes of
    // EEPROM, and a compiler id that asks for no family rules.
    static DeviceRecord device(std::uint32_t programWords, std::uint16_t eepromBytes);

    bool VerifyAfterDownload() override { return true; }
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void EraseForDownload(bool EraseFirst) override;
    void BeginDownload() override { programmingMode(); }
    void BeginRead(BlockAddress) override { programmingMode(); }
    void BeginEepromRead(BlockAddress) override { programmingMode(); }
    void BeginWrite() override { programmingMode(); }
    void WriteProgramBlock(const memdata &Block) override;
    void WriteEepromBlock(const memdata &Block) override;
    void ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void WriteStackBlock(const memdata &Block) override;
    void ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void PowerDown() override;
    void RecordMismatch(const memdata &Expected, const memdata &Actual,
                        std::uint8_t Kind) override;
    void EepromToFileRecord(const memdata &Block, memdata &FileBlock) override;

    std::vector<ByteMismatch> mismatches;

private:
    void programmingMode();
    bool m_programming = false;
};

} // namespace qvx::test
