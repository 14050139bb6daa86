/*
 * Programs a target by plugging the MC write sequences into the download that TFPIC provides.
 * DownloadMc resets the unit, loads the file through AddLoadedRecord and calls Program; the base
 * class then splits the blocks and drives the Begin, Write and End hooks. A Begin hook opens a
 * sequence with a start address and no data, and the data follows block by block.
 */
#include "driver/chips/fmctarget.h"

#include <algorithm>
#include <exception>

#include "driver/chips/fmcicd.h"
#include "driver/mc/mcprotocol.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {

namespace {

constexpr BlockAddress kMcEepromFirst = 0x2100;
constexpr BlockAddress kMcEepromLast = 0x21FF;
constexpr std::uint16_t kInitialise = 0x6300;
constexpr std::int32_t kResetTimeoutMs = 500;

// Blocks of at most size bytes (rounded down to whole words) in word addresses: two bytes
// per address, so a block continues only where the words run on.
BlockList cutWordBlocks(const BlockList &blocks, std::size_t size)
{
    // An odd size is rounded down, 7 to 6, and the floor of 2 leaves room for one word.
    size = std::max<std::size_t>(size / 2 * 2, 2);
    BlockList cut;
    std::uint64_t next = 0;
    for (const StoredMem &source : blocks) {
        for (std::size_t i = 0; i < source.Data.size(); i += 2) {
            // Two bytes advance the address by one. With a size of 4, six bytes at word 0x10
            // become four bytes at 0x10 and two at 0x12.
            const std::uint64_t address = source.Address + std::uint64_t{i / 2};
            // A block that ended on a single byte is not continued, since the next word would then
            // start in the middle of a byte pair.
            const bool runsOn = !cut.empty() && address == next &&
                                cut.back().Data.size() % 2 == 0 &&
                                cut.back().Data.size() < size;
            if (!runsOn)
                cut.push_back({static_cast<BlockAddress>(address), {}});
            cut.back().Data += source.Data.substr(i, 2);
            next = address + 1;
        }
    }
    return cut;
}

} // namespace

bool TFMCTARGET::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    const BlockAddress word = Record.Address >> 1;
    if (word == kMcConfigWord)
        return true;
    // EEPROM blocks keep only the offset in the window, so word 0x2105 becomes EEPROM address
    // 0x05.
    if (word >= kMcEepromFirst && word <= kMcEepromLast)
        EepromBlocks.push_back({word & 0xFF, Record.Data});
    else
        ProgramBlocks.push_back({word, Record.Data});
    return true;
}

void TFMCTARGET::SplitBlocks(int Size)
{
    if (AddressesConverted)
        return;
    const auto size = static_cast<std::size_t>(std::max(Size, 2));
    ProgramBlocks = cutWordBlocks(ProgramBlocks, size);
    EepromBlocks = cutWordBlocks(EepromBlocks, size);
}

void TFMCTARGET::BeginProgramWrite(BlockAddress Address, bool)
{
    StartMcProgramWrite(memdata{Address, {}, kDataBlock});
}

void TFMCTARGET::WriteProgramBlock(const memdata &Block)
{
    WriteMcProgram(Block);
}

// WriteConfig calls this hook even when the configuration block is empty, as long as the
// configuration burn flag is set.
void TFMCTARGET::EndConfigWrite()
{
    FinishMcProgramWrite();
}

void TFMCTARGET::BeginEepromWrite(BlockAddress Address, bool)
{
    StartMcDataWrite(memdata{Address, {}, kDataBlock});
}

void TFMCTARGET::WriteEepromBlock(const memdata &Block)
{
    WriteMcData(Block);
}

void TFMCTARGET::EndEepromWrite()
{
    FinishMcDataWrite();
}

void ResetMcIcd()
{
    // An echo within 500 ms shows that the unit already answers, and the reset below is skipped.
    try {
        SendMcCommand(kInitialise);
        ExpectMcEcho(kInitialise, kResetTimeoutMs);
        return;
    } catch (const std::exception &) {
    }
    try {
        // The reset comes first, then the baud rate is synchronised at the transport's current
        // speed, and only then can the initialise command be understood.
        ResetIcd();
        SyncMcBaud(CurrentTransport().BaudRate());
        InitMcIcd(kResetTimeoutMs);
        Delay(kResetTimeoutMs);
    } catch (const std::exception &) {
        // The download that follows finds out whether the unit came back.
    }
}

bool DownloadMc(const std::string &FileName, bool &DebugMode, TDownloadProgressCallback Progress,
                std::string &Error)
{
    Error.clear();
    ResetMcIcd();
    TFMCTARGET target;
    target.BurnFlags = kBurnProgram | kBurnEeprom | kBurnConfig;
    std::string comment;
    // A load failure comes back as text in Error, and DebugMode then keeps its value.
    target.LoadHexFile(FileName, comment, Error);
    if (!Error.empty())
        return false;
    DebugMode = false;
    try {
        // Only an EICDException turns into error text; another exception type passes on to the
        // caller. DebugMode is false by now even if programming fails.
        target.Program(Progress, true, true, true);
    } catch (const EICDException &failure) {
        Error = failure.what();
        return false;
    }
    return true;
}

} // namespace qvx
