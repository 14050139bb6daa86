/*
 * Turns HEX records into word-addressed blocks and streams the program blocks to the unit through
 * the MC write sequence. AddLoadedRecord also copies the switch-code range from the loader, and
 * Download orders the blocks by it, so loading has to come first. Once the last block is out,
 * Download pauses, raises RTS and sends a closing text.
 */
#include "driver/chips/fmcicd.h"

#include <algorithm>
#include <string>

#include "driver/chips/progresssteps.h"
#include "driver/files/hexloader.h"
#include "driver/mc/mcprotocol.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {

namespace {

constexpr BlockAddress kMcEepromWords = 0x2100;
constexpr std::int32_t kClosePauseMs = 1000;
constexpr std::string_view kUpdateCaption = "Update Firmware";
// Written as bare text: the unit restarts on it and its answer does not matter.
constexpr std::string_view kCloseIcdText = "$6308\r";

} // namespace

bool TFMCICD::AddLoadedRecord(const memdata &Record, const THEXLoader *Source)
{
    // Records without a loader leave the range as it is; a length of 0 tells Download to keep the
    // file's order.
    if (Source) {
        SwitchStart = Source->SwitchCodeStart();
        SwitchLength = Source->SwitchCodeLength();
    }
    // Two file bytes make one word: 0x400E becomes 0x2007, the configuration word, which is
    // accepted but not kept.
    const BlockAddress word = Record.Address >> 1;
    if (word == kMcConfigWord)
        return true;
    (word > kMcEepromWords ? EepromBlocks : ProgramBlocks).push_back({word, Record.Data});
    return true;
}

void TFMCICD::Download(TDownloadProgressCallback Progress, bool CanCancel, bool, int WriteLo,
                       int WriteHi, int, int, bool)
{
    BeginDownload();
    if (SwitchLength != 0) {
        // The switch code goes last, so the unit starts the new firmware only once it is
        // complete.
        const std::uint64_t last = std::uint64_t{SwitchStart} + SwitchLength;
        // Blocks outside the range move to the front, and both groups keep their own order. The
        // range is compared with the addresses as loaded, so this precedes ToDeviceAddresses.
        std::stable_partition(ProgramBlocks.begin(), ProgramBlocks.end(),
                              [&](const StoredMem &block) {
                                  return block.Address < SwitchStart || block.Address > last;
                              });
    }
    ToDeviceAddresses();
    if (ProgramBlocks.empty())
        return;
    ProgressSteps steps(Progress, CanCancel, std::string(kUpdateCaption));
    steps.spread(WriteLo, WriteHi, ProgramSize() + EepromSize());
    if (!steps.at(WriteLo))
        canceled<EICDMemoryWriteFailed>(*this);
    StartMcIcdWrite(ProgramBlocks.front().ToMemData());
    std::size_t written = 0;
    for (const StoredMem &block : ProgramBlocks) {
        WriteMcIcdMemory(block.ToMemData());
        written += block.Data.size();
        if (!steps.done(static_cast<double>(written)))
            canceled<EICDMemoryWriteFailed>(*this);
    }
    Delay(kClosePauseMs);
    ITransport &transport = CurrentTransport();
    transport.SetRts(true);
    transport.WriteString(ByteString(kCloseIcdText));
    Delay(kClosePauseMs);
}

} // namespace qvx
