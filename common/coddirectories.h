// The walk along a COD file's chain of directory blocks and the reading of its long-symbol
// blocks, shared by the watch library's loader and the IDE's COD dump. How a block is read and
// what a directory yields stay with each caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/bytefields.h"
#include "common/codlayout.h"

namespace qvx {

// Why a walk along the directory chain stopped.
enum class CodChainEnd {
    Ends,       // a directory named no next block
    ComesBack,  // a next field named a directory already walked
    TooLong,    // the chain holds more directories than the caller allows
    Unreadable, // a directory block is not whole in the file
    Stopped,    // the caller's step asked to stop
};

struct CodChainStop {
    CodChainEnd end = CodChainEnd::Ends;
    codlayout::BlockNumber block = 0; // the block the walk did not take, when it names one
};

inline constexpr std::size_t kAnyDirectoryCount = 0x10000; // no chain is longer

// Walks the chain from block 0. read(number, block) fills a block and says whether it was
// whole; each(number, block) takes a directory and says whether the walk goes on. Each block
// is walked once, so a chain that loops ends.
template <class Read, class Each>
CodChainStop walkCodDirectories(Read &&read, Each &&each,
                                std::size_t maxDirectories = kAnyDirectoryCount)
{
    std::vector<bool> visited(kAnyDirectoryCount);
    std::size_t walked = 0;
    codlayout::Block directory{};
    for (codlayout::BlockNumber next = 0;;) {
        if (visited[next])
            return {CodChainEnd::ComesBack, next};
        visited[next] = true;
        if (walked == maxDirectories)
            return {CodChainEnd::TooLong, next};
        if (!read(next, directory))
            return {CodChainEnd::Unreadable, next};
        ++walked;
        if (!each(next, static_cast<const codlayout::Block &>(directory)))
            return {CodChainEnd::Stopped, next};
        next = readLe16(directory, codlayout::kNextDirectory);
        if (next == 0)
            return {CodChainEnd::Ends, 0};
    }
}

struct CodLongSymbol {
    std::string_view name;
    std::uint16_t type = 0;
    std::uint32_t value = 0;
};

// Calls each(symbol) for the entries of a long-symbol block, up to a length byte of 0 or an
// entry that would cross the block's end.
template <class Each>
void forEachCodLongSymbol(std::span<const std::uint8_t, codlayout::kBlockSize> block, Each &&each)
{
    for (std::size_t at = 0; at < codlayout::kBlockSize && block[at] != 0;) {
        const std::size_t length = block[at];
        if (at + length + codlayout::kLongSymbolExtra > codlayout::kBlockSize)
            return;
        each(CodLongSymbol{
            std::string_view(reinterpret_cast<const char *>(block.data()) + at + 1, length),
            readLe16(block, at + 1 + length), readBe32(block, at + 3 + length)});
        at += length + codlayout::kLongSymbolExtra;
    }
}

} // namespace qvx
