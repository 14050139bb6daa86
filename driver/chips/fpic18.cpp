/*
 * Drives PIC18 parts, whose file and device addresses both count bytes, through loading,
 * programming, verification and debugging. The J-series flag in the driver state switches the
 * layout: those parts keep their configuration in the last 8 bytes of program memory, the others
 * at 0x300000. BeginConfigWrite alters image bytes for the first write and AfterConfigWrite puts
 * them back, so the two have to be called as a pair around it. Breakpoints go either into the
 * break registers in target RAM, chosen by slot, or into ROM rows that are read back after
 * writing.
 */
#include "driver/chips/fpic18.h"

#include <algorithm>
#include <iterator>

#include "common/abi/shortstring.h"
#include "driver/chips/families.h"
#include "driver/chips/familysteps.h"
#include "driver/chips/fuses/fuses.h"
#include "driver/chips/imagemerge.h"
#include "driver/chips/runtarget.h"
#include "driver/chips/softwarebreak.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "driver/verify/verificationresults.h"

namespace qvx {

namespace {

// File layout.
constexpr BlockAddress kConfigAddress = 0x300000;
constexpr BlockAddress kEepromFileAddress = 0xF00000;
constexpr std::uint32_t kEepromUnitBytes = 16;
constexpr std::uint32_t kJSeriesConfigBytes = 8;
constexpr std::string_view kErasedWord{"\xFF\xFF", 2};

// Processor modes: configuration byte 4, and the word that marks every block protected.
constexpr std::size_t kProcessorModeByte = 4;
// Equals 0x300004. EraseForDownload writes this single byte directly, apart from the rest of the
// configuration.
constexpr BlockAddress kProcessorModeAddress = kConfigAddress + kProcessorModeByte;
constexpr std::string_view kMicrocontrollerMode{"\x83", 1};
constexpr BlockAddress kProtectionAddress = 0x300008;
constexpr std::uint16_t kProtectionBits = 0x80FF; // all clear: every block protected
constexpr std::uint16_t kNotProtected = 0xFFFF;   // J-series parts have no protection word
constexpr std::uint8_t kBootBlockMode = 1;
constexpr std::uint8_t kMicroprocessorMode = 2;
constexpr const char *kBootBlockWarning =
    "The file being downloaded is for Microprocessor Boot Block mode. If you continue it will "
    "be switched to Microcontroller mode.";
constexpr const char *kMicroprocessorWarning =
    "The file being downloaded is for Microprocessor mode. If you continue it will be switched "
    "to Microcontroller mode.";
constexpr const char *kWarningCaption = "ICD Warning";
constexpr std::int32_t kCancelAnswer = 1;

// Configuration bytes and bits.
constexpr std::size_t kDebugByte = 6;
constexpr std::uint8_t kNoDebugBit = 0x80; // set: the in-circuit debugger is off
constexpr std::uint8_t kQuirkValue = 0x2F;
constexpr std::size_t kWriteProtectByte = 11;
constexpr std::uint8_t kConfigUnprotected = 0x20; // clear: configuration write-protected
constexpr std::uint8_t kQuirkCode1 = 14;
constexpr std::uint8_t kQuirkCode2 = 15;

// Time-outs of a program write and of the processor-mode write, by programming mode.
constexpr std::int32_t kLongWriteMs = 8000;
constexpr std::int32_t kShortWriteMs = 5000;

// Software breakpoints.
constexpr std::uint32_t kBreakRowBytes = 64;
// The length is spelled out because the second byte is zero; a view built from the literal alone
// would end after the first byte.
constexpr std::string_view kBreakInstruction{"\xE0\x00", 2};
constexpr int kRowAttempts = 10;

// The debug executive's break registers in target RAM, per slot.
struct SlotRegisters {
    std::uint16_t passCount;
    std::uint16_t value;
    std::uint16_t accessWord;
    std::uint16_t programAddress;
};
// A program break address takes three bytes from the value register on, covering the value and the
// access word of the same slot: 0xFB7 to 0xFB9 in slot 1. A slot therefore holds either a program
// or a RAM breakpoint, not both.
constexpr SlotRegisters kSlots[] = {
    {0xFB6, 0xFB7, 0xFB8, 0xFB7},
    {0xFB1, 0xFB2, 0xFB3, 0xFB2},
    {0xFAD, 0xFAE, 0xFAF, 0xFAE},
};
constexpr std::uint32_t kProgramBreakMask = 0xFFFFF;
constexpr std::uint32_t kUpperSlotsProgram = 0x100000;
constexpr std::uint16_t kUpperSlotsAccess = 0x1000;

// Algorithm code to the algorithms of programming modes 0 and 1.
struct AlgorithmRow {
    std::uint8_t code;
    std::uint8_t modeZero;
    std::optional<std::uint8_t> modeOne;
};
// Each row is code, algorithm in mode 0, algorithm in mode 1. An empty last column means that the
// code has no algorithm for mode 1.
const AlgorithmRow kAlgorithms[] = {
    {3, 7, 14},   {4, 8, 15},   {5, 9, 16},   {14, 22, 23}, {15, 24, 25},       {17, 26, 27},
    {22, 38, {}}, {23, 39, {}}, {30, 28, 29}, {31, 30, 31}, {33, 47, {}}, {36, 50, {}},
};

// Slots count from 1. A number outside 1 to 3 falls back to the registers of slot 1, which keeps
// the index inside the table.
const SlotRegisters &slotRegisters(std::uint8_t slot)
{
    return slot >= 1 && slot <= 3 ? kSlots[slot - 1] : kSlots[0];
}

bool upperSlot(std::uint8_t slot)
{
    return slot == 2 || slot == 3;
}

std::string breakLogLine(std::string_view what, std::uint32_t address, int attempt)
{
    std::string line(what);
    line += " breakpoint at ";
    appendHex(line, address, 2);
    line += " on ";
    appendHex(line, static_cast<std::uint32_t>(attempt), 2);
    line += " attempt";
    return line;
}

} // namespace

// Wraps WriteRam so that a failed register write becomes a false result instead of an exception.
// The breakpoint methods can then report failure by their return value.
TFPIC18::TFPIC18()
    : m_writeRam([this](const memdata &Block, std::string &Error) {
          try {
              WriteRam(Block);
              return true;
          } catch (const EICDException &error) {
              // Cut to the longest text a short string can hold.
              Error = error.Message().substr(0, kShortStringMax);
              return false;
          }
      })
{
}

std::optional<std::uint8_t> TFPIC18::AlgorithmFor(std::uint8_t Code, std::uint8_t Mode)
{
    const auto row = std::find_if(std::begin(kAlgorithms), std::end(kAlgorithms),
                                  [&](const AlgorithmRow &entry) { return entry.code == Code; });
    // Modes above 1 have no column here, so they yield no value, just as an unknown code does.
    if (row == std::end(kAlgorithms) || Mode > 1)
        return std::nullopt;
    return Mode == 0 ? std::optional<std::uint8_t>(row->modeZero) : row->modeOne;
}

// Converts a byte address to a 20-bit word address, and slots 2 and 3 add bit 20. Address 0x1234
// gives 0x91A in slot 1 and 0x10091A in slot 2. The mask keeps the addition from carrying.
std::uint32_t TFPIC18::ProgramBreakValue(std::uint32_t Address, std::uint8_t Slot)
{
    const std::uint32_t value = (Address >> 1) & kProgramBreakMask;
    return upperSlot(Slot) ? value + kUpperSlotsProgram : value;
}

// Packs the kind of access into the top bits above the RAM address, with 0x1000 more for slots 2
// and 3. Access 2 at 0x123 gives 0xA123 in slot 1 and 0xB123 in slot 2. An unknown access gives 0.
std::uint16_t TFPIC18::RamBreakAccessWord(std::uint16_t Address, std::uint8_t Access,
                                          std::uint8_t Slot)
{
    std::uint16_t word = 0;
    switch (Access) {
    case 1: word = 0x8000 | (Address & 0xFFF); break;
    case 2: word = 0xA000 | (Address & 0xFFF); break;
    case 3: word = 0xC000 | Address; break;
    case 4: word = 0xE000 | Address; break;
    default: return 0;
    }
    return static_cast<std::uint16_t>(upperSlot(Slot) ? word + kUpperSlotsAccess : word);
}

bool TFPIC18::jSeries() const
{
    return driverContext().state.TargetIsJSeries != 0;
}

// Program words are two bytes each. Zero stands for an invalid device, and callers that subtract
// from this value have to allow for it.
std::uint32_t TFPIC18::programBytes() const
{
    return DeviceValid ? Device.programWords() * 2 : 0;
}

// BeginConfigWrite and AfterConfigWrite both ask this, so byte 1 is restored under the same
// conditions under which it was saved. BurnFlags and the size of the block must not change between
// the two.
bool TFPIC18::configQuirk() const
{
    const std::uint8_t code = DeviceValid ? Device.algorithmCode() : 0;
    return (BurnFlags & kBurnConfig) && DeviceValid && ConfigBlock.Data.size() > 1 &&
           (code == kQuirkCode1 || code == kQuirkCode2);
}

// ---- Configuration fuses -------------------------------------------------------------------

bool TFPIC18::IsDebugFuseEnabled()
{
    // An image shorter than the device's full configuration is not judged and reports false.
    const std::size_t size = ConfigBlock.Data.size();
    if (size < static_cast<std::size_t>(HighestConfigWord(Device)) * 2)
        return false;
    // A complete configuration that ends before byte 6 has no debug bit to look at and counts as
    // enabled; three words, or 6 bytes, are such a case.
    return size < kDebugByte + 1 || (byteAt(ConfigBlock.Data, kDebugByte) & kNoDebugBit) == 0;
}

void TFPIC18::ForceNoDebugFuse()
{
    if (!(BurnFlags & kBurnConfig))
        return;
    // The bit has the same value in both layouts, but J-series parts carry it in byte 0 instead of
    // byte 6.
    const std::size_t byte = jSeries() ? 0 : kDebugByte;
    if (ConfigBlock.Data.size() > byte)
        ConfigBlock.Data[byte] = static_cast<char>(byteAt(ConfigBlock.Data, byte) | kNoDebugBit);
}

void TFPIC18::BeginConfigWrite()
{
    if (configQuirk()) {
        m_savedConfig1 = byteAt(ConfigBlock.Data, 1);
        // Only the low nibble decides. A byte of 0x26 has nibble 6 and is written as 0x2F for now;
        // the saved 0x26 returns in AfterConfigWrite.
        const std::uint8_t nibble = m_savedConfig1 & 0x0F;
        if (nibble == 6 || nibble == 12)
            ConfigBlock.Data[1] = static_cast<char>(kQuirkValue);
    }
    // A file that write-protects the configuration gets it unprotected first, then as it is.
    RewriteConfig = false;
    if (ConfigBlock.Data.size() > kWriteProtectByte &&
        (byteAt(ConfigBlock.Data, kWriteProtectByte) & kConfigUnprotected) == 0) {
        RewriteConfig = true;
        // A file byte of 0xC0 has bit 0x20 clear: the first write sends 0xE0, and AfterConfigWrite
        // restores 0xC0 for the second.
        m_savedConfig11 = byteAt(ConfigBlock.Data, kWriteProtectByte);
        ConfigBlock.Data[kWriteProtectByte] =
            static_cast<char>(m_savedConfig11 | kConfigUnprotected);
    }
}

void TFPIC18::AfterConfigWrite()
{
    if (configQuirk())
        ConfigBlock.Data[1] = static_cast<char>(m_savedConfig1);
    // The second write must take the file's protection to the part, whatever the algorithm.
    if (RewriteConfig && ConfigBlock.Data.size() > kWriteProtectByte)
        ConfigBlock.Data[kWriteProtectByte] = static_cast<char>(m_savedConfig11);
}

// ---- Programming ----------------------------------------------------------------------------

void TFPIC18::SelectAlgorithm()
{
    const DriverState &state = driverContext().state;
    // J-series parts skip the choice of programming voltage, as does a unit whose boot has been
    // seen.
    if (!state.TavroBootSeen && !state.TargetIsJSeries)
        SelectProgrammingVoltage(IcdRevision(), true);
    if (!DeviceValid)
        return;
    if (const auto algorithm = AlgorithmFor(Device.algorithmCode(), ProgramMode))
        SetTargetRomAccess(1, *algorithm);
}

void TFPIC18::WarnUser(std::string_view Text, std::string_view Caption)
{
    // With no callback installed there is nobody to ask, and the operation goes on as if the user
    // had agreed.
    const TIcdWarningCallback callback = driverContext().state.WarningCallback;
    if (!callback)
        return;
    std::uint8_t text[kShortStringMax + 1] = {};
    std::uint8_t caption[kShortStringMax + 1] = {};
    WriteShortString(text, Text);
    WriteShortString(caption, Caption);
    // Only the low byte of the answer counts. Cancelling leaves by exception, so it also ends the
    // caller's work, such as the download in EraseForDownload.
    if ((callback(text, caption) & 0xFF) == kCancelAnswer)
        throw EICDException(std::string(texts::kCanceledByUser));
}

void TFPIC18::CheckProcessorMode()
{
    if (jSeries() || !DeviceValid || Device.pic18Flag() == 0 ||
        ConfigBlock.Data.size() <= kProcessorModeByte)
        return;
    // The low two bits hold the mode. A byte such as 0x83 has the value 3 there and passes without
    // a question. Modes 1 and 2 both warn, but only mode 2 goes on to call ClearProgram.
    switch (byteAt(ConfigBlock.Data, kProcessorModeByte) & 3) {
    case kBootBlockMode:
        WarnUser(kBootBlockWarning, kWarningCaption);
        break;
    case kMicroprocessorMode:
        WarnUser(kMicroprocessorWarning, kWarningCaption);
        ClearProgram();
        break;
    default:
        break;
    }
}

void TFPIC18::EraseForDownload(bool EraseFirst)
{
    if (!DeviceValid)
        return;
    if (!jSeries() && Device.pic18Flag() != 0) {
        // Asked before the first write, so a user who cancels leaves the processor-mode byte on
        // the target unchanged.
        CheckProcessorMode();
        BeginWrite();
        WriteTargetRomTimeout(memdata{kProcessorModeAddress, ByteString(kMicrocontrollerMode),
                                      kDataBlock},
                              ProgramMode == 0 ? kLongWriteMs : kShortWriteMs);
    }
    SelectAlgorithm();
    // J-series parts keep this value, which has bits of the protection mask set, so for them the
    // erase below depends on EraseMode alone.
    std::uint16_t protection = kNotProtected;
    if (!jSeries()) {
        memdata word;
        ReadTargetRom(kProtectionAddress, 2, word);
        protection = static_cast<std::uint16_t>(byteAt(word.Data, 0) | byteAt(word.Data, 1) << 8);
        SelectAlgorithm();
    }
    // EraseMode 0 erases in every case. In other modes EraseFirst counts only when each bit under
    // 0x80FF is clear: 0x4000 passes that test, 0xFFFF does not.
    if (EraseMode == 0 || ((protection & kProtectionBits) == 0 && EraseFirst))
        EraseByFlags(BurnFlags, compilerId() == kFamily24Bit);
}

void TFPIC18::BeginProgramWrite(BlockAddress, bool Erase)
{
    EraseProgramSeparately(*this, Erase);
}

void TFPIC18::BeginEepromWrite(BlockAddress, bool Erase)
{
    EraseEepromSeparately(*this, Erase);
}

void TFPIC18::WriteProgramBlock(const memdata &Block)
{
    WriteTargetRomTimeout(Block, ProgramMode == 1 ? kLongWriteMs : kShortWriteMs);
}

void TFPIC18::WriteStackBlock(const memdata &Block)
{
    WriteStackCmd(Block);
}

void TFPIC18::ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    ReadStackCmd(Address, static_cast<std::uint8_t>(Count), Block);
}

void TFPIC18::PowerDown()
{
    PowerDownQuietly();
}

void TFPIC18::ReadConfig()
{
    // Taking the smaller of the two sizes keeps the unsigned subtraction from wrapping when the
    // program size is 0. A part of 0x10000 bytes is read from 0xFFF8.
    const BlockAddress address =
        jSeries() ? programBytes() - std::min(programBytes(), kJSeriesConfigBytes) : kConfigAddress;
    ReadProgramBlock(address, static_cast<std::uint32_t>(HighestConfigWord(Device)) * 2,
                     ConfigBlock);
}

// ---- Loading a file -------------------------------------------------------------------------

bool TFPIC18::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    if (Record.Kind != kDataBlock)
        return false;
    const StoredMem stored{Record.Address, Record.Data};
    if (jSeries()) {
        const std::uint32_t end = programBytes();
        // The size check comes first so that end - 8 cannot wrap. Records are sorted by their
        // start address and never split: one that begins before the last 8 bytes goes whole to the
        // program.
        const bool config = end >= kJSeriesConfigBytes &&
                            Record.Address >= end - kJSeriesConfigBytes && Record.Address < end;
        (config ? ConfigRecords : ProgramBlocks).push_back(stored);
        return true;
    }
    const std::uint32_t configBytes = static_cast<std::uint32_t>(HighestConfigWord(Device)) * 2;
    const std::uint32_t eepromBytes = DeviceValid ? Device.eepromUnits() * kEepromUnitBytes : 0;
    // The lower bound is tested before the subtraction, which would wrap for smaller addresses.
    // With 7 configuration words the range is 0x300000 to 0x30000D.
    if (Record.Address >= kConfigAddress && Record.Address - kConfigAddress < configBytes) {
        ConfigRecords.push_back(stored);
    } else if (Record.Address >= kEepromFileAddress) {
        // EEPROM data past the chip's EEPROM has no place on the chip, in EEPROM or elsewhere.
        if (Record.Address - kEepromFileAddress < eepromBytes)
            EepromBlocks.push_back({Record.Address - kEepromFileAddress, Record.Data});
    } else {
        // Takes everything else below 0xF00000, including records that lie above program memory,
        // such as one at 0x200000.
        ProgramBlocks.push_back(stored);
    }
    return true;
}

void TFPIC18::FinishLoad()
{
    // The file may name only some configuration bytes: the others keep the target's values.
    if (BurnFlags & kBurnConfig) {
        // Reading needs an algorithm in force, so this comes before ReadConfig. When the
        // configuration is not to be burned, the target is not contacted at all.
        SelectAlgorithm();
        ReadConfig();
        PowerDown();
        MergeConfigRecords(ConfigBlock, ConfigRecords);
    }
    // Cleared in both cases: records that were not merged are dropped, and a later load starts
    // with an empty list.
    ConfigRecords.clear();
}

void TFPIC18::MergeRomPatch()
{
    if (BurnFlags & kBurnProgram)
        MergeProgramPatch(ProgramBlocks, RomPatch, 1);
}

// ---- Verification, blank images, checksum ---------------------------------------------------

void TFPIC18::RecordMismatch(const memdata &Expected, const memdata &Actual, std::uint8_t Kind)
{
    RecordByteMismatch(*this, Expected, Actual, Kind);
}

void TFPIC18::FillBlank()
{
    FillBlankImage(*this, BlankImage::Everything, programBytes(), kErasedWord);
}

void TFPIC18::FillBlankProgram()
{
    FillBlankImage(*this, BlankImage::Program, programBytes(), kErasedWord);
}

void TFPIC18::FillBlankEeprom()
{
    FillBlankImage(*this, BlankImage::Eeprom, 0, {});
}

std::uint16_t TFPIC18::Checksum()
{
    return ImageChecksum(*this);
}

void TFPIC18::EepromToFileRecord(const memdata &Block, memdata &FileBlock)
{
    // Undoes the rebasing in AddLoadedRecord: EEPROM address 0x10 goes back to 0xF00010. EEPROM
    // bytes are not padded in the file here.
    FileBlock = memdata{Block.Address | kEepromFileAddress, Block.Data, kDataBlock};
}

// ---- Debugging ------------------------------------------------------------------------------

bool TFPIC18::writeRegister(std::uint16_t Address, std::uint32_t Value, std::size_t Bytes)
{
    memdata block{Address, {}, kDataBlock};
    // The lowest byte goes to the lowest address, so 0x10091A written as 3 bytes becomes 1A 09 10.
    for (std::size_t i = 0; i < Bytes; ++i)
        block.Data += static_cast<char>((Value >> (8 * i)) & 0xFF);
    std::string error; // the caller words the report; the cause stays here
    return m_writeRam(block, error);
}

void TFPIC18::EnterDebugMode()
{
    ResetIntoDebugger();
    LastPc = 1;
    const int count = Breakpoints.Count();
    // Slot 1 gets the first entry's address if the list holds exactly one, or at least one in
    // software mode. With several entries in another mode no register is written here.
    if (count == 1 || (BreakMode == kSoftwareBreaks && count > 0))
        writeRegister(kSlots[0].programAddress, ProgramBreakValue(Breakpoints.Items(0).Address, 1),
                      3);
}

bool TFPIC18::Go(std::int32_t &PC, bool UserStream)
{
    // The end of program memory stands for "no breakpoint".
    const std::uint32_t idle = programBytes() & 0xFFFFFF;
    // Only the first entry is handed to the run, and only outside software mode, where the
    // breakpoints are instructions already in ROM.
    const bool hardwareBreak = Breakpoints.Count() > 0 && BreakMode != kSoftwareBreaks;
    return RunTarget(*this, hardwareBreak ? Breakpoints.Items(0).Address : idle, idle, PC,
                     UserStream);
}

int TFPIC18::BreakpointCapacity()
{
    if (Breakpoints.Mode == kSoftwareBreaks)
        return -1;
    if (Breakpoints.Mode != kHardwareBreaks)
        return 1;
    // Parts of data-break kind 2 or 3 offer all three register slots; others, and an invalid
    // device, offer one.
    const std::uint8_t kind = DeviceValid ? Device.dataBreakKind() : 0;
    return kind == 2 || kind == 3 ? 3 : 1;
}

int TFPIC18::writeRowChecked(const memdata &Row)
{
    // Writes the row and reads it back until every byte agrees, at most 10 times. The result is
    // the number of the attempt that succeeded, for the log, or 0 if none did.
    for (int attempt = 1; attempt <= kRowAttempts; ++attempt) {
        WriteRomDebug(Row);
        memdata back;
        ReadRomDebug(Row.Address, static_cast<std::uint8_t>(Row.Data.size()), back);
        if (back.Data == Row.Data)
            return attempt;
    }
    return 0;
}

bool TFPIC18::AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount)
{
    const auto address = static_cast<std::uint32_t>(Address);
    if (!Breakpoints.Add(address))
        return false;
    const SlotRegisters &slot = slotRegisters(Slot);
    if (BreakMode == kHardwareBreaks) {
        // The slot passed here selects both the registers and the bit added to the address, so
        // RemoveBreakpoint needs the same slot to clear the right ones.
        if (!writeRegister(slot.programAddress, ProgramBreakValue(address, Slot), 3))
            return false;
        // A pass count of 0 is not written, since RemoveBreakpoint leaves the register at 0.
        return PassCount == 0 || writeRegister(slot.passCount, PassCount, 1);
    }
    if (BreakMode != kSoftwareBreaks)
        return true;
    // Relies on Add appending the new entry.
    TBreakPoint &breakpoint = Breakpoints.Items(Breakpoints.Count() - 1);
    breakpoint.Mode = kSoftwareBreaks;
    const int attempt =
        writeRowChecked(ArmedRow(breakpoint, {kBreakRowBytes, 1, kBreakInstruction}));
    if (attempt == 0)
        return false;
    DebugLog().LogText(breakLogLine("added", address, attempt));
    return true;
}

bool TFPIC18::RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot)
{
    const auto address = static_cast<std::uint32_t>(Address);
    for (int i = 0; i < Breakpoints.Count(); ++i) {
        const TBreakPoint &breakpoint = Breakpoints.Items(i);
        if (breakpoint.Address != address)
            continue;
        if (breakpoint.Mode == kSoftwareBreaks) {
            // The entry's own mode decides how it is undone, not the current BreakMode. A software
            // breakpoint needs its whole 64-byte row written back and checked.
            const int attempt =
                writeRowChecked(RestoredRow(breakpoint, {kBreakRowBytes, 1, kBreakInstruction}));
            if (attempt == 0)
                return false;
            DebugLog().LogText(breakLogLine("removed", address, attempt));
        } else {
            const SlotRegisters &slot = slotRegisters(Slot);
            if (!writeRegister(slot.programAddress, 0, 3) || !writeRegister(slot.passCount, 0, 1))
                return false;
        }
        // The entry goes only after the target has been restored. When a write fails it stays in
        // the list, and the removal can be tried again.
        Breakpoints.Remove(address);
        return true;
    }
    return false;
}

bool TFPIC18::AddRamBreakpoint(std::uint16_t Address, std::uint8_t Access, std::uint8_t Value,
                               std::uint8_t Slot, std::uint8_t PassCount)
{
    // RAM breakpoints exist only in the registers, so in other modes there is nothing to set and
    // the call counts as done.
    if (BreakMode != kHardwareBreaks)
        return true;
    const SlotRegisters &slot = slotRegisters(Slot);
    if (PassCount != 0 && !writeRegister(slot.passCount, PassCount, 1))
        return false;
    // An access outside 1 to 4 sets no break condition, yet a nonzero pass count has already been
    // written by then.
    if (Access < 1 || Access > 4)
        return true;
    if (!writeRegister(slot.accessWord, RamBreakAccessWord(Address, Access, Slot), 2))
        return false;
    // Accesses 2 and 4 are the ones that also use a data value; for 1 and 3 the value register is
    // left alone.
    return (Access != 2 && Access != 4) || writeRegister(slot.value, Value, 1);
}

bool TFPIC18::RemoveRamBreakpoint(std::uint16_t, std::uint8_t Slot)
{
    if (BreakMode != kHardwareBreaks)
        return true;
    const SlotRegisters &slot = slotRegisters(Slot);
    // Clears the three registers in turn and stops at the first write that fails, so a false
    // result can leave the later ones set.
    return writeRegister(slot.passCount, 0, 1) && writeRegister(slot.accessWord, 0, 2) &&
           writeRegister(slot.value, 0, 1);
}

void TFPIC18::SetBreakMode(std::uint8_t Mode)
{
    // Setting the mode already in force returns here, so the target is reset only on a real
    // change.
    if (Mode == BreakMode)
        return;
    BreakMode = Mode;
    Breakpoints.Mode = Mode;
    ResetIntoDebugger();
}

} // namespace qvx
