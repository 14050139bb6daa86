// QVXWATCH_LOAD_COD's reading of a COD file: the directory chain with its line records,
// long-symbol names and the maker's debug-message records, into the watch tables and the COD
// tables. The caller has already reset what a load resets before the file opens.
#pragma once

#include <cstdint>
#include <span>

#include "common/abi/qvxwatch.h"
#include "common/coff/bytesource.h"
#include "watch/cod/codformat.h"
#include "watch/cod/codtables.h"
#include "watch/core/watchtables.h"

namespace qvx::watch {

// The result code of an input/output failure: the system's error number shifted left by 8.
std::uint16_t ioErrorResult(int errorNumber);

class CodLoader {
public:
    CodLoader(const ByteSource &file, std::uint16_t version, WatchTables &tables, CodTables &cod)
        : m_file(file), m_version(version), m_tables(tables), m_cod(cod)
    {
    }

    // Reads the file: the result of the last directory that reached the signature test, 0x8000
    // when none did, or an I/O error's result.
    std::uint16_t load();

private:
    enum class Ended { Normally, Early };

    Ended readDirectories();
    // One directory's line records, header, long-symbol names (directory 1) and messages;
    // false when a block could not be read in full.
    bool readDirectory(const cod::Block &directory, unsigned number);
    bool readBlock(std::uint32_t block, cod::Block &into) const;
    // Reads blocks first to last, handing each to each(number, block); false at a short read.
    template <class Each>
    bool eachBlock(std::uint32_t first, std::uint32_t last, Each &&each);
    void lineBlock(const cod::Block &block, bool firstBlock, unsigned directoryNumber,
                   std::uint32_t highWord);
    void lineRecord(std::span<const std::uint8_t> record, bool firstOfDirectory,
                    unsigned directoryNumber, std::uint32_t highWord);
    void decodeHeader(const cod::Block &block);
    void longSymbols(const cod::Block &block);
    void messages(const cod::Block &block);
    void makerRecord(std::uint16_t type, std::span<const std::uint8_t> data,
                     const cod::Block &block);
    void functionEntries(std::span<const std::uint8_t> data, std::size_t entrySize);
    std::uint16_t signatureResult() const;

    const ByteSource &m_file;
    std::uint16_t m_version;
    WatchTables &m_tables;
    CodTables &m_cod;
    std::uint32_t m_listCounter = 0;
    std::uint16_t m_result = QVXWATCH_COD_FORMAT;
};

} // namespace qvx::watch
