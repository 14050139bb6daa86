// Whole-file reads and writes. Text is bytes: files are read and written unchanged.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace qvx {

// The file's bytes; the error names the file and the system's reason.
Result<std::string> readFileBytes(const std::string &fileName);

// Replaces the file's content with bytes (creating it); the error names the file and reason.
Result<void> writeFileBytes(const std::string &fileName, std::string_view bytes);

} // namespace qvx
