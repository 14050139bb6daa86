#include "driver/chips/fdspic.h"

#include <algorithm>
#include <iterator>

#include "driver/chips/families.h"
#include "driver/chips/familysteps.h"
#include "driver/chips/fuses/fuses.h"
#include "driver/chips/imagemerge.h"
#include "driver/chips/runtarget.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {

namespace {

// File layout: four file bytes per 24-bit word, three of them data.
constexpr std::uint32_t kFileBytesPerWord = 4;
constexpr std::uint32_t kDataBytesPerWord = 3;
constexpr BlockAddress kConfigDeviceAddress = 0xF80000;
constexpr BlockAddress kConfigFileAddress = 0x1F00000;
constexpr BlockAddress kEepromFileFirst = 0xFFE000;
constexpr BlockAddress kEepromFileLast = 0xFFFFFE;
// Device addresses that the file doubles: program memory and the configuration space up.
constexpr BlockAddress kDoubledBelow = 0x18000;
constexpr BlockAddress kDoubledAbove = 0xF7FFFF;
// The device address of EEPROM address 0 in the file's EEPROM window.
constexpr BlockAddress kEepromDeviceBase = 0x7F0000;
constexpr std::string_view kErasedWord{"\xFF\xFF", 2};

// Configuration byte 19 holds the debug fuse: set, the in-circuit debugger is off.
constexpr std::size_t kDebugByte = 19;
constexpr std::uint8_t kNoDebugBit = 0x80;

constexpr std::int32_t kLongWriteMs = 8000;
constexpr std::int32_t kShortWriteMs = 5000;
constexpr std::uint8_t kBulkErase = 2;
constexpr std::uint8_t kEveryMemory = kBurnProgram | kBurnEeprom | kBurnConfig;
constexpr const char *kNoSoftwareBreaks = "Software breakpoints are not supported for this chip";

struct AlgorithmRow {
    std::uint8_t code;
    std::uint8_t algorithm; // programming mode 0 only
};
constexpr AlgorithmRow kAlgorithms[] = {{20, 34}, {39, 35}, {40, 36}};

// The file range a record of three-byte words covers.
std::uint32_t fileSpan(const memdata &Record)
{
    const auto bytes = static_cast<std::uint32_t>(Record.Data.size());
    return (bytes + kDataBytesPerWord - 1) / kDataBytesPerWord * kFileBytesPerWord;
}

} // namespace

// The family has one algorithm a part; the programming mode only sets the write time-out, so
// every mode selects it (without one the unit refuses to program).
std::optional<std::uint8_t> Tfdspic::AlgorithmFor(std::uint8_t Code, std::uint8_t /*Mode*/)
{
    const auto row = std::find_if(std::begin(kAlgorithms), std::end(kAlgorithms),
                                  [&](const AlgorithmRow &entry) { return entry.code == Code; });
    if (row == std::end(kAlgorithms))
        return std::nullopt;
    return row->algorithm;
}

std::uint32_t Tfdspic::programFileBytes() const
{
    return DeviceValid ? Device.programWords() * kFileBytesPerWord : 0;
}

std::uint32_t Tfdspic::configBytes() const
{
    return static_cast<std::uint32_t>(HighestConfigWord(Device)) * kDataBytesPerWord;
}

BlockAddress Tfdspic::ToFileAddress(BlockAddress DeviceAddress)
{
    return DeviceAddress < kDoubledBelow || DeviceAddress > kDoubledAbove ? DeviceAddress * 2
                                                                          : DeviceAddress;
}

// ---- Configuration fuses -------------------------------------------------------------------

bool Tfdspic::IsDebugFuseEnabled()
{
    const std::size_t size = ConfigBlock.Data.size();
    if (size <= kDebugByte || size < static_cast<std::size_t>(HighestConfigWord(Device)) * 2)
        return false;
    return (byteAt(ConfigBlock.Data, kDebugByte) & kNoDebugBit) == 0;
}

void Tfdspic::ForceNoDebugFuse()
{
    if (ConfigBlock.Data.size() > kDebugByte)
        ConfigBlock.Data[kDebugByte] =
            static_cast<char>(byteAt(ConfigBlock.Data, kDebugByte) | kNoDebugBit);
}

// ---- Programming ----------------------------------------------------------------------------

void Tfdspic::SelectAlgorithm()
{
    if (!driverContext().state.TavroBootSeen)
        SelectProgrammingVoltage(IcdRevision(), true);
    if (!DeviceValid)
        return;
    if (const auto algorithm = AlgorithmFor(Device.algorithmCode(), ProgramMode))
        SetTargetRomAccess(1, *algorithm);
}

void Tfdspic::EraseForDownload(bool EraseFirst)
{
    if (!DeviceValid)
        return;
    SelectAlgorithm();
    // The family erases only as a whole.
    if (EraseMode == 0 && EraseFirst && (BurnFlags & kEveryMemory) == kEveryMemory)
        EraseTarget(kBulkErase);
}

void Tfdspic::BeginProgramWrite(BlockAddress, bool Erase)
{
    if (compilerId() != kFamily24Bit)
        EraseProgramSeparately(*this, Erase);
}

void Tfdspic::BeginEepromWrite(BlockAddress, bool Erase)
{
    if (compilerId() != kFamily24Bit)
        EraseEepromSeparately(*this, Erase);
}

void Tfdspic::WriteProgramBlock(const memdata &Block)
{
    WriteTargetRomTimeout(Block, ProgramMode == 1 ? kLongWriteMs : kShortWriteMs);
}

void Tfdspic::WriteStackBlock(const memdata &Block)
{
    WriteStackCmd(Block);
}

void Tfdspic::ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    ReadStackCmd(Address, static_cast<std::uint8_t>(Count), Block);
}

void Tfdspic::PowerDown()
{
    ProgrammingVoltageOff();
}

void Tfdspic::ReadConfig()
{
    ReadProgramBlock(kConfigDeviceAddress, configBytes(), ConfigBlock);
}

bool Tfdspic::VerifyConfigBlock(const memdata &Expected, memdata &Actual)
{
    ReadProgramBlock(Expected.Address, static_cast<std::uint32_t>(Expected.Data.size()), Actual);
    return Actual.Data == Expected.Data;
}

// ---- Loading a file -------------------------------------------------------------------------

bool Tfdspic::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    if (Record.Kind != kDataBlock)
        return false;
    // A record that reaches into the configuration words from below counts as one of them,
    // so the load refuses it instead of writing it to program memory.
    const BlockAddress configEnd =
        kConfigFileAddress + static_cast<BlockAddress>(HighestConfigWord(Device)) * 4;
    const bool config = Record.Address < configEnd &&
                        (Record.Address >= kConfigFileAddress ||
                         kConfigFileAddress - Record.Address < fileSpan(Record));
    if (config) {
        ConfigRecords.push_back({Record.Address, Record.Data});
    } else if (Record.Address < kEepromFileFirst || Record.Address > kEepromFileLast) {
        ProgramBlocks.push_back({Record.Address, Record.Data});
    } else {
        // Each file word holds two EEPROM bytes; its upper data byte is not EEPROM.
        ByteString data;
        for (std::size_t i = 0; i < Record.Data.size(); ++i)
            if (i % kDataBytesPerWord != 2)
                data += Record.Data[i];
        EepromBlocks.push_back({(Record.Address / 2) & 0xFFFF, data});
    }
    return true;
}

void Tfdspic::FinishLoad()
{
    // The unit reads the configuration words only with an algorithm selected.
    SelectAlgorithm();
    ReadConfig();
    PowerDown();
    ConfigBlock.Address = ToFileAddress(ConfigBlock.Address);
    // A record's index in the block counts three bytes for every four file bytes; one that
    // starts below the block keeps its address and is refused by the merge.
    BlockList indexed;
    for (const StoredMem &record : ConfigRecords) {
        StoredMem moved = record;
        if (record.Address >= ConfigBlock.Address)
            moved.Address = ConfigBlock.Address +
                            (record.Address - ConfigBlock.Address) / kFileBytesPerWord *
                                kDataBytesPerWord;
        indexed.push_back(moved);
    }
    ConfigRecords.clear();
    MergeConfigRecords(ConfigBlock, indexed);
}

void Tfdspic::MergeRomPatch()
{
    if (BurnFlags & kBurnProgram)
        MergeProgramPatch(ProgramBlocks, RomPatch, 1);
}

// ---- Verification, blank images, checksum ---------------------------------------------------

void Tfdspic::RecordMismatch(const memdata &Expected, const memdata &Actual, std::uint8_t Kind)
{
    RecordByteMismatch(*this, Expected, Actual, Kind);
}

void Tfdspic::FillBlank()
{
    FillBlankImage(*this, BlankImage::Everything, programFileBytes(), kErasedWord);
}

void Tfdspic::FillBlankProgram()
{
    FillBlankImage(*this, BlankImage::Program, programFileBytes(), kErasedWord);
}

void Tfdspic::FillBlankEeprom()
{
    FillBlankImage(*this, BlankImage::Eeprom, 0, {});
}

std::uint16_t Tfdspic::Checksum()
{
    return ImageChecksum(*this);
}

void Tfdspic::EepromToFileRecord(const memdata &Block, memdata &FileBlock)
{
    // The inverse of the load: each 16-bit word in a file word of its own, upper bytes 0.
    ByteString data;
    for (std::size_t i = 0; i < Block.Data.size(); i += 2) {
        data += Block.Data[i];
        data += i + 1 < Block.Data.size() ? Block.Data[i + 1] : '\xFF';
        data += std::string(2, '\0');
    }
    FileBlock = memdata{(kEepromDeviceBase + Block.Address) * 2, data, kDataBlock};
}

// ---- Debugging ------------------------------------------------------------------------------

void Tfdspic::EnterDebugMode()
{
    ResetIntoDebugger();
    LastPc = 1;
}

bool Tfdspic::Go(std::int32_t &PC, bool UserStream)
{
    const std::uint32_t executive = DebugInfo.infoExecAddress();
    const bool hardwareBreak = Breakpoints.Count() > 0 && BreakMode != kSoftwareBreaks;
    return RunTarget(*this, hardwareBreak ? Breakpoints.Items(0).Address : executive, executive,
                     PC, UserStream);
}

int Tfdspic::BreakpointCapacity()
{
    switch (Breakpoints.Mode) {
    case kSoftwareBreaks: return -1;
    case kHardwareBreaks: return 1;
    default: return 0;
    }
}

bool Tfdspic::AddBreakpoint(std::int32_t Address, std::uint8_t, std::uint8_t)
{
    // The address goes to the unit with the next run.
    return Breakpoints.Add(static_cast<std::uint32_t>(Address));
}

bool Tfdspic::RemoveBreakpoint(std::int32_t Address, std::uint8_t)
{
    return Breakpoints.Remove(static_cast<std::uint32_t>(Address));
}

void Tfdspic::SetBreakMode(std::uint8_t Mode)
{
    if (Mode == kSoftwareBreaks)
        throw EICDException(kNoSoftwareBreaks);
    if (Mode == BreakMode)
        return;
    BreakMode = Mode;
    Breakpoints.Mode = Mode;
    ResetIntoDebugger();
}

} // namespace qvx
