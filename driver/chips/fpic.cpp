/*
 * Holds a chip's memory image and carries it between HEX files, the programming unit and the
 * host's buffers. Loading and reading fill the block lists through AddLoadedRecord; Download and
 * Verify later turn program addresses into device addresses once, guarded by AddressesConverted,
 * so blocks must be split before that. Family classes supply the differences through hooks such as
 * BeginProgramWrite, ReadProgramBlock and ToDeviceAddress. BurnFlags decides which memories take
 * part, and an operation on an excluded memory does nothing or returns 0.
 */
#include "driver/chips/fpic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "driver/chips/families.h"
#include "driver/chips/progresssteps.h"
#include "driver/commands/qvxcommands.h"
#include "driver/files/hexloader.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::uint8_t kErasedByte = 0xFF;
// A unit that reports fewer bytes per packet than this told us nothing usable.
constexpr int kSmallestPacket = 16;
constexpr int kDefaultBlockSize = 64;
constexpr int kPacketOverhead = 4;
constexpr int kBlockGranule = 6;
constexpr std::uint32_t kReadPiece = 16;
constexpr std::uint32_t kEepromReadPiece = 8;
constexpr std::uint32_t kIdLocationBytes = 8;
constexpr BlockAddress kPic18IdLocation = 0x200000;
constexpr BlockAddress kExtraProgramStart = 0x1000000; // the 24-bit family's second range
constexpr std::uint32_t kExtraProgramBytes = 2944;
constexpr std::uint32_t kConfigFirstRecord = 16;
constexpr const char *kMcp250xx = "MCP250XX";
constexpr BlockAddress kMcp250xxStart = 32;
constexpr std::uint8_t kRewriteAlgorithm1 = 14;
constexpr std::uint8_t kRewriteAlgorithm2 = 15;
constexpr std::uint16_t kMcpConfigMask = 7;
constexpr std::uint16_t kErased14Bit = 0x3FFF;
constexpr std::uint16_t kErased12Bit = 0xFFF;
constexpr BlockAddress kConfig12BitFileAddress = 0xFFF;

// The backup calibration word of the small parts that keep one.
struct BackupCalibration {
    std::string_view chip;
    std::uint32_t address;
};
constexpr BackupCalibration kBackupCalibrations[] = {
    {"PIC10F200", 0x104}, {"PIC10F204", 0x104}, {"PIC10F220", 0x104}, {"PIC10F202", 0x204},
    {"PIC10F206", 0x204}, {"PIC10F222", 0x204}, {"PIC12F508", 0x204}, {"PIC12F509", 0x404},
    {"PIC12F510", 0x404}, {"PIC16F505", 0x404}, {"PIC16F506", 0x404},
};

int totalBytes(const BlockList &blocks)
{
    std::size_t total = 0;
    for (const StoredMem &block : blocks)
        total += block.Data.size();
    return static_cast<int>(total);
}

ByteString bytesOf(const std::uint8_t *data, std::uint32_t count)
{
    // A null pointer or a count of 0 gives an empty string, so missing data counts as a range of
    // no bytes.
    return count == 0 || !data ? ByteString() : ByteString(reinterpret_cast<const char *>(data), count);
}

// The patch takes the address; the data goes after what is staged already.
int stagePatch(StoredMem &patch, bool takesPart, std::uint32_t address, std::uint32_t count,
               const std::uint8_t *data)
{
    // The result is the total staged so far, not this call's share: 4 bytes followed by 6 return
    // 10. It is 0 when the burn flag excludes the memory.
    if (!takesPart)
        return 0;
    patch.Address = address;
    patch.Data += bytesOf(data, count);
    return static_cast<int>(patch.Data.size());
}

std::uint16_t wordOf(const std::uint8_t bytes[2])
{
    // Low byte first: 0x50, 0x34 gives 0x3450.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Three bytes of each 24-bit word widened to the file's four.
ByteString widened(const ByteString &data)
{
    // Each complete group of three gets a zero after it: 11 22 33 44 55 66 becomes 11 22 33 00 44
    // 55 66 00. An incomplete last group gets no filler.
    ByteString wide;
    for (std::size_t i = 0; i < data.size(); ++i) {
        wide += data[i];
        if (i % 3 == 2)
            wide += '\0';
    }
    return wide;
}

} // namespace

// Copies the blocks byte by byte into new ones of at most size bytes, joining neighbours whose
// addresses run on and starting a new block at each gap. The order of the input is kept and
// nothing is sorted, so blocks that adjoin in address but not in the list stay apart.
BlockList CutBlocks(const BlockList &blocks, std::size_t size, bool oddStartsLower,
                    bool threeByteWords)
{
    size = std::max<std::size_t>(size, 2);
    BlockList cut;
    // A signed 64-bit value lets -1 stand for no address yet, and stepping past the top of the
    // 32-bit range does not wrap to 0.
    std::int64_t next = -1;
    const auto start = [&](std::int64_t address) {
        // An odd start moves down one byte and is filled with the erased value, so data at 0x101
        // becomes a block at 0x100 that begins with 0xFF. The filler counts towards the block
        // size.
        if (oddStartsLower && address % 2 != 0)
            cut.push_back({static_cast<BlockAddress>(address - 1),
                           ByteString(1, static_cast<char>(kErasedByte))});
        else
            cut.push_back({static_cast<BlockAddress>(address), {}});
    };
    for (const StoredMem &source : blocks) {
        if (source.Data.empty())
            continue;
        // A source block that continues the last one is appended to it while there is room; its
        // address is compared with where the previous data ended.
        if (cut.empty() || source.Address != next || cut.back().Data.size() >= size)
            start(source.Address);
        next = source.Address;
        for (std::size_t i = 0; i < source.Data.size(); ++i) {
            if (cut.back().Data.size() >= size)
                start(next);
            cut.back().Data += source.Data[i];
            ++next;
            // Three data bytes occupy four file addresses, so the address skips one after each
            // word. Twelve bytes from 0x100 end at 0x110, and a record starting there joins the
            // run.
            if (threeByteWords && i % 3 == 2)
                ++next;
        }
    }
    return cut;
}

void TFPIC::ClearProgram()
{
    ProgramBlocks.clear();
    ProgramRows.clear();
}

// Resets the conversion flags along with the blocks; a flag left over from the previous image
// would keep the new one from being split or converted. ConfigBlock is not reset in this list, and
// FillBlankImage empties its data itself.
void TFPIC::ClearImage()
{
    ClearEeprom();
    ClearProgram();
    AddressesConverted = false;
    ConfigConverted = false;
    ConfigRecords.clear();
    DebugBlocks.clear();
    StackBlocks.clear();
    StrayRecord.reset();
    WideImage = false;
}

void TFPIC::NoteStrayRecord(BlockAddress FileAddress)
{
    // Only the first stray address is kept, and that is the one RefuseStrayRecord names.
    if (!StrayRecord)
        StrayRecord = FileAddress;
}

void TFPIC::RefuseStrayRecord() const
{
    if (!StrayRecord)
        return;
    throw EICDException(std::string(texts::kRecordOutsideChip) + "0x" + hexText(*StrayRecord) +
                        std::string(texts::kRecordOutsideChipTail) + ChipName());
}

void TFPIC::SetDebugInfo(const DeviceRecord &Record)
{
    DebugInfo = Record;
    DebugInfoValid = true;
}

void TFPIC::SetDevice(const DeviceRecord &Record)
{
    Device = Record;
    DeviceValid = true;
}

std::string TFPIC::ChipName() const
{
    return DeviceValid ? Device.name() : std::string();
}

// Replaces the image with the contents of a HEX file. A file that cannot be opened leaves the old
// image in place, while a format error found later leaves the records taken up to then. An empty
// Error means success.
void TFPIC::LoadHexFile(const std::string &FileName, std::string &Comment, std::string &Error)
{
    Error.clear();
    THEXLoader reader;
    if (!reader.Open(FileName)) {
        Error = std::string(texts::kCouldNotOpenFile) + FileName;
        return;
    }
    ClearImage();
    try {
        memdata record;
        // Only the end record or the end of the file ends a load; a data record without data
        // in between is passed over.
        while (reader.ReadRecord(false, record)) {
            if (!record.Data.empty())
                AddLoadedRecord(record, &reader);
        }
    } catch (const EICDException &) {
        Error = texts::kBadFileFormat;
        return;
    }
    // The caption is the name after the last slash, or the whole name when there is none.
    const std::size_t slash = FileName.find_last_of('/');
    Caption = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    Comment = THEXLoader::ReadTrailerComment(FileName);
    // This runs outside the try block, so an exception from the family's finishing step reaches
    // the caller and does not become a file format error.
    FinishLoad();
}

int TFPIC::EepromSize() const
{
    return totalBytes(EepromBlocks);
}

int TFPIC::ProgramSize() const
{
    return totalBytes(ProgramBlocks);
}

int TFPIC::StackSize() const
{
    return totalBytes(StackBlocks);
}

int TFPIC::UsablePacketSize()
{
    const int packet = GetMaxPacketSize();
    // Returns 0 for a packet size too small to use, which WriteBlockSize takes as the signal for
    // its default.
    return packet < kSmallestPacket ? 0 : packet;
}

int TFPIC::WriteBlockSize()
{
    const int packet = UsablePacketSize();
    if (packet == 0)
        return kDefaultBlockSize;
    // A multiple of six ends on a whole 16-bit and a whole 24-bit word alike. A packet of 64
    // leaves 60 after the overhead, so blocks are 60 bytes; a packet of 16 gives 12.
    return (packet - kPacketOverhead) / kBlockGranule * kBlockGranule;
}

void TFPIC::SplitBlocks(int Size)
{
    // The cut follows file addresses, where a 24-bit word takes four; device addresses would look
    // like gaps or overlaps, so converted blocks stay as they are.
    if (AddressesConverted)
        return;
    const auto size = static_cast<std::size_t>(std::max(Size, 1));
    ProgramBlocks = CutBlocks(ProgramBlocks, size, compilerId() == kPic18, ThreeByteWords);
    EepromBlocks = CutBlocks(EepromBlocks, size, false, false);
}

void TFPIC::ToDeviceAddresses()
{
    // The conversion must happen once only, because Download and the Verify it may call both ask
    // for it. With a family that halves addresses, a second pass would turn 0x200 into 0x80 rather
    // than 0x100.
    if (AddressesConverted)
        return;
    for (StoredMem &block : ProgramBlocks)
        block.Address = ToDeviceAddress(block.Address);
    // The configuration block has its own flag, so a family can convert it separately. EEPROM
    // blocks are left out because they already hold EEPROM addresses.
    if (!ConfigConverted)
        ConfigBlock.Address = ToDeviceAddress(ConfigBlock.Address);
    AddressesConverted = true;
    ConfigConverted = true;
}

void TFPIC::MergeEepromPatch()
{
    if (!(BurnFlags & kBurnEeprom) || EepromPatch.Data.empty())
        return;
    // Each patch byte goes into the block whose range holds its address, wherever the image
    // starts and whatever gaps it has; bytes no block holds become blocks of their own.
    BlockList uncovered;
    for (std::size_t i = 0; i < EepromPatch.Data.size(); ++i) {
        const BlockAddress address = EepromPatch.Address + static_cast<BlockAddress>(i);
        // The first block that holds the address wins. With a block covering 0 to 7 and four patch
        // bytes from 6, bytes 6 and 7 are replaced, and 8 and 9 become a new block.
        const auto holder = std::find_if(EepromBlocks.begin(), EepromBlocks.end(),
                                         [&](const StoredMem &block) {
                                             return address >= block.Address &&
                                                    address - block.Address < block.Data.size();
                                         });
        if (holder != EepromBlocks.end()) {
            holder->Data[address - holder->Address] = EepromPatch.Data[i];
            continue;
        }
        // A covered byte in between breaks the run, so the next uncovered one opens another block.
        if (uncovered.empty() ||
            uncovered.back().Address + uncovered.back().Data.size() != address)
            uncovered.push_back({address, {}});
        uncovered.back().Data += EepromPatch.Data[i];
    }
    if (!uncovered.empty()) {
        // The size comes from Download, which must set it before merging. The new blocks are cut
        // here because the image has been split by then.
        const auto size = static_cast<std::size_t>(m_downloadBlockSize);
        for (StoredMem &block : CutBlocks(uncovered, size, false, false))
            EepromBlocks.push_back(std::move(block));
    }
    // The patch is used up, so the next download does not apply it again.
    EepromPatch = StoredMem{};
}

// Writes EEPROM first, then program memory, and verifies if the family wants it. The configuration
// is not written here; WriteConfig does that. EraseFirst reaches both EraseForDownload and the
// Begin hooks, so a family can erase everything at the start or each memory just before its first
// block.
void TFPIC::Download(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                     int WriteLo, int WriteHi, int VerifyLo, int VerifyHi, bool EraseFirst)
{
    BeginDownload();
    if (!deviceNamed(kMcp250xx))
        EraseForDownload(EraseFirst);
    m_downloadBlockSize = WriteBlockSize();
    // Splitting needs file addresses and so comes before the conversion. The patches come last:
    // they are merged into blocks already cut and addressed for the device.
    SplitBlocks(m_downloadBlockSize);
    ToDeviceAddresses();
    MergeRomPatch();
    MergeEepromPatch();

    const bool eeprom = BurnFlags & kBurnEeprom;
    const bool program = BurnFlags & kBurnProgram;
    ProgressSteps steps(Progress, CanCancel, std::string(texts::kWriteDataCaption) + Caption);
    // Only memories that will be written count towards the total, otherwise the bar would stop
    // short.
    steps.spread(WriteLo, WriteHi, (eeprom ? EepromSize() : 0) + (program ? ProgramSize() : 0));
    std::size_t done = 0;
    const auto progressed = [&] {
        if (steps.done(static_cast<double>(done)))
            return;
        canceled<EICDMemoryWriteFailed>(*this);
    };
    // The host's bar starts at the range's low end, as the verify's does.
    const bool writesSomething = (eeprom && !EepromBlocks.empty()) ||
                                 (program && !ProgramBlocks.empty());
    if (writesSomething)
        progressed();
    if (eeprom && !EepromBlocks.empty()) {
        BeginEepromWrite(EepromBlocks.front().Address, EraseFirst);
        // The algorithm is selected after the Begin hook, since in some families that hook runs an
        // erase of its own.
        SelectAlgorithm();
        for (const StoredMem &block : EepromBlocks) {
            WriteEepromBlock(block.ToMemData());
            done += block.Data.size();
            progressed();
        }
        EndEepromWrite();
    }
    if (program && !ProgramBlocks.empty()) {
        progressed();
        BeginProgramWrite(ProgramBlocks.front().Address, EraseFirst);
        for (const StoredMem &block : ProgramBlocks) {
            memdata written = block.ToMemData();
            // A PIC18 block of odd length is padded with the erased value, so 7 bytes go out as 8.
            // Only the copy grows; the image keeps its length for the verify.
            if (compilerId() == kPic18 && written.Data.size() % 2 != 0)
                written.Data += static_cast<char>(kErasedByte);
            WriteProgramBlock(written);
            done += written.Data.size();
            progressed();
        }
    }
    if (VerifyAfterDownload())
        Verify(Progress, VerifyCanCancel, VerifyLo, VerifyHi, false, false);
}

bool TFPIC::VerifyEepromBlock(const memdata &Block, memdata &Actual)
{
    // Starting from an empty result keeps bytes of an earlier read out of the comparison. A short
    // read compares unequal, and handleDifference then tells it apart from wrong data.
    Actual = memdata{};
    ReadEepromBlock(Block.Address, static_cast<std::uint32_t>(Block.Data.size()), Actual);
    return Actual.Data == Block.Data;
}

bool TFPIC::VerifyProgramBlock(const memdata &Block, memdata &Actual)
{
    Actual = memdata{};
    ReadProgramBlock(Block.Address, static_cast<std::uint32_t>(Block.Data.size()), Actual);
    return Actual.Data == Block.Data;
}

bool TFPIC::VerifyConfigMasked(const memdata &Expected, memdata &Actual, std::uint16_t)
{
    // The default reads nothing and reports a match; a family whose configuration can be checked
    // overrides it.
    Actual = Expected;
    return true;
}

bool TFPIC::VerifyConfigBlock(const memdata &Expected, memdata &Actual)
{
    Actual = Expected;
    return true;
}

void TFPIC::handleDifference(const memdata &Expected, const memdata &Actual, std::uint8_t Kind)
{
    // A read of another length says nothing about the memory's contents, so it is thrown as a
    // failure and no bytes are listed. A difference of equal length is only recorded, and the
    // verify goes on if RecordMismatch returns.
    if (Actual.Data.size() != Expected.Data.size())
        throw EICDMemoryVerifyFailed(std::string(texts::kShortVerifyRead));
    RecordMismatch(Expected, Actual, Kind);
}

void TFPIC::verifyBlocks(ProgressSteps &steps, const BlockList &blocks, bool program,
                         std::size_t &done)
{
    for (const StoredMem &block : blocks) {
        // Blocks are compared as they were cut for writing, one read for each block.
        const memdata expected = block.ToMemData();
        memdata actual;
        const bool same = program ? VerifyProgramBlock(expected, actual)
                                  : VerifyEepromBlock(expected, actual);
        if (!same)
            handleDifference(expected, actual, program ? kMismatchProgram : kMismatchEeprom);
        done += block.Data.size();
        // A verify stopped half way compared only part of the chip: it must not pass.
        if (!steps.done(static_cast<double>(done))) {
            canceled<EICDMemoryVerifyFailed>(*this);
        }
    }
}

// Compares program memory, then EEPROM, then, if asked, the configuration. Download passes false
// for both CheckConfig and PrepareAccess; WriteConfig makes its own comparison after writing the
// configuration. A caller that verifies on its own needs PrepareAccess, so that BeginRead and
// BeginEepromRead run first.
void TFPIC::Verify(TDownloadProgressCallback Progress, bool CanCancel, int Lo, int Hi,
                   bool CheckConfig, bool PrepareAccess)
{
    ToDeviceAddresses();
    MaskReservedConfig();
    PreserveCalibration();
    const bool eeprom = BurnFlags & kBurnEeprom;
    const bool program = BurnFlags & kBurnProgram;
    if (PrepareAccess && !ProgramBlocks.empty())
        BeginRead(ProgramBlocks.front().Address);
    ProgressSteps steps(Progress, CanCancel, std::string(texts::kVerifyDataCaption) + Caption);
    const int total = (eeprom ? EepromSize() : 0) + (program ? ProgramSize() : 0);
    steps.spread(Lo, Hi, total);
    if (!steps.at(Lo)) {
        canceled<EICDMemoryVerifyFailed>(*this);
    }
    std::size_t done = 0; // EEPROM progress goes on from where program memory left it
    if (program)
        verifyBlocks(steps, ProgramBlocks, true, done);
    if (PrepareAccess && !EepromBlocks.empty())
        BeginEepromRead(EepromBlocks.front().Address);
    if (eeprom)
        verifyBlocks(steps, EepromBlocks, false, done);
    if ((BurnFlags & kBurnConfig) && CheckConfig)
        VerifyConfig();
}

void TFPIC::VerifyRange(TDownloadProgressCallback Progress, bool CanCancel, bool CheckConfig,
                        bool PrepareAccess)
{
    Verify(Progress, CanCancel, 0, 100, CheckConfig, PrepareAccess);
}

void TFPIC::Program(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                    bool EraseFirst)
{
    // Writing and verifying each get the full range, so the bar runs from 0 to 100 for either
    // phase.
    Download(Progress, CanCancel, VerifyCanCancel, 0, 100, 0, 100, EraseFirst);
}

void TFPIC::VerifyConfig()
{
    if (!(BurnFlags & kBurnConfig) || ConfigBlock.Data.empty())
        return;
    memdata actual;
    bool same = false;
    // Three routes compare the configuration: the MCP250XX under a mask, the 24-bit family through
    // its own block check, and the rest as ordinary program memory.
    if (deviceNamed(kMcp250xx))
        same = VerifyConfigMasked(ConfigBlock, actual, kMcpConfigMask);
    else if (compilerId() == kFamily24Bit)
        same = VerifyConfigBlock(ConfigBlock, actual);
    else
        same = VerifyProgramBlock(ConfigBlock, actual);
    if (!same)
        handleDifference(ConfigBlock, actual, kMismatchConfig);
}

// Writes the configuration between its Begin and Finish hooks and compares it afterwards. The
// address must already be a device address, because nothing here converts it.
void TFPIC::WriteConfig()
{
    if (!(BurnFlags & kBurnConfig))
        return;
    if (!ConfigBlock.Data.empty()) {
        BeginConfigWrite();
        WriteProgramBlock(ConfigBlock);
        AfterConfigWrite();
        const std::uint8_t algorithm = DeviceValid ? Device.algorithmCode() : 0;
        // Two algorithm codes, or the RewriteConfig setting, need the same block written a second
        // time, after AfterConfigWrite and before FinishConfigWrite.
        if ((DeviceValid && (algorithm == kRewriteAlgorithm1 || algorithm == kRewriteAlgorithm2)) ||
            RewriteConfig)
            WriteProgramBlock(ConfigBlock);
        FinishConfigWrite();
        VerifyConfig();
    }
    // Runs for an empty configuration too, because a family may close its whole write sequence
    // here, as TFMCTARGET does. An exception above skips it.
    EndConfigWrite();
}

int TFPIC::writeRange(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                      std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer,
                      bool program)
{
    // The caller passes device addresses; the flag keeps a later split or conversion away from
    // them.
    AddressesConverted = true;
    if (!(BurnFlags & (program ? kBurnProgram : kBurnEeprom)))
        return 0;
    // The range replaces the whole block list of that memory, so an image loaded before is gone
    // from it. A null buffer gives an empty range, and the result is then 0.
    const StoredMem range{Address, bytesOf(Buffer, Count)};
    (program ? ProgramBlocks : EepromBlocks) = BlockList{range};
    BeginWrite();
    AfterBeginWrite();
    if (program)
        BeginProgramModify(Address);
    // One packet holds one write block: a long range goes as pieces, each announced first.
    const std::size_t piece = static_cast<std::size_t>(WriteBlockSize());
    ProgressSteps steps(Progress, true, RangeCaption);
    steps.spread(0, 100, static_cast<int>(Count));
    // With blocks of 60 bytes, 130 bytes go as 60, 60 and 10, at offsets 0, 60 and 120. The
    // progress shown before a piece counts only the bytes already written.
    for (std::size_t done = 0; done < range.Data.size(); done += piece) {
        if (!steps.done(static_cast<double>(done))) {
            canceled<EICDMemoryWriteFailed>(*this);
        }
        const memdata block{Address + static_cast<BlockAddress>(done),
                            range.Data.substr(done, piece), kDataBlock};
        if (program)
            WriteProgramBlock(block);
        else
            WriteEepromBlock(block);
    }
    return static_cast<int>(range.Data.size());
}

int TFPIC::WriteProgram(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                        std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer)
{
    return writeRange(Progress, RangeCaption, Address, Count, Buffer, true);
}

int TFPIC::WriteEeprom(TDownloadProgressCallback Progress, const std::string &RangeCaption,
                       std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Buffer)
{
    return writeRange(Progress, RangeCaption, Address, Count, Buffer, false);
}

void TFPIC::readRange(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer,
                      bool program)
{
    // Returns with Buffer untouched when the burn flag excludes the memory, so callers should fill
    // it beforehand, as ReadOscCal does with zeros.
    if (Count == 0 || !(BurnFlags & (program ? kBurnProgram : kBurnEeprom)))
        return;
    BeginRead(Address);
    // The step is the number of bytes that arrived, so a short answer is followed by a request for
    // the rest: 40 bytes are asked for as 16, 16 and 8.
    for (std::uint32_t done = 0; done < Count;) {
        memdata piece;
        const std::uint32_t count = std::min<std::uint32_t>(kReadPiece, Count - done);
        if (program)
            ReadProgramBlock(Address + done, count, piece);
        else
            ReadEepromBlock(Address + done, count, piece);
        // An empty answer would repeat the same request for ever. The loop ends, and the rest of
        // Buffer keeps its old contents.
        if (piece.Data.empty())
            break;
        // An answer longer than asked for is clipped, so the copy stays within Count bytes of
        // Buffer.
        const std::size_t taken = std::min<std::size_t>(piece.Data.size(), Count - done);
        std::memcpy(Buffer + done, piece.Data.data(), taken);
        done += static_cast<std::uint32_t>(taken);
    }
    EndRead();
    if (!program)
        PowerDown();
}

void TFPIC::ReadProgram(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer)
{
    readRange(Address, Count, Buffer, true);
}

void TFPIC::ReadEeprom(std::uint32_t Address, std::uint16_t Count, std::uint8_t *Buffer)
{
    readRange(Address, Count, Buffer, false);
}

int TFPIC::StageRomPatch(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data)
{
    return stagePatch(RomPatch, BurnFlags & kBurnProgram, Address, Count, Data);
}

int TFPIC::StageEepromPatch(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data)
{
    return stagePatch(EepromPatch, BurnFlags & kBurnEeprom, Address, Count, Data);
}

// Stack data is cut into packet-sized pieces like other writes, but no burn flag and no progress
// apply. The result is the number of bytes taken from Data, 0 for a null pointer.
int TFPIC::WriteStack(std::uint32_t Address, std::uint32_t Count, const std::uint8_t *Data)
{
    const StoredMem stack{Address, bytesOf(Data, Count)};
    StackBlocks = BlockList{stack};
    const std::size_t piece = static_cast<std::size_t>(WriteBlockSize());
    for (std::size_t done = 0; done < stack.Data.size(); done += piece)
        WriteStackBlock(memdata{Address + static_cast<BlockAddress>(done),
                                stack.Data.substr(done, piece), kDataBlock});
    return static_cast<int>(stack.Data.size());
}

void TFPIC::ReadStack(std::uint32_t Address, std::uint32_t Count, std::uint8_t *Buffer)
{
    if (Count == 0)
        return;
    memdata block;
    ReadStackBlock(Address, Count, block);
    // A short answer fills only the front of Buffer, and a long one is clipped to Count.
    std::memcpy(Buffer, block.Data.data(), std::min<std::size_t>(block.Data.size(), Count));
}

// Reads length file bytes and feeds each piece to AddLoadedRecord, as if it came from a file.
// fileAddress is advanced in place, so the caller finds it just past the last piece.
void TFPIC::readProgramPieces(ProgressSteps &steps, BlockAddress &fileAddress,
                              std::uint32_t length)
{
    const bool mcp = deviceNamed(kMcp250xx);
    for (std::uint32_t remaining = length; remaining > 0;) {
        if (!steps.done(static_cast<double>(length - remaining))) {
            canceled<EICDMemoryReadFailed>(*this);
        }
        memdata piece;
        std::uint32_t advance = 0;
        if (ThreeByteWords) {
            // Sixteen file bytes are four words, hence 12 data bytes from the chip; a rest of 8
            // file bytes asks for 6. Widening brings the piece back to its file length, while the
            // advance counts file bytes throughout.
            const std::uint32_t count = remaining >= kReadPiece ? 12 : remaining / 4 * 3;
            ReadProgramBlock(ToDeviceAddress(fileAddress), count, piece);
            piece.Data = widened(piece.Data);
            advance = std::min(kReadPiece, remaining);
        } else {
            advance = std::min(kReadPiece, remaining);
            ReadProgramBlock(ToDeviceAddress(fileAddress), advance, piece);
        }
        // The MCP250XX is read from address 32, but its image starts at 0.
        piece.Address = mcp ? fileAddress - kMcp250xxStart : fileAddress;
        piece.Kind = kDataBlock;
        // The record carries a file address although the chip was read at a device address, so a
        // later Download or Verify can convert the image as usual.
        AddLoadedRecord(piece, nullptr);
        fileAddress += advance;
        remaining -= advance;
        if (advance == 0)
            break;
    }
}

// Replaces the image with what the chip holds: program memory, ID locations, configuration, EEPROM
// and, for parts with three-byte words, a second program range. The burn flags and a valid device
// decide which of these are read, and the chip is powered down at the end.
void TFPIC::ReadAll(TDownloadProgressCallback Progress, bool CanCancel, bool ReadEepromToo)
{
    ClearImage();
    // A read image keeps four bytes for each 24-bit word and a loaded one three, and WriteHexFile
    // uses the flag to avoid widening twice. It must follow ClearImage, which resets it.
    WideImage = ThreeByteWords;
    const bool mcp = deviceNamed(kMcp250xx);
    BlockAddress start = mcp ? kMcp250xxStart : 0;
    const bool program = DeviceValid && (BurnFlags & kBurnProgram);
    std::uint32_t length = program ? ToFileAddress(Device.programWords()) : 0;
    if (compilerId() == kPic18)
        length *= 2;
    // Four file bytes per word, however the part's addresses double.
    if (compilerId() == kFamily24Bit)
        length = program ? Device.programWords() * 4 : 0;
    const bool eeprom = ReadEepromToo && (BurnFlags & kBurnEeprom) && DeviceValid;
    const std::uint32_t eepromBytes = eeprom ? Device.eepromUnits() * 16u : 0;
    const std::uint32_t total = length + eepromBytes;
    const std::string caption = std::string(texts::kReadDataCaption) + Caption;
    ProgressSteps steps(Progress, CanCancel, caption);
    steps.spread(0, 100, static_cast<int>(total));

    if (program) {
        BeginRead(start);
        readProgramPieces(steps, start, length);
        if (!ThreeByteWords && !mcp) {
            // By default the ID locations are read right behind program memory, since
            // readProgramPieces has moved start there. The 12-bit and 14-bit families take the
            // word address from the device record, doubled to a file address, and PIC18 uses a
            // fixed one.
            BlockAddress idAddress = start;
            if (compilerId() == kFamily12Bit || compilerId() == kFamily14Bit)
                idAddress = Device.idLocationAddress() * 2;
            else if (compilerId() == kPic18)
                idAddress = kPic18IdLocation;
            memdata ids;
            ReadProgramBlock(ToDeviceAddress(idAddress), kIdLocationBytes, ids);
            ids.Address = idAddress;
            ids.Kind = kDataBlock;
            AddLoadedRecord(ids, nullptr);
        }
    }
    if (BurnFlags & kBurnConfig) {
        ReadConfig();
        if (compilerId() == kFamily12Bit && DeviceValid &&
            ConfigBlock.Address == Device.configAddress())
            ConfigBlock.Address = kConfig12BitFileAddress;
        // Widened to match the program blocks, so the whole read image has four bytes a word.
        if (ThreeByteWords)
            ConfigBlock.Data = widened(ConfigBlock.Data);
    }
    if (program)
        EndRead();
    if (eeprom && !ThreeByteWords) {
        BeginEepromRead(0);
        for (std::uint32_t done = 0; done < eepromBytes;) {
            // EEPROM progress continues where program memory ended: byte 32 of EEPROM after 0x4000
            // program bytes counts as 0x4020.
            if (!steps.done(static_cast<double>(length + done))) {
                canceled<EICDMemoryReadFailed>(*this);
            }
            memdata piece;
            ReadEepromBlock(done, std::min(kEepromReadPiece, eepromBytes - done), piece);
            // Without this an empty answer would never advance the loop.
            if (piece.Data.empty())
                break;
            // The block goes in directly with its EEPROM address; AddLoadedRecord expects a file
            // address and would sort it into program memory.
            EepromBlocks.push_back({done, piece.Data});
            done += static_cast<std::uint32_t>(piece.Data.size());
        }
        EndEepromRead();
    }
    if (ThreeByteWords && program) {
        // The first read has been closed by EndRead, so this range opens a new one. Its addresses
        // lie above the EEPROM window of the file, and Tfdspic therefore files the pieces as
        // program blocks.
        BlockAddress extra = kExtraProgramStart;
        BeginRead(extra);
        ProgressSteps extraSteps(Progress, CanCancel, caption);
        readProgramPieces(extraSteps, extra, kExtraProgramBytes);
    }
    PowerDown();
}

// Writes the image with the burn flags as a filter. Block addresses go out as they stand, so the
// program blocks should still have file addresses; after a Download or Verify they hold device
// addresses.
bool TFPIC::WriteHexFile(const std::string &FileName)
{
    Caption = FileName;
    THEXWriter writer;
    if (BurnFlags & kBurnProgram)
        for (const StoredMem &block : ProgramBlocks) {
            memdata fileBlock = block.ToMemData();
            // Only a loaded image needs the fourth byte; a read one already has it.
            if (ThreeByteWords && !WideImage)
                fileBlock.Data = widened(fileBlock.Data);
            writer.Add(fileBlock);
        }
    if (BurnFlags & kBurnEeprom)
        for (const StoredMem &block : EepromBlocks) {
            memdata fileBlock;
            // The family turns an EEPROM address back into its place in the file, undoing the
            // mapping made on loading.
            EepromToFileRecord(block.ToMemData(), fileBlock);
            writer.Add(fileBlock);
        }
    if (BurnFlags & kBurnConfig) {
        // A loaded 24-bit image keeps its configuration at its file address, three bytes a
        // word; a read one has the device address and the file's four.
        const bool loaded = ThreeByteWords && !WideImage;
        const BlockAddress address =
            loaded ? ConfigBlock.Address : ToFileAddress(ConfigBlock.Address);
        const ByteString config = loaded ? widened(ConfigBlock.Data) : ConfigBlock.Data;
        if (ThreeByteWords && !config.empty()) {
            // The configuration of these parts is written as its first 16 bytes and a second
            // record for the remainder, which starts 16 addresses higher.
            writer.Add(memdata{address, config.substr(0, kConfigFirstRecord), kDataBlock});
            if (config.size() > kConfigFirstRecord)
                writer.Add(memdata{address + kConfigFirstRecord,
                                   config.substr(kConfigFirstRecord), kDataBlock});
        } else if (!ConfigBlock.Data.empty()) {
            writer.Add(memdata{address, ConfigBlock.Data, kDataBlock});
        }
    }
    const std::string chip = ChipName();
    writer.WriteFile(FileName, ";" + chip, chip.starts_with("PIC18") || ThreeByteWords);
    return true;
}

void TFPIC::ReadOscCal()
{
    // Zero doubles as the mark for nothing saved, and RestoreOscCal then leaves the chip alone.
    // That is also the outcome when the program burn flag is off, because ReadProgram then leaves
    // the word at zero.
    SavedOscCal = 0;
    if (!DeviceValid || Device.oscCal() == 0)
        return;
    std::uint8_t word[2] = {};
    // The calibration word is the last program word: a part with 0x400 words keeps it at 0x3FF. It
    // has to be read before an erase.
    ReadProgram(Device.programWords() - 1, 2, word);
    SavedOscCal = wordOf(word);
}

// Puts back the calibration that ReadOscCal saved, first in the last program word, then in the
// backup word of the parts that keep one. Each place is written only if it reads as erased, so a
// value that survived is not programmed over.
void TFPIC::RestoreOscCal()
{
    if (SavedOscCal == 0 || !DeviceValid || Device.oscCal() == 0)
        return;
    // An erased word reads as all ones in the width of the family: 14 bits give 0x3FFF, 12 bits
    // 0xFFF.
    const std::uint16_t erased = compilerId() == kFamily14Bit ? kErased14Bit : kErased12Bit;
    const std::uint8_t saved[2] = {static_cast<std::uint8_t>(SavedOscCal & 0xFF),
                                   static_cast<std::uint8_t>(SavedOscCal >> 8)};
    const std::uint32_t last = Device.programWords() - 1;
    std::uint8_t word[2] = {};
    ReadProgram(last, 2, word);
    if (wordOf(word) == erased)
        WriteProgram(nullptr, {}, last, 2, saved);
    const auto backup = std::find_if(std::begin(kBackupCalibrations), std::end(kBackupCalibrations),
                                     [&](const BackupCalibration &entry) {
                                         return Device.hasName(entry.chip);
                                     });
    if (backup == std::end(kBackupCalibrations))
        return;
    // The backup word is checked on its own, since the erase may have cleared one place and not
    // the other.
    ReadProgram(backup->address, 2, word);
    if (wordOf(word) == kErased12Bit)
        WriteProgram(nullptr, {}, backup->address, 2, saved);
}

// Adds up the block as 16-bit words, low byte first. Bytes pair up from the start of each block,
// so cutting an image at an odd offset changes its checksum.
std::uint16_t TFPIC::BlockChecksum(const memdata &Block)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < Block.Data.size(); i += 2) {
        const auto low = static_cast<std::uint8_t>(Block.Data[i]);
        // A missing high byte counts as 0: the bytes 01 02 03 give 0x0201 + 0x0003 = 0x0204.
        const auto high =
            i + 1 < Block.Data.size() ? static_cast<std::uint8_t>(Block.Data[i + 1]) : 0;
        sum += static_cast<std::uint32_t>(low | high << 8);
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

} // namespace qvx
