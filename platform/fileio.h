// Whole-file reads and writes. Text is bytes: files are read and written unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace qvx {

// What a read of a file from outside accepts.
struct ReadLimits {
    // A device, a pipe or a folder is refused before it is read: /dev/zero never ends and a
    // fifo waits for a writer.
    bool regularOnly = false;
    // A larger file is refused.
    std::size_t maxBytes = SIZE_MAX;
};

// The file's bytes; the error names the file and the system's reason or the limit it broke.
Result<std::string> readFileBytes(const std::string &fileName, const ReadLimits &limits = {});

// Replaces the file's content with bytes (creating it); the error names the file and reason.
Result<void> writeFileBytes(const std::string &fileName, std::string_view bytes);

} // namespace qvx
