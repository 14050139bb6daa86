// The compiler's statistics file (".sta") read into what its viewer shows: the ROM, RAM and
// stack usage lines, the per-file and per-function breakdowns, the program metrics and the
// segment usage. Sections are chosen by the first 8 characters of their heading lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvx {

struct StaFileRow {
    std::string Lines, Statements, Percent, Files;

    friend bool operator==(const StaFileRow &, const StaFileRow &) = default;
};

// Page, ROM, %, RAM, Volume, Diff, Functions.
using StaFunctionRow = std::array<std::string, 7>;

struct StaMetric {
    std::string Label, Value;

    friend bool operator==(const StaMetric &, const StaMetric &) = default;
};

// Segment, Used, Free.
using StaSegmentRow = std::array<std::string, 3>;

struct StaModel {
    std::array<std::string, 4> RomUsed;   // lblROMUsed1-4
    std::array<std::string, 2> RamUsed;   // lblRAMUsed1-2
    std::string StackUsed;                // lblStackUsed1
    std::vector<StaFileRow> Files;        // grdFiles below its heading row
    std::string FilesLinesTotal, FilesStatementsTotal;
    std::vector<StaFunctionRow> Functions;
    std::vector<StaMetric> Metrics;
    std::vector<StaSegmentRow> Segments;
    // "Error in file at line N." when the file could not be read; everything else is empty.
    std::string Error;

    friend bool operator==(const StaModel &, const StaModel &) = default;
};

StaModel ParseStaFile(std::string_view bytes);

} // namespace qvx
