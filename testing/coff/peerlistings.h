// What gputils' gpvo lists of a COFF file and gpvc of a COD file, read into plain records, so
// that tests compare the reader and the writers with an independent tool; and the bytes an
// Intel HEX file (gplink's, the demo's) places.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qvx::test {

struct GpvoListing {
    struct Section {
        std::string name;
        std::vector<std::pair<unsigned, unsigned>> lines; // (line, address)
    };
    std::vector<Section> sections;
    std::map<unsigned, std::string> symbols; // index as gpvo prints it (from 1) -> name
};

struct GpvcListing {
    struct Directory {
        unsigned block = 0;
        unsigned highWord = 0;
        unsigned next = 0;
    };
    struct Line {
        unsigned sourceLine = 0;
        std::uint32_t address = 0; // high word included
        unsigned flags = 0;
        friend bool operator==(const Line &, const Line &) = default;
        friend std::ostream &operator<<(std::ostream &out, const Line &line)
        {
            return out << "{line " << line.sourceLine << ", address 0x" << std::hex
                       << line.address << ", flags 0x" << line.flags << std::dec << "}";
        }
    };
    struct Message {
        std::uint32_t address = 0; // gpvc's address: bytes 0-3, of which it shows the low part
        char command = 0;
        std::string text; // from the data length byte on, as gpvc prints it
    };
    // A row of the formatted code dump: its address as gpvc shows it (a word address for the
    // 12- and 14-bit parts, a byte address for PIC18) and its eight words.
    struct CodeRow {
        std::uint32_t address = 0;
        std::vector<std::uint16_t> words;
    };
    std::vector<Directory> directories;
    std::string processor; // of the first directory
    std::vector<CodeRow> code;
    std::vector<std::pair<std::string, unsigned>> shortSymbols; // (name, value)
    std::vector<std::pair<std::string, unsigned>> longSymbols;  // (name, value)
    std::vector<std::string> fileNames;
    std::vector<Line> lines;
    std::vector<Message> messages;
};

// The byte at each address of the data records (extended linear addresses honoured).
std::map<std::uint32_t, std::uint8_t> intelHexImage(const std::string &text);

// Runs gpvo or gpvc -a (found on PATH) on file; std::runtime_error when the tool fails.
GpvoListing gpvoListing(const std::string &file);
GpvcListing gpvcListing(const std::string &file);

} // namespace qvx::test
