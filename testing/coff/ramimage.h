// What the fuzz targets and the benchmark hand the watch library in place of a debugger: a
// target RAM image behind the read-memory callback, and a sink for dumps whose text is not wanted.
#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

namespace qvx::test {

// Served one byte at a time; reads of more bytes or past the image fail.
struct RamImage {
    std::vector<std::uint8_t> bytes;

    std::intptr_t context() { return reinterpret_cast<std::intptr_t>(this); }
    static std::uint8_t read(std::intptr_t context, std::uint32_t address, std::uint16_t count,
                             std::uint8_t **data)
    {
        auto *image = reinterpret_cast<RamImage *>(context);
        if (count != 1 || address >= image->bytes.size())
            return 0;
        *data = &image->bytes[address];
        return 1;
    }
};

// A stream buffer that drops everything.
class NullStreamBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

} // namespace qvx::test
