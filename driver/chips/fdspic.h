// The chip model of the 24-bit family (dsPIC and PIC24, compiler id 6). Program memory holds
// 24-bit words: the image keeps three data bytes per word while the file spends four, and a
// device address is half the file address. The configuration words lie at device address
// 0xF80000 (file 0x1F00000); data EEPROM is kept in the file from 0xFFE000 with two data bytes
// in each file word. It debugs with one hardware breakpoint that travels with each run.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/chips/debugcapable.h"

namespace qvx {

class Tfdspic final : public TDebugCapable {
public:
    // The programming algorithm an algorithm code selects under a programming mode; none for
    // a code this family does not map or a mode other than 0.
    static std::optional<std::uint8_t> AlgorithmFor(std::uint8_t Code, std::uint8_t Mode);

    bool IsDebugFuseEnabled() override;
    void ForceNoDebugFuse() override;
    bool VerifyAfterDownload() override { return true; }
    void BeginWrite() override { SelectAlgorithm(); }
    void BeginRead(BlockAddress) override { SelectAlgorithm(); }
    void BeginEepromRead(BlockAddress) override { SelectAlgorithm(); }
    void EraseForDownload(bool EraseFirst) override;
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void BeginProgramWrite(BlockAddress Address, bool Erase) override;
    void BeginEepromWrite(BlockAddress Address, bool Erase) override;
    void WriteProgramBlock(const memdata &Block) override;
    void WriteStackBlock(const memdata &Block) override;
    void ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void PowerDown() override;
    void FinishLoad() override;

    void MergeRomPatch() override;
    void SelectAlgorithm() override;
    BlockAddress ToDeviceAddress(BlockAddress FileAddress) override { return FileAddress >> 1; }
    BlockAddress ToFileAddress(BlockAddress DeviceAddress) override;
    void ReadConfig() override;
    void RecordMismatch(const memdata &Expected, const memdata &Actual, std::uint8_t Kind) override;
    void FillBlank() override;
    void FillBlankProgram() override;
    void FillBlankEeprom() override;
    std::uint16_t Checksum() override;
    void EepromToFileRecord(const memdata &Block, memdata &FileBlock) override;
    bool VerifyConfigBlock(const memdata &Expected, memdata &Actual) override;

    void EnterDebugMode() override;
    bool Go(std::int32_t &PC, bool UserStream) override;
    void StopGo() override { Running = false; }
    int BreakpointCapacity() override;
    bool AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount) override;
    bool RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot) override;
    // This family has no software breakpoints: mode 1 is refused with an EICDException and
    // the model stays as it was.
    void SetBreakMode(std::uint8_t Mode) override;

private:
    std::uint32_t programFileBytes() const;
    std::uint32_t configBytes() const;
};

} // namespace qvx
