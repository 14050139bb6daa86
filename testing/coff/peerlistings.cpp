/*
 * Turns three kinds of text into plain maps and records. The two listing readers run their tool
 * through run, walk its output line by line and keep one variable for the table they are in, since
 * the meaning of a row depends on the heading above it. Each else-if chain takes the first test
 * that fits, so the order of the tests matters. The HEX reader starts no tool and parses the text
 * it is handed. Numbers go through stoul, which throws on text without digits.
 */
#include "testing/coff/peerlistings.h"

#include <cctype>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "testing/gputils/gputils.h"

namespace qvx::test {

namespace {

// args must not be empty: the error names its last element, which both callers make the file. No
// result and a non-zero exit code both throw, so a failed listing is not parsed.
std::string run(const std::string &tool, const std::vector<std::string> &args)
{
    const auto result = gputils::runTool(tool, args);
    if (!result || result->exitCode != 0)
        throw std::runtime_error(tool + " failed on " + args.back());
    return result->out;
}

unsigned hexNumber(const std::string &text)
{
    return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

} // namespace

std::map<std::uint32_t, std::uint8_t> intelHexImage(const std::string &text)
{
    std::map<std::uint32_t, std::uint8_t> image;
    std::istringstream in(text);
    std::string line;
    std::uint32_t base = 0;
    while (std::getline(in, line)) {
        // A colon and ten hex digits (count, address, type, checksum) make the shortest record;
        // other lines are passed over. The checksum is not verified.
        if (line.size() < 11 || line[0] != ':')
            continue;
        // Byte i starts at character 1 + 2 * i, so byte 4, the first data byte, is at character 9.
        auto byteAt = [&](std::size_t i) {
            return static_cast<std::uint8_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
        };
        const unsigned count = byteAt(0);
        const std::uint32_t address = static_cast<std::uint32_t>(byteAt(1) << 8 | byteAt(2));
        const unsigned type = byteAt(3);
        // The cast comes before the shift by 16 because an int would overflow from 0x8000 up. Data
        // bytes 00 30 give base 0x300000, which holds until the next type 4 record.
        if (type == 4)
            base = static_cast<std::uint32_t>(byteAt(4) << 8 | byteAt(5)) << 16;
        if (type == 0)
            for (unsigned i = 0; i < count; ++i)
                image[base + address + i] = byteAt(4 + i);
    }
    return image;
}

GpvoListing gpvoListing(const std::string &file)
{
    GpvoListing listing;
    std::istringstream in(run("gpvo", {file}));
    std::string line;
    enum { None, Lines, Symbols } part = None;
    while (std::getline(in, line)) {
        if (line.starts_with("Section Header")) {
            listing.sections.emplace_back();
            part = None;
        } else if (line.starts_with("Name ") && !listing.sections.empty() && part == None) {
            // Read only outside a table, so a table row beginning with Name cannot rename the
            // section.
            std::istringstream(line.substr(5)) >> listing.sections.back().name;
        } else if (line.starts_with("Line     Address")) {
            part = Lines;
        } else if (line.starts_with("Symbol Table")) {
            part = Symbols;
        } else if (part == Lines && !line.empty()) {
            std::istringstream row(line);
            std::string number, address;
            row >> number >> address;
            // The row belongs to the section opened last, so a Section Header must have come
            // before. Base 0 takes the base from the prefix: 0x1F gives 31.
            listing.sections.back().lines.emplace_back(std::stoul(number),
                                                       std::stoul(address, nullptr, 0));
        } else if (part == Lines) {
            part = None;
        } else if (part == Symbols && line.size() > 5 &&
                   std::isdigit(static_cast<unsigned char>(line[0])) && line[4] == ' ') {
            std::istringstream row(line);
            std::string index, name;
            row >> index >> name;
            // Base 10 reads an index 0012 as 12, not as octal; a repeated index replaces the
            // earlier name.
            listing.symbols[static_cast<unsigned>(std::stoul(index))] = name;
        }
    }
    return listing;
}

GpvcListing gpvcListing(const std::string &file)
{
    static const std::regex directory(R"(^Directory block:\s+([0-9a-fA-F]+))");
    static const std::regex highWord(R"(^1b7 - High word of 64k address:\s+([0-9a-fA-F]+))");
    static const std::regex next(R"(^1b9 - Next directory block:\s+([0-9a-fA-F]+))");
    static const std::regex longSymbol(R"(^(\S+) = ([0-9a-fA-F]+), type = )");
    // The leading number is skipped; the groups are the source line in decimal, then address and
    // flags in hex.
    static const std::regex lineRecord(R"(^\s+\d+\s+(\d+)\s+([0-9a-fA-F]{6})\s+([0-9a-fA-F]+) )");
    static const std::regex message(R"(^\s+([0-9a-fA-F]+)    (.)  (.*)$)");
    static const std::regex processor(R"(^1c6 - Processor:\s+(\S+))");
    static const std::regex codeRow(R"(^([0-9a-fA-F]{6}):((\s+[0-9a-fA-F]{4})+)\s*$)");

    GpvcListing listing;
    std::istringstream in(run("gpvc", {"-a", file}));
    std::string line;
    enum { None, Code, ShortSymbols, LongSymbols, Files, Lines, Messages } part = None;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, directory)) {
            listing.directories.push_back({hexNumber(m[1]), 0, 0});
        } else if (std::regex_search(line, m, highWord) && !listing.directories.empty()) {
            listing.directories.back().highWord = hexNumber(m[1]);
        } else if (std::regex_search(line, m, next) && !listing.directories.empty()) {
            listing.directories.back().next = hexNumber(m[1]);
        } else if (std::regex_search(line, m, processor) && listing.processor.empty()) {
            listing.processor = m[1];
        } else if (line.starts_with("Formatted Code Dump:")) {
            part = Code;
        } else if (part == Code && std::regex_search(line, m, codeRow)) {
            // Group 2 spans all the words of the row, while group 3 holds only the last one, so
            // group 2 is split again here.
            GpvcListing::CodeRow row{hexNumber(m[1]), {}};
            std::istringstream words(m[2].str());
            for (std::string word; words >> word;)
                row.words.push_back(static_cast<std::uint16_t>(hexNumber(word)));
            listing.code.push_back(std::move(row));
        } else if (line.starts_with("Symbol Table Information:")) {
            part = ShortSymbols;
        } else if (part == ShortSymbols && std::regex_search(line, m, longSymbol)) {
            listing.shortSymbols.emplace_back(m[1], hexNumber(m[2]));
        } else if (line.starts_with("Long Symbol Table Information:")) {
            part = LongSymbols;
        } else if (line.starts_with("Source File Information:")) {
            part = Files;
        } else if (line.starts_with("Line Number Information:")) {
            part = Lines;
        } else if (line.starts_with("Debug Message area:")) {
            part = Messages;
        } else if (part == LongSymbols && std::regex_search(line, m, longSymbol)) {
            listing.longSymbols.emplace_back(m[1], hexNumber(m[2]));
        } else if (part == Files && !line.empty() && !line.starts_with("---")) {
            listing.fileNames.push_back(line);
        } else if (part == Lines && std::regex_search(line, m, lineRecord)) {
            listing.lines.push_back({static_cast<unsigned>(std::stoul(m[1])), hexNumber(m[2]),
                                     hexNumber(m[3])});
        } else if (part == Messages && std::regex_search(line, m, message) &&
                   !line.starts_with(" --------")) {
            listing.messages.push_back({hexNumber(m[1]), m[2].str()[0], m[3]});
        } else if (part == Messages && !listing.messages.empty()) {
            // Must stay behind the heading tests, as it takes whatever they leave, blank lines
            // included, once a first message has been read.
            listing.messages.back().text += "\n" + line; // a message holding a line feed
        } else if (line.empty() && part != Lines && part != Messages && part != Code) {
            part = None;
        }
    }
    return listing;
}

} // namespace qvx::test
