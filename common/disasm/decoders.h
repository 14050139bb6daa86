// The family decoders writing into a line buffer, for the public functions and the one-opcode
// operation, which copies the line straight into its caller's text.
#pragma once

#include "common/disasm/disasm.h"
#include "common/disasm/disasmtext.h"

namespace qvx::disasm {

void decodeMidRange(std::uint32_t word, DecoderFlags flags, LineText &line);
void decodePic18(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                 Pic18PendingWord &pending, LineText &line);
void decodeDsPic(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                 DsPicPendingWord &pending, LineText &line);

} // namespace qvx::disasm
