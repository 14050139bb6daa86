/*
 * Drives 12-bit and 14-bit PIC parts from file load through programming, verification and
 * debugging. AddLoadedRecord sorts records by file address into program, configuration and EEPROM
 * lists; FinishLoad then lays the configuration records over the word read from the target, so it
 * has to come after the last record. The programming steps work on that image under BurnFlags,
 * EraseMode and ProgramMode, with SelectAlgorithm setting up ROM access before reads, writes and
 * downloads. For debugging, BreakMode decides whether a breakpoint is an instruction patched into
 * ROM or an address that Go hands to the run.
 */
#include "driver/chips/fpic16.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "driver/chips/families.h"
#include "driver/chips/familysteps.h"
#include "driver/chips/fuses/fuses.h"
#include "driver/chips/imagemerge.h"
#include "driver/chips/runtarget.h"
#include "driver/chips/softwarebreak.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "driver/verify/verificationresults.h"

namespace qvx {

namespace {


// File layout.
constexpr BlockAddress kConfigFileAddress = 0x400E;
// Twice word address 0x0FFF. AddLoadedRecord recognises the 12-bit configuration word at exactly
// this file address and refiles it under the address from the device record.
constexpr BlockAddress kConfig12BitFileAddress = 0x1FFE;
constexpr BlockAddress kProgram12BitEnd = 0x1000;
constexpr BlockAddress kLastWordFileAddress = 0x41FF;
constexpr BlockAddress kEepromFileAddress = 0x4200;
constexpr std::uint32_t kConfigWord = 0x2007;
constexpr std::uint32_t kEepromUnitBytes = 16;
// An erased program word reads as all ones in the bits the family has, so the blank value differs:
// bytes FF 3F for 14-bit parts, FF 0F for 12-bit ones.
constexpr std::uint16_t kErased14Bit = 0x3FFF;
constexpr std::uint16_t kErased12Bit = 0x0FFF;

constexpr const char *kMcp250xx = "MCP250XX";
constexpr BlockAddress kMcp250xxShift = 32;

// Erase before a download: the 12-bit code-protection bit (clear: protected) and the 14-bit
// code-protection bits of the configuration word's high byte (all clear: protected).
constexpr std::uint8_t kProtect12Bit = 0x08;
constexpr std::uint8_t kProtect14BitHigh = 0x30;

// The parts whose configuration word carries band-gap calibration bits 12-13.
constexpr std::array<std::string_view, 4> kBandGapParts{"PIC12F629", "PIC12F675", "PIC16F630",
                                                        "PIC16F676"};
constexpr std::uint16_t kBandGapBits = 0x3000;
constexpr std::uint16_t kBelowBandGap = 0x0FFF;

// Software breakpoints.
constexpr std::string_view kBreakInstruction{"\x61\x00", 2};
constexpr std::uint8_t kFourWordRowCodes[] = {2, 11, 12};

// Oscillator calibration.
constexpr double kTargetMhz = 4.0;
constexpr int kHighestOscCal = 252;
constexpr std::uint16_t kReturnLiteral = 0x3400;
constexpr std::uint8_t kOscCalStepMask = 0xFC;

// Algorithm code to the algorithms of programming modes 0 and not 0.
struct AlgorithmRow {
    std::uint8_t code;
    std::uint8_t modeZero;
    std::uint8_t otherModes;
};
// Each row is code, algorithm in mode 0, algorithm in other modes. Code 2 gives 2 in mode 0 and 3
// otherwise; a row with equal columns, such as code 6 with 4 and 4, ignores the mode.
constexpr AlgorithmRow kAlgorithms[] = {
    {1, 0, 1},    {2, 2, 3},    {8, 5, 6},    {9, 12, 13},  {11, 18, 19}, {6, 4, 4},
    {7, 10, 10},  {10, 17, 17}, {12, 20, 20}, {13, 21, 21}, {16, 11, 11}, {18, 32, 32},
    {19, 33, 33}, {21, 37, 37}, {24, 40, 40}, {25, 41, 41}, {26, 42, 42}, {27, 43, 43},
    {28, 44, 44}, {29, 45, 45}, {32, 46, 46}, {34, 48, 48}, {35, 49, 49}, {37, 51, 51},
    {38, 52, 52},
};

// Joins two bytes low byte first: bytes FF 3F give 0x3FFF. wordBytes is the inverse, and both must
// keep the same order because masked words go straight back into the image.
std::uint16_t wordAt(const ByteString &bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8);
}

ByteString wordBytes(std::uint16_t word)
{
    return ByteString{static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

} // namespace

// Looks the code up in the table and picks the column by mode. An unlisted code gives no value,
// which SelectAlgorithm takes as a reason to leave the target's algorithm alone.
std::optional<std::uint8_t> TFPIC16::AlgorithmFor(std::uint8_t Code, std::uint8_t Mode)
{
    const auto row = std::find_if(std::begin(kAlgorithms), std::end(kAlgorithms),
                                  [&](const AlgorithmRow &entry) { return entry.code == Code; });
    if (row == std::end(kAlgorithms))
        return std::nullopt;
    return Mode == 0 ? row->modeZero : row->otherModes;
}

std::uint32_t TFPIC16::BreakRowWords(std::uint8_t Code)
{
    return std::find(std::begin(kFourWordRowCodes), std::end(kFourWordRowCodes), Code) !=
                   std::end(kFourWordRowCodes)
               ? 4
               : 1;
}

// Two compiler ids share the 14-bit layout. Testing only one of them would make AddLoadedRecord
// drop the other's records and EraseForDownload skip its erase.
bool TFPIC16::isFourteenBit() const
{
    return compilerId() == kFamily14Bit || compilerId() == kFamily14BitToo;
}

std::uint32_t TFPIC16::configWordAddress() const
{
    return compilerId() == kFamily12Bit ? Device.configAddress() : kConfigWord;
}

// Needs a full configuration word as well as a listed part, because both calibration methods read
// bytes 0 and 1 of the image once this returns true.
bool TFPIC16::hasBandGapBits() const
{
    return ConfigBlock.Data.size() >= 2 &&
           std::any_of(kBandGapParts.begin(), kBandGapParts.end(),
                       [&](std::string_view name) { return deviceNamed(name); });
}

// ---- Configuration fuses -------------------------------------------------------------------

bool TFPIC16::IsDebugFuseEnabled()
{
    if (ConfigBlock.Data.size() < 2)
        return false;
    const auto noDebug = GetNoDebugValue(Device);
    // The no-debug value is compared through its high byte alone. The debugger counts as enabled
    // when those bits are clear in the image; a device without such a value reports false.
    return noDebug && (byteAt(ConfigBlock.Data, 1) & (*noDebug >> 8)) == 0;
}

void TFPIC16::ForceNoDebugFuse()
{
    // Touches the image only when the configuration is going to be burned, and needs the high byte
    // to exist because the bits are set there.
    if (ConfigBlock.Data.size() <= 1 || !(BurnFlags & kBurnConfig))
        return;
    if (const auto noDebug = GetNoDebugValue(Device))
        ConfigBlock.Data[1] = static_cast<char>(byteAt(ConfigBlock.Data, 1) | (*noDebug >> 8));
}

void TFPIC16::MaskReservedConfig()
{
    if (ConfigBlock.Data.size() <= 1)
        return;
    // The result is rebuilt from the first word, so the image's configuration is exactly two bytes
    // long afterwards. Without a mask for the device it stays as it was.
    if (const auto mask = GetReservedMask(Device))
        ConfigBlock.Data = wordBytes(wordAt(ConfigBlock.Data, 0) & *mask);
}

void TFPIC16::BeginConfigWrite()
{
    // Code 2 maps to algorithm 3 in modes other than 0, but its configuration word is written with
    // algorithm 2 whatever the mode. This overrides what SelectAlgorithm set.
    if ((BurnFlags & kBurnConfig) && DeviceValid && Device.algorithmCode() == 2)
        SetTargetRomAccess(0, 2);
}

// ---- Programming ----------------------------------------------------------------------------

void TFPIC16::SelectAlgorithm()
{
    if (!driverContext().state.TavroBootSeen)
        SelectProgrammingVoltage(IcdRevision(), true);
    if (!DeviceValid)
        return;
    // A code the table does not map sends no command, so the algorithm already set on the target
    // stays in force.
    if (const auto algorithm = AlgorithmFor(Device.algorithmCode(), ProgramMode))
        SetTargetRomAccess(0, *algorithm);
}

void TFPIC16::EraseForDownload(bool EraseFirst)
{
    if (compilerId() != kFamily12Bit && !isFourteenBit())
        return;
    // The decision rests on the configuration word now in the chip, not on the one in the image,
    // since it is the chip's protection that calls for an erase.
    memdata config;
    ReadTargetRom(configWordAddress(), 2, config);
    if (!DeviceValid)
        return;
    const std::uint8_t low = byteAt(config.Data, 0);
    const std::uint8_t high = byteAt(config.Data, 1);
    const bool eraseAsked = EraseMode == 0 && EraseFirst;
    // Both branches follow one rule: erase if the chip is code-protected, or if EraseMode is 0 and
    // EraseFirst is set. For a 14-bit part a high byte of 0x0F has bits 0x30 clear and forces the
    // erase; 0x3F leaves it to the request.
    const bool erase = isFourteenBit()
                           ? !((high & kProtect14BitHigh) != 0 && (EraseMode != 0 || !EraseFirst))
                           : (low & kProtect12Bit) == 0 || eraseAsked;
    if (erase)
        EraseByFlags(BurnFlags, false);
}

void TFPIC16::BeginProgramWrite(BlockAddress, bool Erase)
{
    EraseProgramSeparately(*this, Erase);
}

void TFPIC16::BeginEepromWrite(BlockAddress, bool Erase)
{
    EraseEepromSeparately(*this, Erase);
}

void TFPIC16::WriteProgramBlock(const memdata &Block)
{
    WriteTargetRom(Block);
}

void TFPIC16::PowerDown()
{
    PowerDownQuietly();
}

void TFPIC16::ReadConfig()
{
    ReadProgramBlock(configWordAddress(), static_cast<std::uint32_t>(HighestConfigWord(Device)) * 2,
                     ConfigBlock);
}

BlockAddress TFPIC16::ToFileAddress(BlockAddress DeviceAddress)
{
    // Device addresses count words and file addresses count bytes, so 0x2007 becomes 0x400E. A
    // value above 0x41FF is returned unchanged.
    return DeviceAddress > kLastWordFileAddress ? DeviceAddress : DeviceAddress * 2;
}

// ---- Loading a file -------------------------------------------------------------------------

bool TFPIC16::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    // False tells the caller that the record was not taken. Data records return true even when
    // they are noted as stray or belong to a family handled nowhere below.
    if (Record.Kind != kDataBlock)
        return false;
    const StoredMem stored{Record.Address, Record.Data};
    if (compilerId() == kFamily12Bit) {
        if (Record.Address == kConfig12BitFileAddress)
            ConfigRecords.push_back({static_cast<BlockAddress>(Device.configAddress()) * 2, Record.Data});
        else if (Record.Address < kProgram12BitEnd)
            ProgramBlocks.push_back(stored);
        else
            NoteStrayRecord(Record.Address);
        return true;
    }
    if (!isFourteenBit())
        return true;
    // Each EEPROM byte fills two file bytes, hence the doubling: 8 units are 128 bytes and end at
    // 0x4200 + 256 = 0x4300.
    const BlockAddress eepromEnd =
        kEepromFileAddress + static_cast<BlockAddress>(Device.eepromUnits()) * kEepromUnitBytes * 2;
    // This test must precede the program range, which also contains 0x400E; otherwise the
    // configuration word would be filed as program data.
    if (Record.Address == kConfigFileAddress) {
        ConfigRecords.push_back(stored);
    } else if (Record.Address <= kLastWordFileAddress) {
        ProgramBlocks.push_back(stored);
    } else if (Record.Address >= kEepromFileAddress && Record.Address < eepromEnd) {
        // Each EEPROM byte is the low byte of a file word.
        StoredMem eeprom{(Record.Address / 2) & 0xFF, {}};
        // Data bytes sit at even file addresses, so a record that starts at an odd one begins with
        // a filler byte to skip. A record at 0x4210 starts at EEPROM address 8; one at 0x4211
        // takes its first data byte from 0x4212, which is address 9.
        for (std::size_t i = (Record.Address % 2 == 0 ? 0 : 1); i < Record.Data.size(); i += 2)
            eeprom.Data += Record.Data[i];
        if (Record.Address % 2 != 0)
            ++eeprom.Address;
        EepromBlocks.push_back(std::move(eeprom));
    } else {
        NoteStrayRecord(Record.Address);
    }
    return true;
}

void TFPIC16::AdjustConfigAddress(memdata &Record)
{
    if (deviceNamed(kMcp250xx) && Record.Address != kConfigFileAddress)
        Record.Address += kMcp250xxShift;
}

void TFPIC16::FinishLoad()
{
    RefuseStrayRecord();
    // The file may name only some configuration bits: the others keep the target's values.
    SelectAlgorithm();
    // The read needs the algorithm selected just before it, and it has to fill ConfigBlock before
    // the records are merged on top.
    ReadConfig();
    PowerDown();
    // The records carry file addresses while the read used a word address. Both must be on the
    // same scale for the merge to line them up.
    ConfigBlock.Address = ToFileAddress(ConfigBlock.Address);
    MergeConfigRecords(ConfigBlock, ConfigRecords);
    // Emptied so that a later load does not merge this file's configuration again.
    ConfigRecords.clear();
}

void TFPIC16::MergeRomPatch()
{
    if (BurnFlags & kBurnProgram)
        MergeProgramPatch(ProgramBlocks, RomPatch, 2);
}

// ---- Band-gap calibration bits --------------------------------------------------------------

std::uint16_t TFPIC16::readConfigWord()
{
    std::uint8_t word[2] = {};
    ReadProgram(kConfigWord, 2, word);
    return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

void TFPIC16::PreserveCalibration()
{
    if (!hasBandGapBits())
        return;
    const std::uint16_t chip = readConfigWord();
    // The mask carries the chip's bits 12-13 and ones below them. With chip word 0x1FFF and image
    // 0x31FF the mask is 0x1FFF and the image becomes 0x11FF: calibration from the chip, fuses
    // from the file.
    const std::uint16_t kept = (chip & kBandGapBits) | kBelowBandGap;
    ConfigBlock.Data.replace(0, 2, wordBytes(wordAt(ConfigBlock.Data, 0) & kept));
}

void TFPIC16::RestoreCalibration()
{
    if (!hasBandGapBits())
        return;
    const std::uint16_t chip = readConfigWord();
    // Takes only bits 12-13 from the image, where PreserveCalibration left them, and the low 12
    // bits from the chip. Image 0x11FF and chip 0x3FFF give 0x1FFF, so the write changes nothing
    // but the calibration bits.
    const auto imageBits = static_cast<std::uint16_t>(((byteAt(ConfigBlock.Data, 1) >> 4) << 12) & kErased14Bit);
    const ByteString word = wordBytes(imageBits | (chip & kBelowBandGap));
    WriteProgram(nullptr, {}, kConfigWord, 2, reinterpret_cast<const std::uint8_t *>(word.data()));
}

// ---- Verification, blank images, checksum ---------------------------------------------------

void TFPIC16::RecordMismatch(const memdata &Expected, const memdata &Actual, std::uint8_t Kind)
{
    TVerificationResults &results = VerificationResults();
    results.SetDevice(Device);
    const std::size_t size = std::min(Expected.Data.size(), Actual.Data.size());
    switch (Kind) {
    case kMismatchProgram:
        // Compares whole words up to the shorter block; a lone last byte is left out. Block
        // addresses count words, so a difference at byte offset 6 is reported at Expected.Address
        // + 3.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const std::uint16_t expected = wordAt(Expected.Data, i);
            const std::uint16_t actual = wordAt(Actual.Data, i);
            if (expected != actual)
                results.AddProblem(Expected.Address + static_cast<std::uint32_t>(i / 2), expected,
                                   actual, kProgramWordProblem);
        }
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

ByteString TFPIC16::erasedWord() const
{
    return wordBytes(isFourteenBit() ? kErased14Bit : kErased12Bit);
}

std::uint32_t TFPIC16::blankProgramBytes()
{
    // The blank image is measured in file bytes, two per word: 0x1000 program words give 0x2000.
    // An invalid device gives an empty program.
    return DeviceValid ? ToFileAddress(Device.programWords()) : 0;
}

void TFPIC16::FillBlank()
{
    FillBlankImage(*this, BlankImage::Everything, blankProgramBytes(), erasedWord());
}

void TFPIC16::FillBlankProgram()
{
    FillBlankImage(*this, BlankImage::Program, blankProgramBytes(), erasedWord());
}

void TFPIC16::FillBlankEeprom()
{
    FillBlankImage(*this, BlankImage::Eeprom, 0, {});
}

std::uint16_t TFPIC16::Checksum()
{
    return ImageChecksum(*this);
}

void TFPIC16::EepromToFileRecord(const memdata &Block, memdata &FileBlock)
{
    // The inverse of the EEPROM branch in AddLoadedRecord: address 8 becomes 0x4210. The OR equals
    // an addition for addresses up to 0xFF, whose doubled value shares no bit with 0x4200.
    FileBlock = memdata{Block.Address * 2 | kEepromFileAddress, {}, kDataBlock};
    for (const char byte : Block.Data) {
        FileBlock.Data += byte;
        FileBlock.Data += '\0';
    }
}

bool TFPIC16::VerifyConfigMasked(const memdata &Expected, memdata &Actual, std::uint16_t Mask)
{
    Actual = memdata{};
    ReadProgramBlock(Expected.Address, static_cast<std::uint32_t>(Expected.Data.size()), Actual);
    // Too short for a word means the mask cannot be applied, so the bytes must match exactly.
    // Otherwise only the first word counts, and bits outside Mask may differ.
    if (Expected.Data.size() < 2 || Actual.Data.size() < 2)
        return Expected.Data == Actual.Data;
    return (wordAt(Expected.Data, 0) & Mask) == (wordAt(Actual.Data, 0) & Mask);
}

// ---- Debugging ------------------------------------------------------------------------------

void TFPIC16::EnterDebugMode()
{
    ResetIntoDebugger();
    LastPc = 1;
}

bool TFPIC16::Go(std::int32_t &PC, bool UserStream)
{
    const std::uint32_t executive = DebugInfo.infoExecAddress();
    // The executive's own address stands for having no hardware breakpoint. Software breakpoints
    // are already in ROM, so in that mode Go passes no address of theirs.
    const bool hardwareBreak = Breakpoints.Count() > 0 && BreakMode != kSoftwareBreaks;
    return RunTarget(*this, hardwareBreak ? Breakpoints.Items(0).Address : executive, executive,
                     PC, UserStream);
}

int TFPIC16::BreakpointCapacity()
{
    switch (Breakpoints.Mode) {
    // -1 stands for no fixed limit.
    case kSoftwareBreaks: return -1;
    case kHardwareBreaks: return 1;
    default: return 0;
    }
}

void TFPIC16::arm(TBreakPoint &Breakpoint)
{
    const BreakRowShape shape{BreakRowWords(DeviceValid ? Device.algorithmCode() : 0), 2,
                              kBreakInstruction};
    WriteRomDebug(ArmedRow(Breakpoint, shape));
    // Marked only after the write has returned. If the write throws, the entry keeps its old mode,
    // and disarm will not put back a word that was never replaced.
    Breakpoint.Mode = kSoftwareBreaks;
}

void TFPIC16::disarm(const TBreakPoint &Breakpoint)
{
    // Only a breakpoint that holds the word it replaced has anything to put back.
    if (Breakpoint.Mode == kSoftwareBreaks && Breakpoint.Saved.size() == kBreakInstruction.size())
        WriteRomDebug(memdata{Breakpoint.Address, Breakpoint.Saved, kDataBlock});
}

bool TFPIC16::AddBreakpoint(std::int32_t Address, std::uint8_t, std::uint8_t)
{
    const auto address = static_cast<std::uint32_t>(Address);
    if (!Breakpoints.Add(address))
        return false;
    if (BreakMode != kSoftwareBreaks)
        return true; // the break address goes with the next Go
    try {
        // Relies on Add placing the new entry last in the list.
        arm(Breakpoints.Items(Breakpoints.Count() - 1));
    } catch (const EICDException &) {
        // Nothing was written: no entry may claim a word it does not hold.
        Breakpoints.Remove(address);
        throw;
    }
    return true;
}

bool TFPIC16::RemoveBreakpoint(std::int32_t Address, std::uint8_t)
{
    const auto address = static_cast<std::uint32_t>(Address);
    for (int i = 0; i < Breakpoints.Count(); ++i) {
        if (Breakpoints.Items(i).Address != address)
            continue;
        // Must come before Remove, because the word to put back is stored in the entry itself.
        disarm(Breakpoints.Items(i));
        Breakpoints.Remove(address);
        return true;
    }
    return false;
}

void TFPIC16::SetBreakMode(std::uint8_t Mode)
{
    if (Mode == BreakMode)
        return;
    BreakMode = Mode;
    Breakpoints.Mode = Mode;
    for (int i = 0; i < Breakpoints.Count(); ++i) {
        TBreakPoint &breakpoint = Breakpoints.Items(i);
        if (Mode == kHardwareBreaks) {
            // disarm acts only on entries still marked as software breakpoints, so the mode has to
            // change after it, not before.
            disarm(breakpoint);
            breakpoint.Mode = kHardwareBreaks;
        } else if (Mode == kSoftwareBreaks) {
            arm(breakpoint);
        }
    }
    ResetIntoDebugger();
}

// ---- Oscillator calibration -----------------------------------------------------------------

void TFPIC16::Calibrate(std::uint16_t &Cal, double &Freq)
{
    if (!DeviceValid || Device.oscCal() == 0)
        throw EICDException(std::string(texts::kCannotCalibrate));
    const std::uint16_t oscCal = Device.oscCal();
    double frequency = MeasureClock();
    std::uint8_t current = 0;
    ReadRam(oscCal, 1, &current);
    // The search assumes that a higher value gives a faster clock. A clock at or above 4 MHz
    // searches from 0 up to the current value, a slower one from the current value up to 252.
    int low = frequency >= kTargetMhz ? 0 : current;
    int high = frequency >= kTargetMhz ? current : kHighestOscCal;
    int mid = current;
    while (low <= high) {
        // Starting at 128 with a fast clock, the first probe is 64. If that is too slow, the range
        // becomes 65 to 128 and the next probe is 96. Each probe is written to RAM first, so the
        // measurement reflects it.
        mid = (low + high) / 2;
        WriteRam(memdata{oscCal, ByteString(1, static_cast<char>(mid)), kDataBlock});
        frequency = MeasureClock();
        if (frequency == kTargetMhz)
            break;
        if (frequency > kTargetMhz)
            high = mid - 1;
        else
            low = mid + 1;
    }
    // The last probe is rounded down to a multiple of 4 and combined with the return opcode: 130
    // becomes 128, giving 0x3480. Freq is the clock measured before that rounding.
    Cal = static_cast<std::uint16_t>((mid & kOscCalStepMask) | kReturnLiteral);
    SavedOscCal = Cal;
    Freq = frequency;
}

} // namespace qvx
