/*
 * Turns a firmware file into blocks and programs them into the debugger unit's flash. Records are
 * filtered while loading; Download then splits them, converts them to device addresses and takes
 * one of two routes. With a bootloader seen, it erases the touched flash, writes and verifies;
 * otherwise it writes within a firmware reload and ends without a verify. The PIC16 or PIC18
 * layout must be chosen before loading, since it decides both the filter and the address
 * conversion.
 */
#include "driver/chips/fqvxicd.h"

#include <algorithm>
#include <set>
#include <string>

#include "driver/chips/progresssteps.h"
#include "driver/commands/qvxcommands.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

constexpr BlockAddress kPic18ConfigRecord = 0x300000;
constexpr BlockAddress kPic18ImageEnd = 0xF00000;
// The PIC16 limits are file byte addresses; halved, they are unit word addresses 0x2007 and
// 0x2100.
constexpr BlockAddress kPic16ConfigRecord = 0x400E;
constexpr BlockAddress kPic16ImageEnd = 0x4200;
constexpr std::int32_t kReloadStartTimeoutMs = 1000;
constexpr std::string_view kUpdateCaption = "Update Firmware";
constexpr std::string_view kVerifyCaption = "Verify Firmware: ";
constexpr std::string_view kDidNotVerify = "The firmware did not verify at address ";

} // namespace

// Collects the touched block numbers in a set, which sorts them and drops duplicates, then joins
// neighbours. With 2-byte units a flash block holds 32 addresses, so 40 bytes at address 48 cover
// 48 to 67, touch blocks 1 and 2 and give one erase at address 32 with count 2.
std::vector<IcdErase> IcdEraseRuns(const BlockList &Blocks, std::uint32_t UnitBytes)
{
    const std::uint32_t unitsPerBlock = kIcdFlashBlockBytes / std::max<std::uint32_t>(UnitBytes, 1);
    std::set<std::uint32_t> touched;
    for (const StoredMem &block : Blocks) {
        if (block.Data.empty())
            continue;
        const std::uint64_t units = (block.Data.size() + UnitBytes - 1) / UnitBytes;
        const std::uint64_t last = (block.Address + units - 1) / unitsPerBlock;
        for (std::uint64_t index = block.Address / unitsPerBlock; index <= last; ++index)
            touched.insert(static_cast<std::uint32_t>(index));
    }
    std::vector<IcdErase> erases;
    std::uint32_t next = 0;
    for (const std::uint32_t index : touched) {
        // The limit keeps Count within the byte that Download casts it to; 300 consecutive blocks
        // become commands of 255 and 45.
        const bool continues = !erases.empty() && index == next &&
                               erases.back().Count < kIcdEraseMaxBlocks;
        if (continues)
            ++erases.back().Count;
        else
            erases.push_back({index * unitsPerBlock, 1});
        next = index + 1;
    }
    return erases;
}

bool TFQVXICD::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    const BlockAddress dropped = Pic18Firmware ? kPic18ConfigRecord : kPic16ConfigRecord;
    const BlockAddress end = Pic18Firmware ? kPic18ImageEnd : kPic16ImageEnd;
    // A dropped record still returns true, so leaving it out does not count as a failed load.
    if (Record.Address != dropped && Record.Address < end)
        ProgramBlocks.push_back({Record.Address, Record.Data});
    return true;
}

void TFQVXICD::ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    // Clamping comes before the narrowing, since a count of 256 would otherwise become 0.
    ReadIcdRom(Address, static_cast<std::uint8_t>(std::min<std::uint32_t>(Count, 0xFF)), Block);
}

void TFQVXICD::Download(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                        int WriteLo, int WriteHi, int VerifyLo, int, bool)
{
    SplitBlocks(static_cast<int>(kIcdFlashBlockBytes));
    ToDeviceAddresses();
    if (ProgramBlocks.empty())
        return;
    const DriverState &state = driverContext().state;
    const bool bootloader = state.IcdBootSeen || state.TavroBootSeen;

    ProgressSteps steps(Progress, CanCancel, std::string(kUpdateCaption));
    steps.spread(WriteLo, WriteHi, ProgramSize() + EepromSize());
    if (!steps.at(WriteLo))
        canceled<EICDMemoryWriteFailed>(*this);
    // A unit that already needs reloading skips the start but still gets the finish below; a
    // bootloader-only unit gets neither.
    if (!bootloader && state.IcdType != kIcdFirmwareNeedsReloading &&
        state.IcdType != kIcdBootloaderOnly)
        StartFirmwareReload(kReloadStartTimeoutMs);
    if (bootloader)
        for (const IcdErase &erase : IcdEraseRuns(ProgramBlocks, Pic18Firmware ? 1 : 2))
            EraseIcdRom(erase.Address, static_cast<std::uint8_t>(erase.Count));
    std::size_t written = 0;
    for (const StoredMem &block : ProgramBlocks) {
        WriteIcdRom(block.ToMemData());
        written += block.Data.size();
        if (!steps.done(static_cast<double>(written)))
            canceled<EICDMemoryWriteFailed>(*this);
    }
    if (!bootloader && state.IcdType != kIcdBootloaderOnly)
        FinishFirmwareReload();
    if (!bootloader)
        return;

    ProgressSteps verifySteps(Progress, VerifyCanCancel, std::string(kVerifyCaption) + Caption);
    // The verify range is as wide as the write range: writing over 0 to 50 with VerifyLo 50 gives
    // 50 to 100.
    verifySteps.spread(VerifyLo, VerifyLo + (WriteHi - WriteLo), ProgramSize() + EepromSize());
    std::size_t verified = 0;
    for (const StoredMem &block : ProgramBlocks) {
        const memdata expected = block.ToMemData();
        memdata actual;
        if (!VerifyProgramBlock(expected, actual)) {
            // A length difference means the read came up short, so it is reported apart from
            // differing data, whose message gives the block's start address rather than the
            // differing byte's.
            if (actual.Data.size() != expected.Data.size())
                throw EICDMemoryVerifyFailed(std::string(texts::kShortVerifyRead));
            std::string text(kDidNotVerify);
            appendHex(text, block.Address, 1);
            throw EICDMemoryVerifyFailed(text);
        }
        verified += block.Data.size();
        // A verify stopped half way compared only part of the firmware: it must not pass.
        if (!verifySteps.done(static_cast<double>(verified)))
            canceled<EICDMemoryVerifyFailed>(*this);
    }
}

} // namespace qvx
