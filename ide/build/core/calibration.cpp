/*
 * Turns the factory calibration words in a chip's HEX image into #rom lines for a C include file.
 * CalibrationIncludeText chooses the layout from the device name, has ReadProgramWords fill a word
 * table from the HEX lines, and hands the result to one of two text builders, which share romLine
 * for the directive. CalibrationDeviceNames is a separate path that filters the device database.
 * No state is kept between calls.
 */
#include "ide/build/core/calibration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/picfloat.h"
#include "common/zk_chipr.h"
#include "common/hexline.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::uint8_t kRetlwHighByte = 0x34;
// Four words to a line, so Pic14000CalibrationText reads 20 words in all.
constexpr int kPic14000Lines = 5;
constexpr int kSignificantDigits = 8;

const char *const kPic14000Names[] = {"Kref", "Kbg", "Ktherm", "Ktc"};

std::string romLine(WordAddress address, std::span<const ProgramMemoryWord> words)
{
    std::string line = "#rom 0x" + hexText(address, 4) + "={";
    for (std::size_t i = 0; i < words.size(); ++i)
        line += (i ? ",0x" : "0x") + hexText(words[i], 4);
    return line + "}";
}

} // namespace

std::vector<ProgramMemoryWord> ReadProgramWords(std::string_view hexText, WordAddress Start,
                                          WordAddress End)
{
    // An End below Start gives an empty table, and the range check below then rejects each word,
    // so nothing is indexed.
    std::vector<ProgramMemoryWord> table(End >= Start ? End - Start + 1 : 0, 0);
    bool swapped = false;
    ForEachHexLine(hexText, [&](const HexLine &line) {
        if (!line.colon)
            return;
        // HEX lines count bytes and the table counts words: byte address 0x1F80 is word 0xFC0.
        const WordAddress first = line.address / 2;
        // A last byte without a partner is dropped, and an empty line never enters the loop.
        for (std::size_t k = 0; k + 1 < line.data.size(); k += 2) {
            const WordAddress word = first + static_cast<WordAddress>(k / 2);
            // The range is tested first because the table index is valid only inside it. A stored
            // zero counts as not yet filled, so a later line may still set it.
            if (word < Start || word > End || table[word - Start] != 0)
                continue;
            const std::uint8_t firstByte = line.data[k];
            const std::uint8_t secondByte = line.data[k + 1];
            // Only the word at Start can switch the order, and the switch lasts for the rest of
            // the image. Bytes 0x28 0x34 there become 0x3428. Words stored earlier keep the order
            // they were read in.
            if (word == Start && secondByte == kRetlwHighByte)
                swapped = true;
            table[word - Start] = swapped ? static_cast<ProgramMemoryWord>(secondByte << 8 | firstByte)
                                          : static_cast<ProgramMemoryWord>(firstByte << 8 | secondByte);
        }
    });
    return table;
}

std::string PicFloatScientific(std::uint32_t Value)
{
    const double value = PicFloatToIeee(Value);
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Every single has a short exact decimal expansion; printing far past it leaves the
    // digits kept below untouched by the printer's own rounding.
    char exact[160];
    // The sign is taken off here and put back below, so the text starts with its digit and the cut
    // by position holds.
    std::snprintf(exact, sizeof exact, "%.120e", std::fabs(value));
    const std::string_view digits(exact);
    const std::size_t e = digits.find('e');
    const int exponent = std::atoi(exact + e + 1);
    std::string text(1, value < 0 ? '-' : ' ');
    text += digits.substr(0, 2 + (kSignificantDigits - 1)); // "d." and seven digits
    char tail[16];
    // For -0.15625 the digits are "1.5625000" and the exponent is -1, which gives
    // "-1.5625000E-01".
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
}

std::string Pic14000CalibrationText(std::span<const ProgramMemoryWord> Words)
{
    std::string text;
    for (int i = 0; i < kPic14000Lines; ++i) {
        const auto w = Words.subspan(static_cast<std::size_t>(4 * i), 4);
        text += romLine(kPic14000CalFirst + static_cast<WordAddress>(4 * i), w);
        // Each of the first four lines spreads one float over four words, a byte in each: 0x3481,
        // 0x3402, 0x3403, 0x3404 make 0x04030281.
        if (i < 4) {
            // The low bytes in memory order, exponent first: the PIC float's own layout.
            const std::uint32_t value = (w[0] & 0xFFu) | (w[1] & 0xFFu) << 8 |
                                        (w[2] & 0xFFu) << 16 | (w[3] & 0xFFu) << 24;
            text += std::string(" // ") + kPic14000Names[i] + "=" + PicFloatScientific(value);
        } else {
            // The fifth line starts at 0xFD0; its words 0xFD0 and 0xFD2 are shown whole and in
            // decimal.
            text += " // Fosc=" + std::to_string(w[0]) + ", Twdt=" + std::to_string(w[2]);
        }
        text += '\n';
    }
    return text;
}

std::string OscCalibrationText(WordAddress Address, ProgramMemoryWord Word)
{
    const ProgramMemoryWord word[] = {Word};
    return romLine(Address, word) + "\n";
}

bool IsPic14000(std::string_view DeviceName)
{
    return DeviceName.find("14000") != std::string_view::npos;
}

bool HasCalibrationData(const DeviceRecord &Record)
{
    return Record.oscCal() != 0 || IsPic14000(Record.name());
}

std::vector<std::string> CalibrationDeviceNames(CompilerSet Compilers)
{
    std::vector<std::string> names;
    ForEachDevice(
        [&names](const DeviceRecord &record) {
            std::string name = record.name();
            // The device lists leave out names that do not begin with a letter.
            if (!name.empty() && name.front() > '@' && HasCalibrationData(record))
                names.push_back(std::move(name));
            return true;
        },
        Compilers);
    return names;
}

std::string CalibrationIncludeText(std::string_view hexText, std::string_view DeviceName,
                                   std::uint32_t ProgramWords)
{
    if (IsPic14000(DeviceName))
        return Pic14000CalibrationText(
            ReadProgramWords(hexText, kPic14000CalFirst, kPic14000CalLast));
    // The last program address; the size's low 16 bits count, as the word addresses of a
    // 16-bit HEX address field do.
    const WordAddress last = static_cast<std::uint16_t>((ProgramWords & 0xFFFF) - 1);
    // A size of 0x400 reads word 0x3FF, and 0x10000 wraps to 0xFFFF. Start equals End, so the
    // table has exactly one entry and front() is valid; an image without that word yields 0.
    return OscCalibrationText(last, ReadProgramWords(hexText, last, last).front());
}

} // namespace qvx
