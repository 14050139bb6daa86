// The driver's COFF reader: the common reader with the disassembly listing of code sections in
// its dump, for the 14-bit and PIC18 families.
#pragma once

#include "common/coff/coff_dump.h"

namespace qvx {

class TCoff2 : public TCoff {
public:
    void DumpExtra(std::ostream &Out, std::uint32_t Address, std::uint32_t Size,
                   std::span<const std::uint8_t> Data) const override;
};

} // namespace qvx
