// The chip model of the PIC18 family (compiler id 3). Its image is byte-addressed: file and
// device addresses are equal, the configuration bytes lie at 0x300000 (for J-series parts in
// the last 8 bytes of program memory) and data EEPROM is kept in the file from 0xF00000. It
// handles the processor-mode and configuration-protection quirks of the family and debugs
// with the debug executive's three hardware break slots, set by writing the executive's
// break registers in target RAM, or with software breakpoints patched into 64-byte rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/chips/debugcapable.h"

namespace qvx {

// Writes target RAM for the break registers: true on success, else false with the cause in
// Error. The model's result follows it.
using TRamWriteRoutine = std::function<bool(const memdata &Block, std::string &Error)>;

class TFPIC18 final : public TDebugCapable {
public:
    TFPIC18();

    // The programming algorithm an algorithm code selects under a programming mode; none for
    // a code or mode this family does not map.
    static std::optional<std::uint8_t> AlgorithmFor(std::uint8_t Code, std::uint8_t Mode);
    // The break registers' contents: a program break's address and a RAM break's access word,
    // for slots 1-3 (0 and above 3 count as 1).
    static std::uint32_t ProgramBreakValue(std::uint32_t Address, std::uint8_t Slot);
    static std::uint16_t RamBreakAccessWord(std::uint16_t Address, std::uint8_t Access,
                                            std::uint8_t Slot);

    // Replaces the routine that writes the break registers (by default the model's WriteRam).
    void SetRamWriteRoutine(TRamWriteRoutine Routine) { m_writeRam = std::move(Routine); }

    bool IsDebugFuseEnabled() override;
    void ForceNoDebugFuse() override;
    bool VerifyAfterDownload() override { return true; }
    void BeginConfigWrite() override;
    void AfterConfigWrite() override;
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
    void ReadConfig() override;
    void RecordMismatch(const memdata &Expected, const memdata &Actual, std::uint8_t Kind) override;
    void FillBlank() override;
    void FillBlankProgram() override;
    void FillBlankEeprom() override;
    std::uint16_t Checksum() override;
    void EepromToFileRecord(const memdata &Block, memdata &FileBlock) override;

    void EnterDebugMode() override;
    bool Go(std::int32_t &PC, bool UserStream) override;
    void StopGo() override { Running = false; }
    int BreakpointCapacity() override;
    bool AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount) override;
    bool RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot) override;
    bool AddRamBreakpoint(std::uint16_t Address, std::uint8_t Access, std::uint8_t Value,
                          std::uint8_t Slot, std::uint8_t PassCount) override;
    bool RemoveRamBreakpoint(std::uint16_t Address, std::uint8_t Slot) override;
    void SetBreakMode(std::uint8_t Mode) override;

private:
    bool jSeries() const;
    std::uint32_t programBytes() const;
    // Algorithm codes 14 and 15 take configuration byte 1 in two writes.
    bool configQuirk() const;
    // The processor-mode warning of a file for a microprocessor mode; a file for plain
    // microprocessor mode loses its program image.
    void CheckProcessorMode();
    // The host's answer 1 to the warning stops the operation.
    void WarnUser(std::string_view Text, std::string_view Caption);
    bool writeRegister(std::uint16_t Address, std::uint32_t Value, std::size_t Bytes);
    // Writes the row and reads it back up to ten times; the attempt that stuck, or 0.
    int writeRowChecked(const memdata &Row);

    TRamWriteRoutine m_writeRam;
    // Configuration bytes 1 and 11 as the file has them, while the part gets others first.
    std::uint8_t m_savedConfig1 = 0;
    std::uint8_t m_savedConfig11 = 0;
};

} // namespace qvx
