// The COD line tables: source lines sorted by file and line, the file index, and the address map
// from code addresses to source lines and list-file lines, built when a COD load has read all its
// blocks. They answer FIND_LINE.
//
// The address map gives every address below its length (highest code address + 1) the values of
// the nearest address at or below it that has one. It keeps only the addresses that have a value
// and answers by a predecessor search, so its size follows the line records, not the address
// range: a PIC18 file with configuration data at 0x300000, or a high address word of 0xFFFF from
// a damaged file, costs no more than any other.
#pragma once

#include <cstdint>
#include <vector>

#include "watch/cod/codtables.h"

namespace qvx::watch {

// FIND_LINE's four values and Exact: kind 1 reads file and line, kind 2 listLine, kind 3
// address; the others are written.
struct LinePlace {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
    std::uint32_t listLine = 0;
    std::uint32_t address = 0;
    std::uint8_t exact = 0;
    bool operator==(const LinePlace &) const = default;
};

class LineTables {
public:
    // No lines: every lookup finds nothing.
    void clear();
    // The tables of a load's line records.
    void build(const CodTables &cod);

    // FIND_LINE on these tables: QVXWATCH_DONE, QVXWATCH_NOT_FOUND (with the kind's outputs
    // zeroed), or QVXWATCH_NOTHING_LOADED for a kind other than 1-3.
    std::uint16_t findLine(std::uint8_t kind, LinePlace &place) const;

    // The address map: its length, and the list line and source line (file, line; none when
    // no source line lies at or below) of an address below it.
    std::uint64_t mapLength() const { return m_mapLength; }
    std::uint32_t listLineAt(std::uint32_t address) const;
    const CodSourceLine *sourceLineAt(std::uint32_t address) const;

private:
    // An address that has a value of its own in the map.
    struct Mark {
        std::uint32_t address = 0;
        std::uint32_t value = 0;
    };
    // The records of one file number among the sorted source lines.
    struct FileRun {
        std::uint8_t file = 0;
        std::uint32_t first = 0; // index of its first record
        std::uint32_t end = 0;   // one past its last
    };

    static std::vector<Mark> lastPerAddress(std::vector<Mark> marks);
    static std::uint32_t valueAt(const std::vector<Mark> &marks, std::uint32_t address);
    bool byLine(LinePlace &place) const;
    bool byListLine(LinePlace &place) const;
    bool byAddress(LinePlace &place) const;

    std::vector<CodSourceLine> m_sourceLines; // by file, then line; equal keys in load order
    std::vector<FileRun> m_files;
    std::vector<std::uint32_t> m_listIndex; // per list line: its address or kNoCodeAddress
    std::uint32_t m_lastFileName = 0;
    std::vector<Mark> m_sourceMarks; // value: index + 1 of a source-line record
    std::vector<Mark> m_listMarks;   // value: list line
    std::uint64_t m_mapLength = 0;
};

} // namespace qvx::watch
