// Exports one C function that decodes through the module's own one-opcode operation.
#include <cstring>
#include <string>

#include "common/disasm/disasm.h"
#include "platform/export.h"

extern "C" QVX_EXPORT void probe_disassemble_opcode(char family, std::uint32_t address,
                                                    std::uint32_t word, char *text,
                                                    std::size_t size)
{
    const std::string line = qvx::DisassembleOpcode(family, address, word);
    if (size == 0)
        return;
    const std::size_t count = std::min(line.size(), size - 1);
    std::memcpy(text, line.data(), count);
    text[count] = '\0';
}
