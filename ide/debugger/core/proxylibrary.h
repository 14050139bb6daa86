// What the driver and watch proxies share: loading a library by its full path.
#pragma once

#include <optional>
#include <string>

#include "platform/dynlib.h"

namespace qvx {

// The library at path, or nothing when the file is missing or does not load. An empty path
// gives nothing: dlopen would hand back the IDE itself.
std::optional<DynamicLibrary> loadProxyLibrary(const std::string &path);

// "The file \"path\"", the head of every proxy's failure message.
std::string fileInQuotes(const std::string &path);

} // namespace qvx
