// The debugger unit's own firmware as a programmable target: the image of a firmware file in
// the layout of the unit's PIC16-based firmware (word addresses on the unit) or, after
// SetPic18Firmware, in the PIC18 layout (byte addresses), written and verified with the unit's
// own flash commands during a firmware update.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/chips/fpic.h"

namespace qvx {

// The unit's flash erases in blocks of this many bytes.
inline constexpr std::uint32_t kIcdFlashBlockBytes = 64;
// At most this many blocks go into one erase command.
inline constexpr std::uint32_t kIcdEraseMaxBlocks = 255;

// One erase command: the device address of its first block and the block count.
struct IcdErase {
    BlockAddress Address = 0;
    std::uint32_t Count = 0;
    friend bool operator==(const IcdErase &, const IcdErase &) = default;
};

// The erases that clear exactly the flash blocks the blocks touch: consecutive blocks
// together, each run in commands of at most 255 blocks. Addresses are device addresses of
// unitBytes bytes each (2 in the PIC16 layout, 1 in the PIC18 layout).
std::vector<IcdErase> IcdEraseRuns(const BlockList &Blocks, std::uint32_t UnitBytes);

class TFQVXICD final : public TFPIC {
public:
    bool Pic18Firmware = false;

    void SetPic18Firmware(bool Value) { Pic18Firmware = Value; }

    bool VerifyAfterDownload() override { return false; }
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void Download(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                  int WriteLo, int WriteHi, int VerifyLo, int VerifyHi, bool EraseFirst) override;
    BlockAddress ToDeviceAddress(BlockAddress FileAddress) override
    {
        return Pic18Firmware ? FileAddress : FileAddress >> 1;
    }
};

} // namespace qvx
