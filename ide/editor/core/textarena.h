// Line texts packed one after another in large blocks, so that a line costs its bytes plus a
// small header in the store's index instead of a heap block of its own. Texts are never moved
// while stored; a replaced or removed text becomes garbage until the owner compacts.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace qvx {

class TextArena {
public:
    // Room for size bytes at a stable address; nullptr for size 0.
    char *Allocate(std::size_t size);
    // Makes the next size bytes of allocations fit into one block (a whole file, say).
    void Reserve(std::size_t size);
    // A stored text of size bytes is no longer used.
    void Release(std::size_t size) { m_garbage += size; }
    void Reset();

    std::size_t Garbage() const { return m_garbage; }
    std::size_t Used() const { return m_used; } // stored bytes, garbage included
    // True when the garbage outweighs the live text and is worth the copy.
    bool WantsCompaction() const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    void addBlock(std::size_t size);

    std::vector<Block> m_blocks; // the last one takes new texts
    std::size_t m_used = 0;
    std::size_t m_garbage = 0;
};

} // namespace qvx
