// The programmable chip: the memory image of one target (program memory, data EEPROM,
// configuration words, stack data) and the generic algorithms that program, verify and read a
// chip as sequences of the hook operations the family models override. It cuts the image into
// blocks that fit the unit's packets, converts file to device addresses, stages patches for the
// next download, keeps the oscillator calibration word across an erase, and writes a target
// back as a HEX file. Every family model and firmware target derives from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/abi/qvxdbg.h"
#include "common/devicerecord.h"
#include "driver/chips/virtualchip.h"
#include "driver/verify/breakpointlist.h"

namespace qvx {

// BurnFlags bits: which memories take part in every operation.
inline constexpr std::uint8_t kBurnProgram = 0x01;
inline constexpr std::uint8_t kBurnEeprom = 0x02;
inline constexpr std::uint8_t kBurnConfig = 0x04;

// RecordMismatch kinds.
inline constexpr std::uint8_t kMismatchEeprom = 0;
inline constexpr std::uint8_t kMismatchProgram = 1;
inline constexpr std::uint8_t kMismatchConfig = 2;

using BlockList = std::vector<StoredMem>;

class ProgressSteps; // the progress protocol, progresssteps.h

class TFPIC : public TVirtualChip {
public:
    TFPIC() = default;
    ~TFPIC() override = default;

    bool RewriteConfig = false;
    TBreakPointList Breakpoints;
    DeviceRecord Device;
    bool DeviceValid = false;
    DeviceRecord DebugInfo;
    bool DebugInfoValid = false;
    std::uint8_t EraseMode = 0;
    std::uint8_t ProgramMode = 1;
    std::uint8_t BurnFlags = kBurnProgram | kBurnEeprom | kBurnConfig;
    std::uint16_t SavedOscCal = 0;
    BlockList EepromBlocks;  // EEPROM addresses, never converted
    BlockList ProgramBlocks; // file addresses until ToDeviceAddresses
    BlockList ProgramRows;
    BlockList DebugBlocks;
    BlockList StackBlocks;
    memdata ConfigBlock;
    BlockList ConfigRecords;
    bool AddressesConverted = false;
    bool ConfigConverted = false;
    StoredMem RomPatch;
    StoredMem EepromPatch;
    // The file address of the first loaded record that no memory of the chip holds.
    std::optional<BlockAddress> StrayRecord;
    // 24-bit words: the image holds the file's four bytes a word (read back from the target)
    // rather than the three data bytes a load keeps.
    bool WideImage = false;

    // Added hooks, with the base bodies the families build on.
    virtual void Download(TDownloadProgressCallback Progress, bool CanCancel,
                          bool VerifyCanCancel, int WriteLo, int WriteHi, int VerifyLo,
                          int VerifyHi, bool EraseFirst);
    virtual void MergeRomPatch() {}
    virtual void SetDebugInfo(const DeviceRecord &Record);
    virtual void PreserveCalibration() {}
    virtual void RestoreCalibration() {}
    virtual void MaskReservedConfig() {}
    virtual void SelectAlgorithm() {}
    virtual BlockAddress ToDeviceAddress(BlockAddress FileAddress) { return FileAddress; }
    virtual BlockAddress ToFileAddress(BlockAddress DeviceAddress) { return DeviceAddress; }
    virtual void ReadConfig() { ConfigBlock.Data.clear(); }
    virtual void RecordMismatch(const memdata & /*Expected*/, const memdata & /*Actual*/,
                                std::uint8_t /*Kind*/)
    {
    }
    virtual void FillBlank() {}
    virtual void FillBlankProgram() {}
    virtual void FillBlankEeprom() {}
    virtual std::uint16_t Checksum() { return 0; }
    virtual void EepromToFileRecord(const memdata &Block, memdata &FileBlock) { FileBlock = Block; }
    virtual bool VerifyEepromBlock(const memdata &Block, memdata &Actual);
    virtual bool VerifyProgramBlock(const memdata &Block, memdata &Actual);
    // Supplied by the 12/14-bit family; the base compares nothing and finds no difference.
    virtual bool VerifyConfigMasked(const memdata &Expected, memdata &Actual, std::uint16_t Mask);
    // Supplied by the 24-bit family; the base compares nothing and finds no difference.
    virtual bool VerifyConfigBlock(const memdata &Expected, memdata &Actual);
    virtual void FinishConfigWrite() {}

    void ClearEeprom() override { EepromBlocks.clear(); }
    void ClearProgram() override;
    void ClearImage() override;
    void FinishLoad() override { ConfigRecords.clear(); }

    void SetDevice(const DeviceRecord &Record);
    const DeviceRecord &GetDevice() const { return Device; }
    // The device record's name; empty without a device.
    std::string ChipName() const;
    // Loads an Intel HEX file straight into the image. Error is empty on success; a file that
    // does not open leaves the image as it was.
    void LoadHexFile(const std::string &FileName, std::string &Comment, std::string &Error);
    int EepromSize() const;
    int ProgramSize() const;
    int StackSize() const;

    void Verify(TDownloadProgressCallback Progress, bool CanCancel, int Lo, int Hi,
                bool CheckConfig, bool PrepareAccess);
    void VerifyRange(TDownloadProgressCallback Progress, bool CanCancel, bool CheckConfig,
                     bool PrepareAccess);
    void Program(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                 bool EraseFirst);
    void WriteConfig();
    void VerifyConfig();
    void ReadProgram(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer);
    void ReadEeprom(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer);
    // One range at a device address, sent in pieces of the write block size; the byte count,
    // 0 when the memory does not take part.
    int WriteProgram(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                     std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer);
    int WriteEeprom(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                    std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer);
    int StageRomPatch(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data);
    int StageEepromPatch(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data);
    int WriteStack(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data);
    void ReadStack(std::uint32_t Address, std::uint32_t Count, std::uint8_t *Buffer);
    void ReadAll(TDownloadProgressCallback Progress, bool CanCancel, bool ReadEepromToo);
    bool WriteHexFile(const std::string &FileName);
    void ReadOscCal();
    void RestoreOscCal();
    memdata GetConfigBlock() const { return ConfigBlock; }
    // Cuts the program and EEPROM blocks into blocks of at most Size bytes.
    virtual void SplitBlocks(int Size);
    void ToDeviceAddresses();
    // A record no memory holds is kept in mind rather than dropped without a word ...
    void NoteStrayRecord(BlockAddress FileAddress);
    // ... and fails the load once the file is read.
    void RefuseStrayRecord() const;
    // Patch bytes go into the EEPROM blocks that hold their addresses; those no block holds
    // become blocks of their own, cut to the write block size of the last download.
    void MergeEepromPatch();
    static std::uint16_t BlockChecksum(const memdata &Block);
    // The bytes of one write: from the unit's packet size P, 64 when it does not tell (a P
    // below 16 is no usable answer), else P - 4 rounded down to a multiple of 6.
    int WriteBlockSize();

protected:
    std::uint8_t compilerId() const { return DeviceValid ? Device.compilerId() : 0; }
    bool deviceNamed(std::string_view name) const { return DeviceValid && Device.hasName(name); }
    // The unit's packet size P; 0 when it does not tell or tells less than any packet needs.
    static int UsablePacketSize();
    // Compares each block with the target, advancing done and the progress by its bytes;
    // a difference of another length, or a cancel, raises EICDMemoryVerifyFailed.
    void verifyBlocks(ProgressSteps &steps, const BlockList &blocks, bool program,
                      std::size_t &done);

private:
    int writeRange(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                   std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer,
                   bool program);
    void readRange(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer, bool program);
    void handleDifference(const memdata &Expected, const memdata &Actual, std::uint8_t Kind);
    // The write block size the last download split with; what an EEPROM patch is cut to.
    int m_downloadBlockSize = 64;

    void readProgramPieces(ProgressSteps &steps, BlockAddress &fileAddress,
                           std::uint32_t length);
};

// Blocks cut to at most size bytes: a block continues while the addresses run on and it has
// room. oddStartsLower puts a block that would start at an odd address one lower behind a
// 0xFF; threeByteWords advances the address by one more after every third byte of a source
// block.
BlockList CutBlocks(const BlockList &blocks, std::size_t size, bool oddStartsLower,
                    bool threeByteWords);

} // namespace qvx
