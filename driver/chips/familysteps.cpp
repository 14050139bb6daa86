/*
 * Builds blank images, computes the image checksum and lists differing bytes for the chip models,
 * which call these free functions with themselves as the argument. The burn flags of the chip
 * decide which memories a blank image or a separate erase touches. Blank program data takes the
 * same AddLoadedRecord path as a loaded file, whereas blank EEPROM goes straight into its block
 * list. Byte differences end up in the one shared results object, tagged with the list they belong
 * to.
 */
#include "driver/chips/familysteps.h"

#include <algorithm>

#include "driver/chips/families.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/texts.h"
#include "driver/verify/verificationresults.h"

namespace qvx {

namespace {

constexpr std::size_t kBlankRecord = 16;
constexpr std::uint32_t kEepromUnitBytes = 16;

bool isTwentyFourBit(const TFPIC &chip)
{
    // Without a valid device the answer is false, so the compiler id of an unset record is not
    // consulted.
    return chip.DeviceValid && chip.Device.compilerId() == kFamily24Bit;
}

void addBlankProgram(TFPIC &chip, std::uint32_t bytes, std::string_view word)
{
    // An empty word would keep the fill loop below from ever reaching 16 bytes.
    if (!(chip.BurnFlags & kBurnProgram) || word.empty())
        return;
    for (std::uint32_t address = 0; address < bytes; address += kBlankRecord) {
        ByteString data;
        while (data.size() < kBlankRecord)
            data += word;
        // The last record is cut to what remains: 40 bytes give records of 16, 16 and 8. The
        // pattern starts afresh in each record, so the word length should divide 16.
        data.resize(std::min<std::size_t>(kBlankRecord, bytes - address));
        chip.AddLoadedRecord(memdata{address, data, kDataBlock}, nullptr);
    }
}

void addBlankEeprom(TFPIC &chip)
{
    if (!(chip.BurnFlags & kBurnEeprom))
        return;
    const std::uint32_t bytes = chip.DeviceValid ? chip.Device.eepromUnits() * kEepromUnitBytes : 0;
    // EEPROM blocks hold EEPROM addresses counted from 0, so no file address is needed: 3 units
    // give 48 bytes in blocks at 0, 16 and 32.
    for (std::uint32_t address = 0; address < bytes; address += kBlankRecord)
        chip.EepromBlocks.push_back(
            {address, ByteString(std::min<std::size_t>(kBlankRecord, bytes - address), '\xFF')});
}

} // namespace

// Must run ahead of the first program block, as an erase after it would wipe data already written.
void EraseProgramSeparately(TFPIC &Chip, bool Erase)
{
    if (Chip.EraseMode == 1 && !Chip.ProgramBlocks.empty() && Erase &&
        (Chip.BurnFlags & kBurnProgram))
        EraseProgram(isTwentyFourBit(Chip));
}

void EraseEepromSeparately(TFPIC &Chip, bool Erase)
{
    if (Chip.EraseMode == 1 && Erase && !Chip.EepromBlocks.empty() &&
        (Chip.BurnFlags & kBurnEeprom))
        EraseEeprom(isTwentyFourBit(Chip));
}

void PowerDownQuietly()
{
    try {
        ProgrammingVoltageOff();
    } catch (const std::exception &) {
    }
}

void FillBlankImage(TFPIC &Chip, BlankImage Which, std::uint32_t ProgramBytes,
                    std::string_view ErasedWord)
{
    // Clearing comes first because both fill steps append to the block lists.
    Chip.ClearImage();
    if (Which != BlankImage::Eeprom)
        addBlankProgram(Chip, ProgramBytes, ErasedWord);
    if (Which != BlankImage::Program)
        addBlankEeprom(Chip);
    switch (Which) {
    case BlankImage::Everything:
        // Only the data goes; the block keeps its address. The two partial images leave the
        // configuration as it was.
        if (Chip.BurnFlags & kBurnConfig)
            Chip.ConfigBlock.Data.clear();
        Chip.Caption = texts::kBlankCaption;
        break;
    case BlankImage::Program:
        Chip.Caption = texts::kBlankProgramCaption;
        break;
    case BlankImage::Eeprom:
        Chip.Caption = texts::kBlankEepromCaption;
        break;
    }
}

std::uint16_t ImageChecksum(const TFPIC &Chip)
{
    // Each block contributes a sum already cut to 16 bits, and the total is cut again: 0xFFF0 +
    // 0x0020 gives 0x0010.
    std::uint32_t sum = TFPIC::BlockChecksum(Chip.ConfigBlock);
    for (const StoredMem &block : Chip.ProgramBlocks)
        sum += TFPIC::BlockChecksum(block.ToMemData());
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

void AddByteMismatches(TVerificationResults &Results, const memdata &Expected,
                       const memdata &Actual, std::uint8_t List)
{
    // Bytes beyond the shorter block are not compared. A difference at index 3 of a block at 0x100
    // is listed at 0x103.
    const std::size_t size = std::min(Expected.Data.size(), Actual.Data.size());
    for (std::size_t i = 0; i < size; ++i)
        if (Expected.Data[i] != Actual.Data[i])
            Results.AddProblem(Expected.Address + static_cast<std::uint32_t>(i),
                               byteAt(Expected.Data, i), byteAt(Actual.Data, i), List);
}

void AddEveryByte(TVerificationResults &Results, const memdata &Expected, const memdata &Actual,
                  std::uint8_t List)
{
    for (std::size_t i = 0; i < Expected.Data.size(); ++i)
        Results.AddProblem(Expected.Address + static_cast<std::uint32_t>(i),
                           byteAt(Expected.Data, i),
                           i < Actual.Data.size() ? byteAt(Actual.Data, i) : 0, List);
}

void RecordByteMismatch(TFPIC &Chip, const memdata &Expected, const memdata &Actual,
                        std::uint8_t Kind)
{
    TVerificationResults &results = VerificationResults();
    // The device is set even for a kind that adds no bytes.
    results.SetDevice(Chip.Device);
    switch (Kind) {
    case kMismatchProgram:
        AddByteMismatches(results, Expected, Actual, kProgramByteProblem);
        break;
    case kMismatchEeprom:
        AddByteMismatches(results, Expected, Actual, kEepromByteProblem);
        break;
    case kMismatchConfig:
        AddEveryByte(results, Expected, Actual, kConfigByteProblem);
        break;
    default:
        break;
    }
}

} // namespace qvx
