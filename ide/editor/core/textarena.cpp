/*
 * Cuts texts off the free end of the last block and starts a new block when one does not fit; the
 * old block's remainder then stays unused and is not part of m_used.
 */
#include "ide/editor/core/textarena.h"

#include <algorithm>

namespace qvx {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kMinGarbageToCompact = 256 * 1024;

} // namespace

char *TextArena::Allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < size)
        addBlock(std::max(kBlockSize, size));
    Block &block = m_blocks.back();
    char *at = block.bytes.get() + block.used;
    block.used += size;
    m_used += size;
    return at;
}

void TextArena::Reserve(std::size_t size)
{
    if (size == 0)
        return;
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < size)
        addBlock(size);
}

void TextArena::Reset()
{
    m_blocks.clear();
    m_used = 0;
    m_garbage = 0;
}

bool TextArena::WantsCompaction() const
{
    // With 600 KB stored, 280 KB of garbage passes the first test but not the second, as 320 KB
    // are live; 310 KB against 290 KB passes both.
    return m_garbage >= kMinGarbageToCompact && m_garbage > m_used - m_garbage;
}

void TextArena::addBlock(std::size_t size)
{
    Block block;
    block.bytes = std::make_unique_for_overwrite<char[]>(size);
    block.size = size;
    m_blocks.push_back(std::move(block));
}

} // namespace qvx
