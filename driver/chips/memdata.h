// The driver's memory blocks: memdata, a block as a loader read it or as a hook receives it, and
// StoredMem, a block kept in a model's lists. Addresses are unsigned 32-bit throughout: a HEX
// page of 0x8000 or more must give a large address, never one that wraps round below the
// models' address limits.
#pragma once

#include <cstdint>

#include "driver/runtime/bytestring.h"

namespace qvx {

// A block address: file addressing or device addressing, as the list that holds it says.
using BlockAddress = std::uint32_t;

// Kind of a block that holds data (the Intel HEX data record type).
inline constexpr std::uint8_t kDataBlock = 0;

struct memdata {
    BlockAddress Address = 0;
    ByteString Data;               // its length is the block's byte count
    std::uint8_t Kind = kDataBlock; // record type as the file loader read it
};

struct StoredMem {
    BlockAddress Address = 0;
    ByteString Data;

    // The copy a hook receives.
    memdata ToMemData() const { return memdata{Address, Data, kDataBlock}; }
};

} // namespace qvx
