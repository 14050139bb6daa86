// The gputils programs as independent peers: gpasm builds fixture programs into Intel HEX,
// gpdasm lists what a HEX image holds. Programs are found on PATH and run without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qvx::gputils {

struct ToolOutput {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// Runs program (searched on PATH) with args, waits for it and collects both output streams.
Result<ToolOutput> runTool(const std::string &program, const std::vector<std::string> &args);

// gpasm -p processor source -o hexFile; the error holds gpasm's messages.
Result<void> assemble(const std::string &source, const std::string &processor,
                      const std::string &hexFile);

// One line of a gpdasm listing: "0004:  0064  clrwdt". The second word of a two-word
// instruction has an empty text.
struct ListingLine {
    std::uint32_t address = 0; // as gpdasm prints it: word address (14-bit), byte address (PIC18)
    std::uint32_t word = 0;
    std::string text;          // as printed, e.g. "movwf   0x80, 0x0"
};

// gpdasm -p processor hexFile, read line by line.
Result<std::vector<ListingLine>> disassemble(const std::string &hexFile,
                                             const std::string &processor);

// A listing line read from gpdasm's output; an error for any other line.
Result<ListingLine> parseListingLine(const std::string &line);

} // namespace qvx::gputils
