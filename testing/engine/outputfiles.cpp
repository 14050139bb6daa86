/*
 * Builds the contents of a compile's output files as strings and keeps the list of those files. An
 * OutputSet holds one entry per path in insertion order, and symbolFile walks that order to print
 * its list of outputs. The remaining builders are independent of each other and return mostly
 * fixed text with a few values filled in. Nothing here touches the disk; writing the strings out
 * is left to the caller.
 */
#include "testing/engine/outputfiles.h"

#include <algorithm>
#include <cstdio>

#include "common/engine/engine_abi.h"
#include "platform/textkit.h"

namespace qvx::testengine {
namespace {

// The symbol file's "Output Files:" lines carry the name from their 18th character on.
constexpr std::size_t kOutputNameColumn = 17;

std::string outputLine(const std::string &label, const std::string &path)
{
    std::string line = "    " + label + ":";
    // "    Errors:" is 11 characters and is padded to 17, so the path starts at the 18th. A label
    // too long for that still gets one space before its path.
    line.resize(std::max(line.size() + 1, kOutputNameColumn), ' ');
    return line + path;
}

// ":" count address type data checksum, the checksum making the record's bytes sum to 0.
std::string hexRecord(std::uint16_t address, std::uint8_t type,
                      const std::vector<std::uint8_t> &data)
{
    // The count is a single byte, so data must not exceed 255 bytes.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(data.size()),
                                       static_cast<std::uint8_t>(address >> 8),
                                       static_cast<std::uint8_t>(address & 0xFF), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    // Only the low byte of the negated sum is kept. For the data 8A 01 00 28 at address 0 the sum
    // is 0xB7, the checksum 0x49 and the record ":040000008A01002849".
    bytes.push_back(static_cast<std::uint8_t>(-sum));
    std::string record = ":";
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        record += digits;
    }
    return record;
}

} // namespace

// Replacing in place keeps the file's position in the list while its label, code and content all
// change. Paths are compared exactly, so two spellings of one path make two entries.
void OutputSet::add(const std::string &label, const std::string &path, std::uint8_t code,
                    std::string content)
{
    const auto same = std::find_if(m_files.begin(), m_files.end(),
                                   [&](const OutputFile &file) { return file.path == path; });
    if (same != m_files.end())
        *same = {label, path, code, std::move(content)};
    else
        m_files.push_back({label, path, code, std::move(content)});
}

// A path that was never added changes nothing. Since add keeps paths unique, content is moved from
// at most once.
void OutputSet::setContent(const std::string &path, std::string content)
{
    for (OutputFile &file : m_files) {
        if (file.path == path)
            file.content = std::move(content);
    }
}

std::uint8_t progressCodeOf(const std::string &extension)
{
    // The order is the mapping: the index is added to ENGINE_PROGRESS_SYM, so "lst" at index 3
    // gives that code plus 3. Extensions are matched without a dot.
    static const char *const kKinds[] = {"sym", "tre", "sta", "lst", "o",
                                         "$$$", "pjt", "map", "cod", "cof"};
    for (std::uint8_t i = 0; i < 10; ++i) {
        if (equalsIgnoringCase(extension, kKinds[i]))
            return static_cast<std::uint8_t>(ENGINE_PROGRESS_SYM + i);
    }
    return equalsIgnoringCase(extension, "hex") ? std::uint8_t(ENGINE_PROGRESS_OUTPUT)
                                                : std::uint8_t(ENGINE_PROGRESS_OUTPUT_OTHER);
}

std::string symbolFile(const SymbolFile &sym, const OutputSet &outputs)
{
    std::string text = "Project Files:\n";
    for (const std::string &file : sym.projectFiles)
        text += "    " + file + "\n";
    text += "\nOutput Files:\n";
    text += outputLine("Errors", outputs.errorFile()) + "\n";
    for (const OutputFile &file : outputs.files())
        text += outputLine(file.label, file.path) + "\n";
    text += "\nCompiler Settings:\n";
    text += "    Processor:      " + sym.device + "\n";
    text += std::string("    ICD Provisions: ") + (sym.debuggerProvisions ? "Yes" : "No") + "\n";
    // Indexed by debugFormat; format 0 has a null entry and so prints no debug line.
    static const char *const kDebugLines[] = {nullptr, "    Debug/COD:      Yes",
                                              "    Debug/MAP:      Yes", "    Debug/eCOD:     Yes",
                                              "    Debug/COFF:     Yes"};
    // The range test must come first, as it guards the array index.
    if (sym.debugFormat < 5 && kDebugLines[sym.debugFormat])
        text += std::string(kDebugLines[sym.debugFormat]) + "\n";
    return text + "\n";
}

// One data record, then the end record ":00000001FF", then the device comment.
std::string intelHexFile(const std::string &device)
{
    return hexRecord(0x0000, 0x00, {0x8A, 0x01, 0x00, 0x28}) + "\n" +
           hexRecord(0x0000, 0x01, {}) + "\n;" + device + "\n";
}

// The two words listed are those of intelHexFile, which stores them low byte first: 018A as 8A 01
// and 2800 as 00 28.
std::string listFile(const std::string &engineId, const std::string &version,
                     const std::string &device, const std::string &source)
{
    return "QVX test compiler engine " + engineId + " " + version + "\n" + "Source: " + source +
           "\nDevice: " + device + "\n\n0000:  018A  clrf 0x0A\n0001:  2800  goto 0x000\n";
}

// The statistics layout the IDE's viewer reads: usage lines, then sections chosen by their
// heading lines.
std::string statisticsFile(unsigned romPercent, unsigned ramPercent)
{
    const std::string rom = std::to_string(romPercent);
    const std::string ram = std::to_string(ramPercent);
    return "\nROM used:   2/2048 (" + rom + "%)\n"
           "            2/2048 (" + rom + "%) including unused fragments\n"
           "            1.0 Average locations per line\n"
           "            2.0 Average locations per statement\n\n"
           "RAM used:   0/128 (" + ram + "%) at main() level\n"
           "            0/128 (" + ram + "%) worst case\n\n"
           "Stack used: 0 locations\n\n"
           "Lines Stmts  %   Files\n"
           "----- ----- --- -----------------------\n"
           "    2     1 100 main.c\n"
           "    2     1 100\n\n"
           "Page ROM  %  RAM  Vol Diff Functions\n"
           "---- --- --- --- ---- ---- ----------------------\n"
           "   0    2 100   0  @main\n\n"
           "Program metrics:\n"
           "    Functions                1\n"
           "    Statements               1\n\n"
           " Segment     Used  Free\n"
           " ---------  ----  ----\n"
           " 0000-07FF     2  2046\n";
}

// The call-tree layout: box-drawing bytes of the OEM code page before each name.
std::string callTreeFile()
{
    // A hex escape takes in every hex digit that follows. "main" is left whole because 'm' is not
    // one; a name starting with a to f would need a split literal.
    return "\xC0\xC4main 0/2  Ram=0\n";
}

std::string objectFile(const std::string &base)
{
    return "QVX test object " + base + "\n";
}

} // namespace qvx::testengine
