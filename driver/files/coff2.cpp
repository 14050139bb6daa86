/*
 * Lists the words of a section, one instruction a line, when the COFF file names a device whose
 * compiler id is 1 or 3; for other devices it prints nothing.
 */
#include "driver/files/coff2.h"

#include <cstdio>
#include <string>

#include "common/disasm/disasm.h"
#include "platform/textkit.h"

namespace qvx {

void TCoff2::DumpExtra(std::ostream &Out, std::uint32_t Address, std::uint32_t Size,
                       std::span<const std::uint8_t> Data) const
{
    if (!DeviceFound())
        return;
    const std::uint8_t id = Device().compilerId();
    if (id != 1 && id != 3)
        return;
    const bool pic18 = id == 3;
    const char family = pic18 ? 'H' : 'M';
    Out << "vadr[padr]:  " << (pic18 ? "mem      " : "mem ") << "   " << "opcode\n";
    // Whole words only: an odd last byte belongs to no instruction.
    const std::size_t count = std::min<std::size_t>(Size, Data.size()) / 2;
    const auto word = [&](std::size_t i) {
        return static_cast<std::uint32_t>(Data[2 * i] | Data[2 * i + 1] << 8);
    };
    std::uint32_t p = Address;
    for (std::size_t i = 0; i < count; ++i) {
        // v is the byte offset into Data and goes to the disassembler; p is the device address
        // that is printed. For the 14-bit family p counts words: with Address 0x100 the third word
        // has v = 4 and p = 0x102.
        std::uint32_t v = static_cast<std::uint32_t>(2 * i);
        std::string line = hexText(v & 0xFFFF, 4) + "[" + hexText(p & 0xFFFF, 4) + "]:  " + hexText(word(i) & 0xFFFF, 4);
        if (!pic18) {
            Out << line << "   " << DisassembleOpcode(family, v, word(i)) << '\n';
            p += 1;
            continue;
        }
        line += ' ';
        std::string text = DisassembleOpcode(family, v, word(i));
        // A PIC18 word that gives no text is printed together with the word after it, whose text
        // ends the line. The last word has no successor and is listed without text.
        if (text.empty() && i + 1 < count) {
            ++i;
            v += 2;
            p += 2;
            line += hexText(word(i) & 0xFFFF, 4) + ' ';
            text = DisassembleOpcode(family, v, word(i));
        } else {
            line += "    ";
            line += ' ';
        }
        Out << line << "  " << text << '\n';
        p += 2;
    }
}

} // namespace qvx
