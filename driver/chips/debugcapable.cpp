/*
 * Turns a device record into a picture of target RAM and a debug executive, then carries debugger
 * requests to the target commands. SetDebugInfo has to come first: the alias map built there
 * decides what ReadRam and ValidRam answer, and the same record supplies the executive's image. A
 * download rebuilds DebugBlocks, cuts them, converts their addresses and writes them; verification
 * then works from those stored blocks. While the target runs, PollTarget sorts incoming messages
 * into the output stream, the byte stack and input requests. LastPc links stepping to RAM reads,
 * because some addresses read as its low byte.
 */
#include "driver/chips/debugcapable.h"

#include <algorithm>
#include <cstring>

#include "driver/chips/families.h"
#include "driver/chips/optimizealiases.h"
#include "driver/chips/progresssteps.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {


// RAM map entry kinds of the 'I' record.
enum RamMapKind : std::uint8_t {
    kEmptyEntry = 0,
    kRealRam = 1,
    kMirrorOneBankBelow = 2,
    kMirrorTwoBanksBelow = 3,
    kReadsZero = 4,
    kProgramCounterLow = 5,
    kAliasToNext = 6,
};
// An address of this value marks an unused slot of the RAM map, whatever its kind says.
constexpr std::uint16_t kNoEntry = 0xFFFF;
constexpr std::uint32_t kBankSize = 128;

// Where the entry jump of the 14-bit family lives, and the PIC18's (its J parts have none).
constexpr BlockAddress kJump14BitFileAddress = 0x4008;
constexpr BlockAddress kJumpPic18FileAddress = 0x200028;
constexpr std::uint8_t kGoto14Bit = 0x28;
constexpr std::uint8_t kGotoPic18 = 0xEF;
constexpr std::uint16_t kGotoPic18Second = 0xF000;

// Holes of up to this many addresses are read through.
constexpr int kRamReadGap = 5;
constexpr int kDefaultRamGroup = 64;
// Taken off the packet size along with the remainder by 4, so a group stays a multiple of 4: a
// packet of 64 gives 60, one of 62 gives 56.
constexpr int kPacketOverhead = 4;
// The debug executive moves data in pieces of this many bytes.
constexpr std::size_t kDebugPiece = 16;
constexpr std::int32_t kInputRetryMs = 200;

// The oscillator calibration program's configuration word 0x3184, low byte first.
constexpr BlockAddress kCalibrationConfigAddress = 0x400E;
constexpr char kCalibrationConfig[] = "\x84\x31";

// The pieces of a block as the executive takes them.
template <class Send>
void inPieces(const memdata &block, Send &&send)
{
    // A block of 40 bytes goes out as 16, 16 and 8 bytes at offsets 0, 16 and 32; an empty block
    // sends nothing.
    for (std::size_t done = 0; done < block.Data.size(); done += kDebugPiece)
        send(memdata{block.Address + static_cast<BlockAddress>(done),
                     block.Data.substr(done, kDebugPiece), kDataBlock});
}

char byteChar(std::uint32_t value)
{
    return static_cast<char>(value & 0xFF);
}

} // namespace

void TDebugCapable::Calibrate(std::uint16_t &, double &)
{
    throw EICDException(std::string(texts::kCannotCalibrate));
}

bool TDebugCapable::AddRamBreakpoint(std::uint16_t, std::uint8_t, std::uint8_t, std::uint8_t,
                                     std::uint8_t)
{
    return false;
}

bool TDebugCapable::RemoveRamBreakpoint(std::uint16_t, std::uint8_t)
{
    return false;
}

void TDebugCapable::WriteEepromBlock(const memdata &Block)
{
    WriteTargetEeprom(Block);
}

void TDebugCapable::ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    // The count travels as one byte, so callers must keep it at 255 or less; the EEPROM read below
    // has the same limit.
    ReadTargetRom(Address, static_cast<std::uint8_t>(Count), Block);
}

void TDebugCapable::ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    ReadTargetEeprom(Address, static_cast<std::uint8_t>(Count), Block);
}

void TDebugCapable::SetDebugInfo(const DeviceRecord &Record)
{
    // The base class stores the record first, because BuildAliases reads the map out of DebugInfo.
    TFPIC::SetDebugInfo(Record);
    BuildAliases();
}

void TDebugCapable::BuildAliases()
{
    // Starting from an empty list keeps a second device record from adding to the map of the
    // first.
    Aliases.Clear();
    for (int i = 1; i <= kInfoRamMapEntries; ++i) {
        const InfoRamMapEntry entry = DebugInfo.infoRamMapEntry(i);
        if (entry.address == kNoEntry)
            continue;
        const std::uint32_t address = entry.address;
        switch (entry.kind) {
        case kRealRam:
            // Real RAM is entered as an alias of itself, so lookups in both directions treat a
            // real cell and its mirrors alike.
            Aliases.AddAlias(address, address, entry.count);
            break;
        case kMirrorOneBankBelow:
            // Only noted here, since the source range may come later in the table. An entry at
            // 0xF0 with count 16 leans on 0x70 to 0x7F, and ends up as an alias, a zero range or a
            // program counter range according to what lies there.
            Aliases.AddDependancy(address, address - kBankSize, entry.count);
            break;
        case kMirrorTwoBanksBelow:
            Aliases.AddDependancy(address, address - 2 * kBankSize, entry.count);
            break;
        case kReadsZero:
            Aliases.AddZeroRange(address, entry.count);
            break;
        case kProgramCounterLow:
            Aliases.AddPcRange(address, entry.count);
            break;
        case kAliasToNext:
            // The next entry holds the target and is used up; the last entry has none.
            if (i < kInfoRamMapEntries)
                Aliases.AddAlias(address, DebugInfo.infoRamMapEntry(++i).address, entry.count);
            break;
        default:
            break;
        }
    }
    // Dependencies are resolved in table order and then dropped, so a mirror of another mirror has
    // to stand after it in the table to find its entries.
    Aliases.ResolveDependancies();
}

// Builds the executive's image and, for some families, the jump that leads to it, all with file
// addresses. A record whose image is too short is refused before the earlier blocks are touched.
void TDebugCapable::buildDebugBlocks()
{
    const std::uint8_t family = compilerId();
    const std::uint32_t execAddress = DebugInfo.infoExecAddress();
    const std::uint32_t length = DebugInfo.infoExecLength();
    // The length counts two-byte words unless the family says otherwise: 256 means 512 bytes here,
    // but 256 bytes on the PIC18. For the 24-bit family every 4 units hold 3 bytes, so 1024 gives
    // 768.
    std::size_t bytes = length * 2u;
    if (family == kPic18)
        bytes = length;
    else if (family == kFamily24Bit)
        bytes = length / 4 * 3;
    const auto image = DebugInfo.infoExecImage();
    if (bytes > image.size())
        throw EICDException(std::string(texts::kExecutiveBeyondRecord));

    // The blocks of an earlier download were converted already: they are built afresh.
    DebugBlocks.clear();
    AddressesConverted = false;
    // File addresses count bytes, so a word address is doubled (0x1F00 becomes 0x3E00), while
    // PIC18 addresses are bytes already.
    DebugBlocks.push_back({family == kPic18 ? execAddress : execAddress * 2,
                           ByteString(reinterpret_cast<const char *>(image.data()), bytes)});
    // The jump is a goto, low byte first, with the address merged into the opcode: for 0x1F00 the
    // bytes are 00 2F. Families matching neither branch get no jump block.
    if (family == kFamily14Bit) {
        DebugBlocks.push_back({kJump14BitFileAddress,
                               ByteString{byteChar(execAddress),
                                          static_cast<char>(kGoto14Bit | ((execAddress >> 8) & 0x0F))}});
    } else if (family == kPic18 && ChipName().find('J') == std::string::npos) {
        // A PIC18 goto holds the address divided by two, its low 8 bits in the first word and the
        // next 12 in the second. For 0x1FDC0 that is 0xFEE0, giving the bytes E0 EF FE F0.
        const std::uint16_t second = kGotoPic18Second | ((execAddress >> 9) & 0xFFF);
        DebugBlocks.push_back({kJumpPic18FileAddress,
                               ByteString{byteChar(execAddress >> 1), static_cast<char>(kGotoPic18),
                                          byteChar(second), byteChar(second >> 8)}});
    }
}

void TDebugCapable::DownloadDebugExecutive(TDownloadProgressCallback Progress, bool CanCancel,
                                           bool VerifyCanCancel, int WriteLo, int WriteHi,
                                           int VerifyLo, int VerifyHi)
{
    buildDebugBlocks();
    Caption = texts::kDebuggerCaption;
    // Cutting comes before the conversion, so each piece has its own start address converted in
    // the loop below.
    DebugBlocks = CutBlocks(DebugBlocks, static_cast<std::size_t>(WriteBlockSize()),
                            compilerId() == kPic18, ThreeByteWords);
    for (StoredMem &block : DebugBlocks)
        block.Address = ToDeviceAddress(block.Address);
    // The debug blocks are fresh on each download, but ConfigBlock outlives it; the flag keeps a
    // repeated download from converting its address twice.
    if (!ConfigConverted)
        ConfigBlock.Address = ToDeviceAddress(ConfigBlock.Address);
    AddressesConverted = true;
    ConfigConverted = true;

    // No executive (a J part of the PIC18 family, a 24-bit part without one): no steps.
    ProgressSteps steps(Progress, CanCancel, std::string(texts::kDownloadingDebugger));
    steps.spread(WriteLo, WriteHi, DebugExecutiveSize());
    std::size_t written = 0;
    for (const StoredMem &block : DebugBlocks) {
        // Cancelling is asked for before each block, not within one, and the progress counts the
        // bytes already written.
        if (!steps.done(static_cast<double>(written)))
            canceled<EICDMemoryWriteFailed>(*this);
        WriteProgramBlock(block.ToMemData());
        written += block.Data.size();
    }
    VerifyDebugExecutive(Progress, VerifyCanCancel, VerifyLo, VerifyHi, false);
}

void TDebugCapable::VerifyDebugExecutive(TDownloadProgressCallback Progress, bool CanCancel,
                                         int Lo, int Hi, bool PrepareAccess)
{
    // Verification uses the blocks of the last download, whose addresses are device addresses by
    // then. The emptiness test guards front(), which needs at least one block.
    if (PrepareAccess && !DebugBlocks.empty())
        BeginRead(DebugBlocks.front().Address);
    ProgressSteps steps(Progress, CanCancel, std::string(texts::kVerifyDataCaption) + Caption);
    steps.spread(Lo, Hi, DebugExecutiveSize());
    // A verify stopped half way compared only part of the executive: it must not pass.
    if (!steps.at(Lo))
        canceled<EICDMemoryVerifyFailed>(*this);
    std::size_t done = 0;
    verifyBlocks(steps, DebugBlocks, true, done);
}

int TDebugCapable::DebugExecutiveSize() const
{
    std::size_t total = 0;
    for (const StoredMem &block : DebugBlocks)
        total += block.Data.size();
    return static_cast<int>(total);
}

// Maps the window onto real cells, reads those in groups, and spreads each byte back over the
// window. With 0xF0 mirroring 0x70, a read of 0x70 to 0xFF fetches that cell's group once and
// fills both Buffer[0] and Buffer[0x80]. Buffer must hold Count bytes.
void TDebugCapable::ReadRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer)
{
    std::fill_n(Buffer, Count, 0);
    const std::uint32_t first = Address;
    // Kept in 32 bits, so a window reaching the top of the 16-bit range ends at 0x10000 instead of
    // wrapping to 0.
    const std::uint32_t end = first + Count;
    TOptimizeAliases groups;
    for (std::uint32_t a = first; a < end; ++a)
        if (std::uint32_t real = 0; Aliases.Resolve(a, real))
            groups.Add(real, 1);
    const int packet = UsablePacketSize();
    groups.Optimize(kRamReadGap,
                    packet == 0 ? kDefaultRamGroup : packet - kPacketOverhead - packet % 4);

    for (int g = 0; g < groups.Count(); ++g) {
        const TMemoryGroup &group = groups.Items(g);
        memdata block;
        const auto count = static_cast<std::uint8_t>(group.Count);
        if (compilerId() == kFamily24Bit)
            ReadRam16(group.Address, count, block);
        else
            ReadRam8(group.Address, count, block);
        // Each byte read goes to every address of the window that maps onto its cell.
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            const std::uint32_t real = group.Address + static_cast<std::uint32_t>(i);
            std::uint32_t alias = 0;
            // FindAliasOf returns the index to go on from, so the loop visits each alias of the
            // cell. Bytes read only to bridge a hole, and aliases outside the window, are dropped
            // by the range test.
            for (int next = Aliases.FindAliasOf(real, alias, 0); next >= 0;
                 next = Aliases.FindAliasOf(real, alias, next))
                if (alias >= first && alias < end)
                    Buffer[alias - first] = static_cast<std::uint8_t>(block.Data[i]);
        }
    }
    // Runs last so that these ranges override whatever the aliases stored. With LastPc at 0x1234 a
    // program counter address reads 0x34.
    for (std::uint32_t a = first; a < end; ++a) {
        if (Aliases.IsZero(a))
            Buffer[a - first] = 0;
        else if (Aliases.IsPc(a))
            Buffer[a - first] = static_cast<std::uint8_t>(LastPc & 0xFF);
    }
}

void TDebugCapable::WriteRam(const memdata &Block)
{
    // The addresses go out as given; unlike ReadRam, writing does not consult the alias map.
    inPieces(Block, [](const memdata &piece) { WriteRamCmd(piece); });
}

void TDebugCapable::WriteEepromDebug(const memdata &Block)
{
    inPieces(Block, [](const memdata &piece) { WriteDataEepromDebug(piece); });
}

void TDebugCapable::ReadEepromDebug(std::uint16_t Address, std::uint16_t Count, memdata &Block)
{
    Block = memdata{Address, {}, kDataBlock};
    for (std::uint32_t done = 0; done < Count; done += kDebugPiece) {
        memdata piece;
        // The last piece takes what is left: a count of 40 is read as 16, 16 and 8.
        const auto count = static_cast<std::uint8_t>(std::min<std::uint32_t>(kDebugPiece, Count - done));
        ReadDataEepromDebug(Address + done, count, piece);
        Block.Data += piece.Data;
    }
}

void TDebugCapable::WriteRomDebugBlock(const memdata &Block)
{
    WriteRomDebug(Block);
}

void TDebugCapable::ReadRomDebugRange(std::uint32_t Address, std::uint32_t Count,
                                      std::uint8_t *Buffer)
{
    // Whole words in every piece but the last: six bytes are whole words of every family.
    const auto limit = std::min<std::uint32_t>(static_cast<std::uint32_t>(WriteBlockSize()), 255);
    // A limit of 255 gives pieces of 252 and a limit of 64 gives 60; a limit below 6 still gives
    // 6, so the loop always advances.
    const std::uint32_t piece = std::max<std::uint32_t>(limit / 6 * 6, 6);
    std::uint32_t address = Address;
    for (std::uint32_t done = 0; done < Count;) {
        const std::uint32_t count = std::min(piece, Count - done);
        memdata block;
        ReadRomDebug(address, static_cast<std::uint8_t>(count), block);
        // Must precede the copy, which takes count bytes from the answer whatever its real length.
        if (block.Data.size() != count)
            throw EICDMemoryReadFailed(std::string(texts::kShortVerifyRead));
        std::memcpy(Buffer + done, block.Data.data(), count);
        done += count;
        // Device addresses advance differently from bytes: 60 bytes are 40 addresses with
        // three-byte words, 60 on the PIC18 and 30 elsewhere.
        if (ThreeByteWords)
            address += count / 3 * 2;
        else if (compilerId() == kPic18)
            address += count;
        else
            address += count / 2;
    }
}

void TDebugCapable::ReadWorkingRegister(memdata &Block)
{
    const std::uint16_t w = DebugInfo.infoWRegister();
    if (ThreeByteWords)
        ReadRam16(w, 2, Block);
    else
        ReadRam8(w, 1, Block);
}

std::uint32_t TDebugCapable::Step()
{
    // Stored as well as returned, so the next ReadRam shows the new program counter.
    LastPc = SingleStepTarget();
    return LastPc;
}

void TDebugCapable::ValidRam(std::uint16_t Start, std::uint16_t Count, std::uint8_t *Buffer)
{
    const std::uint32_t end = std::uint32_t(Start) + Count;
    for (std::uint32_t a = Start; a < end; ++a) {
        std::uint32_t real = 0;
        // Zero ranges are tested first and count as absent even where an alias also covers them;
        // program counter ranges count as existing although no cell backs them.
        const bool exists = !Aliases.IsZero(a) && (Aliases.IsPc(a) || Aliases.Resolve(a, real));
        Buffer[a] = exists ? 1 : 0;
    }
}

bool TDebugCapable::answerInputRequest()
{
    while (Running) {
        try {
            // The byte leaves the queue only once it went out, so a failed send loses nothing.
            while (Running && TargetStream.Count() == 0)
                Delay(1);
            // The wait also ends when the run does, possibly with nothing queued; this test keeps
            // GetItem(0) off an empty queue.
            if (!Running)
                break;
            SendUserStreamByte(TargetStream.GetItem(0));
            TargetStream.Pop();
            return true;
        } catch (const EICDException &) {
            // After the pause the same byte is tried again, for as long as the target is running.
            Delay(kInputRetryMs);
        }
    }
    return false;
}

bool TDebugCapable::PollTarget(QVXPacket &Packet)
{
    std::uint8_t first = 0;
    if (!ReceivePacketOrStream(Packet, first, 0))
        return false;
    if (first != kLinkStreamMarker)
        return true;
    if (Packet.Data.empty())
        return false;
    const auto kind = static_cast<std::uint8_t>(Packet.Data[0]);
    switch (kind) {
    case kStreamPush:
        // The pushed value is the third byte of the message; a shorter message is ignored.
        if (Packet.Data.size() >= 3)
            TargetStack.Push(static_cast<std::uint8_t>(Packet.Data[2]));
        return false;
    case kStreamPop:
        TargetStack.Pop();
        return false;
    case kStreamRequest:
        // An answered request leaves the caller nothing to do, hence the negation. This call can
        // block until input arrives or the run ends.
        return !answerInputRequest();
    default:
        // Any other first byte is itself the character the target put out.
        TargetStream.Push(kind);
        return false;
    }
}

void TDebugCapable::SendTargetInput(std::uint8_t Value)
{
    TargetStream.AddInput(Value);
}

void TDebugCapable::SetStreamCallback(TTargetOutputRoutine Callback)
{
    TargetStream.SetCallback(Callback);
}

void TDebugCapable::ReadTargetStack(std::uint16_t &Depth, std::uint8_t *Buffer) const
{
    Depth = static_cast<std::uint16_t>(TargetStack.Count());
    // Without a buffer only the depth is given, which lets a caller learn how many bytes to
    // provide.
    if (!Buffer)
        return;
    for (std::int32_t i = 0; i < TargetStack.Count(); ++i)
        Buffer[i] = TargetStack.GetItem(i);
}

double TDebugCapable::MeasureClock()
{
    const DriverState &state = driverContext().state;
    // If either boot flag is set the speed reading is converted as a divisor; otherwise the
    // conversion also needs the family byte at address 0 of the ICD's EEPROM.
    if (state.IcdBootSeen || state.TavroBootSeen)
        return ClockFromDivisor(GetTargetSpeed());
    memdata family;
    ReadIcdEeprom(0, 1, family);
    if (family.Data.empty())
        throw EICDException(std::string(texts::kInternalErrorCaps));
    return ClockFromFamily(static_cast<std::uint8_t>(family.Data[0]), GetTargetSpeed());
}

void TDebugCapable::PrepareCalibrationConfig()
{
    BeginDownload();
    EraseForDownload(true);
    SetCalibrationConfig();
}

void TDebugCapable::SetCalibrationConfig()
{
    // Only replaces the stored configuration block; nothing is sent to the target here.
    ConfigBlock = memdata{kCalibrationConfigAddress, ByteString(kCalibrationConfig, 2), kDataBlock};
}

} // namespace qvx
