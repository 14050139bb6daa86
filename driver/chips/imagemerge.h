// Image steps the family models share: the configuration records of a file copied into the
// configuration words read from the target, and a staged program patch merged into the
// program blocks.
#pragma once

#include <cstdint>

#include "driver/chips/fpic.h"

namespace qvx {

// Copies each record into Config at offset (record address - block address). A record that
// starts before the block or does not end inside it raises EICDQVXInvalidCheckSum ("Bad HEX
// file config bits"), so a file cannot write past the configuration words.
void MergeConfigRecords(memdata &Config, const BlockList &Records);

// Puts the patch into the program block whose range holds its address, replacing as many
// bytes as the patch holds (the block grows when the patch runs past its end); a patch no
// block holds becomes a block of its own. BytesPerAddress is 2 where program addresses count
// words, 1 where they count bytes. The patch is emptied.
void MergeProgramPatch(BlockList &Blocks, StoredMem &Patch, std::uint32_t BytesPerAddress);

} // namespace qvx
