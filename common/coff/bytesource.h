// Where the COFF reader takes its bytes from: a file opened read-only in production, a block
// of memory in tests and fuzzing. Every read names its own offset, so a fresh read from the
// start of the same source needs no reopening.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qvx {

using FileOffset = std::uint64_t; // a byte position in a debug file

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The number of bytes the source holds.
    virtual FileOffset size() const = 0;
    // Reads up to into.size() bytes from offset; fewer only at the end of the source. A
    // failure of the file system throws InOutError.
    virtual std::size_t readAt(FileOffset offset, std::span<std::uint8_t> into) const = 0;
};

// A file opened read-only; the size is that of the open file.
class FileByteSource final : public ByteSource {
public:
    // Throws InOutError (with errno) when the file does not open.
    explicit FileByteSource(const std::string &fileName);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource &) = delete;
    FileByteSource &operator=(const FileByteSource &) = delete;

    FileOffset size() const override { return m_size; }
    std::size_t readAt(FileOffset offset, std::span<std::uint8_t> into) const override;

private:
    std::string m_fileName;
    int m_fd = -1;
    FileOffset m_size = 0;
};

// A block of memory the source owns.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    FileOffset size() const override { return m_bytes.size(); }
    std::size_t readAt(FileOffset offset, std::span<std::uint8_t> into) const override;

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace qvx
