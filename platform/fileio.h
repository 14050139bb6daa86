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

// Replaces the file's content with bytes (creating it) as replaceFileContent does, synced to
// the disk; the error names the file and reason.
Result<void> writeFileBytes(const std::string &fileName, std::string_view bytes);

enum class FileSync { No, Yes };

// Replaces the file's content with bytes. They go to a new file in the same folder, which is
// renamed over the target, so that a write failing part-way (a full disk, an I/O error) leaves
// the old content whole. The target keeps its mode and owner; a symbolic link stays a link and
// the file it names is replaced. A file with other hard links, or one in a folder we may not
// add to, is rewritten in place after its space is reserved. A new file gets newFileMode less
// the umask. Only a regular file that this user may write is replaced. Throws IoError.
void replaceFileContent(const std::string &fileName, std::string_view bytes,
                        unsigned newFileMode, FileSync sync);

} // namespace qvx
