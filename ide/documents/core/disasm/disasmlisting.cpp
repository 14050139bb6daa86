/*
 * Turns a program image into listing text in two stages: a reader fills a word array, with erased
 * words where the input stored nothing, and a lister walks that array in address order. 12- and
 * 14-bit words first get a pass that resolves branch targets, since a label can stand before or
 * after the branch that names it, and are then printed by decoders that call back into one operand
 * writer. 16- and 24-bit words go to the target disassembler, with a pending word carried from
 * call to call. Failures are reported only for reading and writing the files.
 */
#include "ide/documents/core/disasm/disasmlisting.h"

#include <algorithm>

#include "common/disasm/decoders.h"
#include "common/disasm/disasm.h"
#include "common/hexline.h"
#include "platform/fileio.h"

namespace qvx {

namespace {

using disasm::LineText;

// ---- Intel HEX records ---------------------------------------------------------------------

using RecordBytes = std::vector<std::uint8_t>;

// Calls handle(linearAddress, bytes) for every data record, its 16-bit address under the last
// type-04 upper address. Lines that are not records or cannot be read (too short, a character
// that is no hex digit) carry nothing.
template <class Handler>
void forEachDataRecord(std::string_view text, Handler &&handle)
{
    // Lives across lines, because one type-04 record governs the data records after it until the
    // next one; input without such a record stays in the lowest 64 KB.
    std::uint32_t upper = 0;
    ForEachHexLine(text, [&](const HexLine &line) {
        if (!line.colon)
            return;
        // The upper half arrives high byte first: data bytes 00 20 give upper 0020h, so a data
        // record at 0010h is handed on as 00200010h. A type-04 record with fewer than two bytes
        // leaves the previous value in force.
        if (line.type == kHexLinearAddressRecord && line.data.size() >= 2)
            upper = (std::uint32_t(line.data[0]) << 8) | line.data[1];
        else if (line.type == kHexDataRecord)
            handle((upper << 16) | line.address, line.data);
    });
}

// ---- Number formats and the 12/14-bit decoders ---------------------------------------------

void writeNumber(LineText &line, std::uint32_t value, ListingNumbers numbers)
{
    // Values 0 to 9 read the same in the three formats, so they get neither prefix nor suffix.
    if (value < 10) {
        line.decimal(value);
        return;
    }
    // The digits go to a scratch line first, because the Asm form must see the leading digit
    // before anything is written: A0h starts with a letter and needs a 0 in front, while 20h does
    // not.
    LineText digits;
    digits.hex(value, 1);
    if (numbers == ListingNumbers::C)
        line.text("0x");
    if (numbers == ListingNumbers::Asm && digits.view().front() > '9')
        line.ch('0');
    line.text(digits.view());
    if (numbers == ListingNumbers::Asm)
        line.ch('h');
}

// Operand writer for a single instruction. The decoders pick the mnemonic and extract the fields;
// this class decides how registers, literals and targets look.
class ListingOperands final : public disasm::MidRangeOperands {
public:
    ListingOperands(ListingNumbers numbers, ListingLabels labels, std::uint32_t target)
        : m_numbers(numbers), m_labels(labels), m_target(target)
    {
    }
    void fileRegister(LineText &line, std::uint32_t f) const override
    {
        writeNumber(line, f, m_numbers);
    }
    void literal(LineText &line, std::uint32_t k) const override
    {
        writeNumber(line, k, m_numbers);
    }
    void bit(LineText &line, std::uint32_t f, std::uint32_t b) const override
    {
        fileRegister(line, f);
        line.ch(',').decimal(b);
    }
    // The field passed in by the decoder is ignored: it lacks the page bits, so the target
    // resolved beforehand is printed instead.
    void branchTarget(LineText &line, std::uint32_t) const override
    {
        if (m_labels != ListingLabels::Addresses)
            line.ch('L');
        // Four digits, the same width listSmallWords uses for the label at the target line, so
        // both spellings match.
        line.hex(m_target, 4);
    }

private:
    ListingNumbers m_numbers;
    ListingLabels m_labels;
    std::uint32_t m_target;
};

// Returns the line so that a call can be nested as the first argument of an operand writer, which
// then starts at the operand column.
LineText &mnemonic(LineText &line, std::string_view name)
{
    return line.text(name).padTo(disasm::kMidRangeOperandColumn);
}

// The 12-bit set, bits 11-0.
void decodeBaseline(std::uint32_t word, const ListingOperands &operands, LineText &line)
{
    // Image words are 16 bits wide; dropping the top four keeps word >> 8 within 0 to Fh for the
    // switch below.
    word &= 0xFFF;
    const std::uint32_t f = word & 0x1F;
    // In this range bits 9-6 run from 2 to 15, so subtracting 2 gives table index 0 to 13. Word
    // 1E5h has 7 there, hence index 5, with register 5 and bit 5 set for ",F".
    if (word >= 0x080 && word < 0x400) { // byte operations by bits 9-6, d = bit 5
        mnemonic(line, disasm::kMidRangeFileOps[((word >> 6) & 0xF) - 2]);
        operands.fileRegister(line, f);
        line.text((word & 0x20) ? ",F" : ",W");
        return;
    }
    switch (word >> 8) {
    // Words 080h to 3FFh have already returned, so only 000h to 07Fh arrive here; that also leaves
    // Fh as the one value for the default case.
    case 0x0: break;
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
        // Word 5A3h picks table entry 1, register 3 and bit 5.
        operands.bit(mnemonic(line, disasm::kMidRangeBitOps[(word >> 8) & 0x3]), f,
                     (word >> 5) & 0x7);
        return;
    case 0x8: operands.literal(mnemonic(line, "RETLW"), word & 0xFF); return;
    case 0x9: operands.branchTarget(mnemonic(line, "CALL"), word & 0xFF); return;
    case 0xA:
    case 0xB: operands.branchTarget(mnemonic(line, "GOTO"), word & 0x1FF); return;
    case 0xC: operands.literal(mnemonic(line, "MOVLW"), word & 0xFF); return;
    case 0xD: operands.literal(mnemonic(line, "IORLW"), word & 0xFF); return;
    case 0xE: operands.literal(mnemonic(line, "ANDLW"), word & 0xFF); return;
    default: operands.literal(mnemonic(line, "XORLW"), word & 0xFF); return;
    }
    // 000h to 07Fh: the control forms, MOVWF, CLRW and CLRF
    if (word >= 0x60) {
        operands.fileRegister(mnemonic(line, "CLRF"), f);
        return;
    }
    if (word >= 0x20 && word < 0x40) {
        operands.fileRegister(mnemonic(line, "MOVWF"), f);
        return;
    }
    // What remains is 000h to 01Fh and 040h to 05Fh, compared as whole words: 040h is CLRW, but
    // 041h prints as unknown.
    switch (word) {
    case 0x000: line.text("NOP"); return;
    case 0x002: line.text("OPTION"); return;
    case 0x003: line.text("SLEEP"); return;
    case 0x004: line.text("CLRWDT"); return;
    case 0x005:
    case 0x006:
    // The port number is a single digit from 5 to 7, so it needs no number format.
    case 0x007: mnemonic(line, "TRIS").hex(word & 0x7, 1); return;
    case 0x040: line.text("CLRW"); return;
    default: line.text("???"); return;
    }
}

void writeInstruction(LineText &line, std::uint32_t word, bool fourteenBit, std::uint32_t target,
                      ListingNumbers numbers, ListingLabels labels)
{
    // Built anew for each instruction because the target differs from word to word.
    const ListingOperands operands(numbers, labels, target);
    if (fourteenBit)
        disasm::decodeMidRange(word, DecoderFlags::None, line, operands);
    else
        decodeBaseline(word, operands, line);
}

// ---- Page resolution -------------------------------------------------------------------------

// What one word before a 14-bit branch does to the target's page bits 12-11.
std::uint32_t applyPclathBit(std::uint16_t before, std::uint32_t target)
{
    switch (before) {
    case 0x118A: return target & ~0x0800u; // BCF PCLATH,3
    case 0x158A: return target | 0x0800u;  // BSF PCLATH,3
    case 0x120A: return target & ~0x1000u; // BCF PCLATH,4
    case 0x160A: return target | 0x1000u;  // BSF PCLATH,4
    default: return target;
    }
}

std::uint32_t resolveFourteenBit(std::span<const std::uint16_t> words, std::uint32_t address,
                                 std::uint32_t field)
{
    // The instruction holds 11 target bits; without a page select nearby, the branch is taken to
    // stay in the 2K page of its own address.
    std::uint32_t target = (address & 0x1800) | field;
    if (address < 1)
        return target;
    const std::uint16_t before = words[address - 1];
    // before address 0 stands an erased word, which selects nothing
    const std::uint16_t twoBefore = address >= 2 ? words[address - 2] : kErasedWord;
    // Each select touches one bit, so a pair can set both: field 123h at address 0010h after 160Ah
    // and 158Ah becomes 1923h.
    target = applyPclathBit(twoBefore, applyPclathBit(before, target));
    // PCLATH bits 4-3 become target bits 12-11, hence the shift by 8. MOVLW 18h followed by MOVWF
    // PCLATH gives page 1800h, replacing the page taken from the address.
    if (before == 0x008A && ((twoBefore >> 10) & 0xF) == 0xC) // MOVLW; MOVWF PCLATH
        target = (target & ~0x1800u) | ((std::uint32_t(twoBefore) & 0x18) << 8);
    else if (before == 0x018A) // CLRF PCLATH
        target &= ~0x1800u;
    return target;
}

std::uint32_t resolveTwelveBit(std::span<const std::uint16_t> words, std::uint32_t address,
                               std::uint32_t field)
{
    // Pages are 512 words here, so the page is bits 10-9. A CALL field has only 8 bits, which
    // leaves bit 8 of its target clear.
    std::uint32_t target = (address & 0x600) | field;
    // Both preceding words are read below, so a branch at address 0 or 1 keeps its own page.
    if (address < 2)
        return target;
    const std::uint16_t before = words[address - 1];
    const std::uint16_t twoBefore = words[address - 2];
    // The first select found decides: clears before sets, the word before before the one ahead.
    struct Select {
        std::uint16_t word;
        bool set;
        std::uint32_t bit;
    };
    // The order matters: the loop indexes this table as group * 2 + i, with the clears as group 0
    // and the sets as group 1. A GOTO with field 034h at address 010h right after 05A3h resolves
    // to 234h.
    static constexpr Select kSelects[] = {
        {0x04A3, false, 0x200}, {0x04C3, false, 0x400}, // BCF STATUS,5 / BCF STATUS,6
        {0x05A3, true, 0x200},  {0x05C3, true, 0x400},  // BSF STATUS,5 / BSF STATUS,6
    };
    for (int group = 0; group < 2; ++group) {
        for (const std::uint16_t candidate : {before, twoBefore}) {
            for (int i = 0; i < 2; ++i) {
                const Select &select = kSelects[group * 2 + i];
                if (candidate == select.word)
                    return select.set ? target | select.bit : target & ~select.bit;
            }
        }
    }
    return target;
}

void appendHex(std::string &out, std::uint32_t value, int digits)
{
    LineText text;
    text.hex(value, digits);
    out.append(text.view());
}

// Starting from erased words lets listSmallWords recognise and skip whatever the input did not
// store.
std::vector<std::uint16_t> erasedSmallImage()
{
    return std::vector<std::uint16_t>(kSmallImageWords, kErasedWord);
}

} // namespace

// ---- Reading -----------------------------------------------------------------------------------

std::vector<std::uint16_t> readSmallWordHex(std::string_view text)
{
    std::vector<std::uint16_t> words = erasedSmallImage();
    forEachDataRecord(text, [&](std::uint32_t linearAddress, const RecordBytes &bytes) {
        // HEX addresses count bytes: a record at 400Eh starts at word 2007h. An odd last byte is
        // dropped, and a later record overwrites an earlier one at the same word.
        const std::uint32_t first = linearAddress / 2;
        for (std::uint32_t i = 0; i < bytes.size() / 2; ++i) {
            const std::uint32_t address = first + i;
            // Addresses only rise within a record, so the rest of it lies outside too.
            if (address >= kSmallImageWords)
                break;
            words[address] = std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
    });
    return words;
}

std::vector<std::uint16_t> readSmallWordBinary(std::string_view bytes)
{
    std::vector<std::uint16_t> words = erasedSmallImage();
    // 16384 bytes make 8192 words, so addresses 2000h and up stay erased and an odd last byte is
    // ignored.
    const std::size_t count = std::min<std::size_t>(bytes.size(), 16384) / 2;
    // The casts to an unsigned byte matter where char is signed: a low byte of 80h or more would
    // otherwise extend its sign over the high byte.
    for (std::size_t i = 0; i < count; ++i)
        words[i] =
            std::uint16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
    return words;
}

Pic18Image readPic18Hex(std::string_view text)
{
    // ID locations, configuration and data EEPROM start at 200000h; nothing at or above it
    // is program memory, which also bounds the buffer.
    constexpr std::uint32_t kProgramEnd = 0x200000;
    Pic18Image image;
    bool stored = false;
    forEachDataRecord(text, [&](std::uint32_t linearAddress, const RecordBytes &bytes) {
        for (std::uint32_t i = 0; i < bytes.size() / 2; ++i) {
            // An odd start address is rounded down to its word.
            const std::uint32_t byteAddress = (linearAddress & ~1u) + 2 * i;
            if (byteAddress >= kProgramEnd)
                break;
            const std::uint32_t index = byteAddress / 2;
            // Growing to at least double the size keeps reallocation rare for long files, and the
            // new slots are erased so that gaps between records read as unset.
            if (index >= image.words.size())
                image.words.resize(std::max<std::size_t>(index + 1, image.words.size() * 2),
                                   kErasedWord);
            image.words[index] =
                std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            image.lastByteAddress = stored ? std::max(image.lastByteAddress, byteAddress)
                                           : byteAddress;
            stored = true;
        }
    });
    // Trims the surplus from doubling so the last element is the highest word stored: last byte
    // address 0102h leaves 130 words. With no data stored, one erased word remains.
    image.words.resize(image.lastByteAddress / 2 + 1, kErasedWord);
    return image;
}

std::vector<std::uint32_t> readDsPicHex(std::string_view text)
{
    std::vector<std::uint32_t> words(kDsPicListedWords, kErasedDsPicWord);
    forEachDataRecord(text, [&](std::uint32_t linearAddress, const RecordBytes &bytes) {
        const std::uint32_t first = linearAddress / 4;
        for (std::uint32_t i = 0; i < bytes.size() / 4; ++i) {
            const std::uint32_t index = first + i;
            if (index >= kDsPicListedWords)
                break;
            // Bytes 56 34 12 00 become 123456h; the fourth byte is not kept. A record at byte
            // address 0008h starts at index 2.
            words[index] = std::uint32_t(bytes[4 * i]) |
                           (std::uint32_t(bytes[4 * i + 1]) << 8) |
                           (std::uint32_t(bytes[4 * i + 2]) << 16);
        }
    });
    return words;
}

// ---- Decoding and listing ------------------------------------------------------------------

std::optional<std::uint32_t> branchTarget(std::span<const std::uint16_t> words,
                                          std::uint32_t address, bool fourteenBit)
{
    if (address >= words.size())
        return std::nullopt;
    const std::uint32_t word = words[address];
    if (fourteenBit) {
        // Bits 13-11 alone decide, so the two bits above the instruction are ignored; an erased
        // word yields 7 and is no branch.
        const std::uint32_t kind = (word >> 11) & 0x7; // 100 CALL, 101 GOTO
        if (kind != 0x4 && kind != 0x5)
            return std::nullopt;
        return resolveFourteenBit(words, address, word & 0x7FF);
    }
    const std::uint32_t low = word & 0xFFF;
    if ((low >> 8) == 0x9) // CALL, 8-bit field
        return resolveTwelveBit(words, address, low & 0xFF);
    // Bits 11-9 equal to 5 cover both Ah and Bh in the top digit, since bit 8 belongs to the GOTO
    // field.
    if ((low >> 9) == 0x5) // GOTO, 9-bit field
        return resolveTwelveBit(words, address, low & 0x1FF);
    return std::nullopt;
}

std::string listingInstruction(std::uint32_t word, bool fourteenBit, std::uint32_t target,
                               ListingNumbers numbers, ListingLabels labels)
{
    LineText line;
    writeInstruction(line, word, fourteenBit, target, numbers, labels);
    return line.str();
}

std::string listSmallWords(std::span<const std::uint16_t> words, bool fourteenBit,
                           ListingNumbers numbers, ListingLabels labels)
{
    const std::size_t size = std::min(words.size(), kSmallImageWords);
    std::vector<bool> marked(kSmallImageWords, false);
    std::vector<std::uint32_t> targets(size, 0);
    // This pass must finish before any text is written, because a word may be the target of a
    // branch further down. Words that do not branch keep target 0.
    for (std::uint32_t address = 0; address < size; ++address) {
        if (const auto target = branchTarget(words, address, fourteenBit)) {
            targets[address] = *target;
            if (*target < kSmallImageWords)
                marked[*target] = true;
        }
    }

    std::string out;
    out.reserve(size * 24);
    const bool labelled = labels != ListingLabels::Addresses;
    // Label modes print addresses only at labels and after gaps, so the listing opens with its
    // starting address.
    if (labelled)
        out += "0000: \n";
    for (std::uint32_t address = 0; address < size; ++address) {
        const std::uint16_t word = words[address];
        if (word == kErasedWord)
            continue;
        // These words are data, not instructions, so they appear as raw values in each label mode.
        if (address >= 0x2000) { // configuration and ID words
            appendHex(out, address, 4);
            out += ": ";
            appendHex(out, word, 4);
            out += '\n';
            continue;
        }
        if (!labelled) {
            appendHex(out, address, 4);
            out += ": ";
            appendHex(out, word, 4);
            out += "  ";
        } else if (marked[address]) {
            // "L0005: " and "L0005  " are both seven characters wide, matching the blanks written
            // for unlabelled words, so the mnemonics line up.
            out += 'L';
            appendHex(out, address, 4);
            out += labels == ListingLabels::CLabel ? ": " : "  ";
        } else {
            out += "       ";
            // An unlabelled word after an erased one gets its address on a new line, since the
            // skipped words would otherwise leave the jump invisible; a labelled word already
            // shows its address. The test for 0 keeps the index from going below the array.
            if (address != 0 && words[address - 1] == kErasedWord) {
                out += '\n';
                appendHex(out, address, 4);
                out += ": ";
            }
        }
        LineText line;
        writeInstruction(line, word, fourteenBit, targets[address], numbers, labels);
        out.append(line.view());
        out += '\n';
    }
    return out;
}

std::string listPic18(const Pic18Image &image)
{
    std::string out;
    out.reserve((image.lastByteAddress / 2 + 1) * 24);
    // Shared by all calls in the loop, so words must be passed in ascending order without skipping
    // any; erased words are therefore listed too.
    Pic18PendingWord pending;
    for (std::uint32_t byteAddress = 0; byteAddress <= image.lastByteAddress; byteAddress += 2) {
        const std::uint32_t index = byteAddress / 2;
        // The last address and the array are separate fields of the image, so a word past the
        // array's end is read as erased.
        const std::uint16_t word = index < image.words.size() ? image.words[index] : kErasedWord;
        appendHex(out, byteAddress, 4);
        out += ' ';
        out += DisassemblePic18(word, index, DecoderFlags::None, pending);
        out += '\n';
    }
    return out;
}

std::string listDsPic(std::span<const std::uint32_t> words)
{
    std::string out;
    DsPicPendingWord pending;
    const std::size_t count = std::min(words.size(), kDsPicListedWords);
    for (std::uint32_t index = 0; index < count; ++index) {
        // Called even when it yields no text, so that the pending state sees each word in turn; an
        // empty result only suppresses the line. The number printed in front is the instruction
        // index, not a byte address.
        const std::string text = DisassembleDsPic(words[index], index, DecoderFlags::None, pending);
        if (text.empty())
            continue;
        appendHex(out, index, 4);
        out += ' ';
        out += text;
        out += '\n';
    }
    return out;
}

std::string disassemble(const ListingOptions &options, std::string_view input)
{
    // The 24- and 16-bit widths read the input as HEX whatever hexInput says, and do not use the
    // number and label options.
    switch (options.width) {
    case ListingWidth::Bits24: return listDsPic(readDsPicHex(input));
    case ListingWidth::Bits16: return listPic18(readPic18Hex(input));
    case ListingWidth::Bits12:
    case ListingWidth::Bits14: break;
    }
    const auto words = options.hexInput ? readSmallWordHex(input) : readSmallWordBinary(input);
    return listSmallWords(words, options.width == ListingWidth::Bits14, options.numbers,
                          options.labels);
}

Result<void> writeDisassembly(const ListingOptions &options, const std::string &inputFile,
                              const std::string &outputFile)
{
    // A failed read returns before the output is touched, so an existing listing stays as it was.
    auto input = readFileBytes(inputFile);
    if (!input)
        return input.error();
    return writeFileBytes(outputFile, disassemble(options, *input));
}

} // namespace qvx
