// The chip model of the 12-bit and 14-bit families (compiler ids 0, 1 and 7). Its image is
// word-oriented: in the file every program word takes two bytes, low byte first, the 14-bit
// configuration word sits at file address 0x400E (device word 0x2007), the 12-bit one at
// twice the record's configuration address, and data EEPROM from 0x4200 as one data byte and
// one 0 byte per EEPROM byte. It programs through the unit's target commands, keeps the
// band-gap calibration bits of the parts that have them, calibrates the internal oscillator,
// and debugs with one hardware breakpoint or any number of software breakpoints.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/chips/debugcapable.h"

namespace qvx {

class TFPIC16 final : public TDebugCapable {
public:
    // The programming algorithm (an index of kProgrammingAlgorithms) an algorithm code selects
    // under a programming mode; none for a code this family does not map.
    static std::optional<std::uint8_t> AlgorithmFor(std::uint8_t Code, std::uint8_t Mode);
    // Program words a software breakpoint's row spans for an algorithm code.
    static std::uint32_t BreakRowWords(std::uint8_t Code);

    bool IsDebugFuseEnabled() override;
    void ForceNoDebugFuse() override;
    bool VerifyAfterDownload() override { return true; }
    void BeginConfigWrite() override;
    void BeginDownload() override { SelectAlgorithm(); }
    void BeginWrite() override { SelectAlgorithm(); }
    void BeginRead(BlockAddress) override { SelectAlgorithm(); }
    void BeginEepromRead(BlockAddress) override { SelectAlgorithm(); }
    void EraseForDownload(bool EraseFirst) override;
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void BeginProgramWrite(BlockAddress Address, bool Erase) override;
    void BeginEepromWrite(BlockAddress Address, bool Erase) override;
    void WriteProgramBlock(const memdata &Block) override;
    void PowerDown() override;
    void FinishLoad() override;
    void AdjustConfigAddress(memdata &Record) override;

    void MergeRomPatch() override;
    void PreserveCalibration() override;
    void RestoreCalibration() override;
    void MaskReservedConfig() override;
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
    bool VerifyConfigMasked(const memdata &Expected, memdata &Actual, std::uint16_t Mask) override;

    void EnterDebugMode() override;
    bool Go(std::int32_t &PC, bool UserStream) override;
    void StopGo() override { Running = false; }
    int BreakpointCapacity() override;
    bool AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount) override;
    bool RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot) override;
    void SetBreakMode(std::uint8_t Mode) override;
    void Calibrate(std::uint16_t &Cal, double &Freq) override;

private:
    bool isFourteenBit() const;
    // The configuration word's device address: the record's for 12-bit parts, else 0x2007.
    std::uint32_t configWordAddress() const;
    bool hasBandGapBits() const;
    std::uint16_t readConfigWord();
    std::uint32_t blankProgramBytes();
    ByteString erasedWord() const;
    // Writes the break instruction over the breakpoint's word and keeps the word.
    void arm(TBreakPoint &Breakpoint);
    void disarm(const TBreakPoint &Breakpoint);
};

} // namespace qvx
