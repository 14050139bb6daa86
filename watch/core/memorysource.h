// Where the evaluator's target bytes come from: a RAM image the caller hands over, or the
// caller's reader with its context. Installing one clears the other.
#pragma once

#include <cstdint>

#include "common/abi/qvxwatch.h"

namespace qvx::watch {

class MemorySource {
public:
    void SetRamImage(std::uint8_t *image, std::uint16_t size)
    {
        *this = MemorySource();
        m_image = image;
        m_imageSize = size;
    }
    void SetRamCallback(TReadMemoryCallback reader, std::intptr_t context)
    {
        *this = MemorySource();
        m_reader = reader;
        m_context = context;
    }

    std::uint8_t *image() const { return m_image; }
    std::uint16_t imageSize() const { return m_imageSize; }
    TReadMemoryCallback reader() const { return m_reader; }
    std::intptr_t context() const { return m_context; }

private:
    std::uint8_t *m_image = nullptr;
    std::uint16_t m_imageSize = 0;
    TReadMemoryCallback m_reader = nullptr;
    std::intptr_t m_context = 0;
};

} // namespace qvx::watch
