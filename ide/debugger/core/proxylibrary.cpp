/*
 * Turns a library path into a loaded library or nothing, leaving the wording of the failure to the
 * caller.
 */
#include "ide/debugger/core/proxylibrary.h"

#include <filesystem>

namespace qvx {

std::optional<DynamicLibrary> loadProxyLibrary(const std::string &path)
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    Result<DynamicLibrary> loaded = DynamicLibrary::load(path);
    if (!loaded)
        return std::nullopt;
    return std::move(*loaded);
}

std::string fileInQuotes(const std::string &path)
{
    return "The file \"" + path + "\"";
}

} // namespace qvx
