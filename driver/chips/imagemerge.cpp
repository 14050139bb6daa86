/*
 * Overlays separately held bytes on a loaded image: configuration records on one fixed block, and
 * a program patch on the block list. Configuration data must fit exactly inside its block, while a
 * patch may extend a block or become a new one.
 */
#include "driver/chips/imagemerge.h"

#include <algorithm>

#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

// Records apply in list order, so a later one wins, and those before a rejected record stay
// merged. In a 14-byte block, offset 12 takes 2 bytes but not 3.
void MergeConfigRecords(memdata &Config, const BlockList &Records)
{
    for (const StoredMem &record : Records) {
        // Subtract, never add: a record far past the block must not wrap round and pass.
        const std::size_t size = Config.Data.size();
        const bool inside = record.Address >= Config.Address &&
                            record.Address - Config.Address < size &&
                            record.Data.size() <= size - (record.Address - Config.Address);
        if (!inside)
            throw EICDQVXInvalidCheckSum(std::string(texts::kBadHexConfigBits));
        Config.Data.replace(record.Address - Config.Address, record.Data.size(), record.Data);
    }
}

void MergeProgramPatch(BlockList &Blocks, StoredMem &Patch, std::uint32_t BytesPerAddress)
{
    if (Patch.Data.empty())
        return;
    const auto holder = std::find_if(Blocks.begin(), Blocks.end(), [&](const StoredMem &block) {
        return Patch.Address >= block.Address &&
               Patch.Address - block.Address < block.Data.size() / BytesPerAddress;
    });
    if (holder == Blocks.end()) {
        Blocks.push_back(Patch);
    } else {
        // Addresses become byte offsets here. With 2 bytes per address, an 8-byte patch at 0x11E
        // in a 64-byte block at 0x100 starts at byte 60, replaces 4 bytes and lengthens the block
        // to 68.
        const std::size_t offset = (Patch.Address - holder->Address) * BytesPerAddress;
        const std::size_t replaced = std::min(Patch.Data.size(), holder->Data.size() - offset);
        holder->Data.replace(offset, replaced, Patch.Data);
    }
    // Emptying the patch makes a second call do nothing.
    Patch = StoredMem{};
}

} // namespace qvx
