// Intel HEX as the driver reads and writes it. The reader gives one record at a time with the
// upper address of the last type 4 record applied, reads the unit firmware's SWITCH_CODE
// comments, and in the 24-bit mode keeps three bytes of each four of a data record. The writer
// collects blocks and writes them as one record each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/hexrecord.h"
#include "driver/chips/memdata.h"

namespace qvx {

// Record types.
inline constexpr std::uint8_t kHexData = kHexDataRecord;
inline constexpr std::uint8_t kHexEndOfFile = kHexEndOfFileRecord;
inline constexpr std::uint8_t kHexExtendedLinearAddress = kHexLinearAddressRecord;

class THEXLoader {
public:
    THEXLoader();
    ~THEXLoader();
    THEXLoader(const THEXLoader &) = delete;
    THEXLoader &operator=(const THEXLoader &) = delete;

    // Opens a regular file for reading (closing the one open); false on any failure.
    bool Open(const std::string &FileName);

    // Reads the next record into Block: its address with the current page applied, its data
    // and its type as Kind. Type 4 records are taken in and passed over. Gives false, with
    // Block.Data empty, at the end record or the end of the file. A data record may come with
    // no data: callers skip it. Raises EICDException for a record that is not well formed or
    // fails its checksum, and for a SWITCH_CODE comment whose value is not hexadecimal.
    bool ReadRecord(bool ThreeByteWords, memdata &Block);

    // Values of the last ";" comments with the keys SWITCH_CODE_START and SWITCH_CODE_LENGTH.
    std::uint32_t SwitchCodeStart() const { return m_switchCodeStart; }
    std::uint32_t SwitchCodeLength() const { return m_switchCodeLength; }

    // The last line of the file when it is a comment that follows at least one other line,
    // with its ';' characters removed and trimmed; empty when there is none.
    static std::string ReadTrailerComment(const std::string &FileName);
    static bool HasTrailerComment(const std::string &FileName);

private:
    bool nextLine();
    std::optional<HexRecord> nextRecord(bool ThreeByteWords);
    void readComment(std::string_view comment);

    struct FileCloser {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::uint32_t m_switchCodeStart = 0;
    std::uint32_t m_switchCodeLength = 0;
    std::uint32_t m_extendedAddress = 0; // upper 16 bits of the address
    std::string m_line; // the line being read, with its line end
    std::size_t m_at = 0; // where the reading of m_line goes on
};

class THEXWriter {
public:
    // Keeps a copy of Block. A block holds 1 to 255 bytes within one 64 KB page.
    void Add(const memdata &Block) { m_blocks.push_back(Block); }
    void Clear() { m_blocks.clear(); }

    // Writes the blocks in the order added, each page change announced by a type 4 record
    // (and page 0 announced first when PageRecordFirst), then ":00000001FF" and, when Trailer
    // is not empty, CR LF and Trailer. The blocks are freed whatever happens. A block that
    // does not fit one record raises EICDException before the file is touched; a file that
    // cannot be written raises IoError.
    bool WriteFile(const std::string &FileName, const std::string &Trailer, bool PageRecordFirst);

private:
    std::vector<memdata> m_blocks;
};

} // namespace qvx
