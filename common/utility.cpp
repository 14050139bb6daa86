#include "common/utility.h"

#include <utility>

#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

std::string ExpandFileNameFrom(const std::string &Folder, const std::string &Name)
{
    if (hasDrivePart(Name))
        return Name;
    std::string built = withoutTrailingSlash(Folder.empty() ? currentFolder() : Folder);
    if (!hasDrivePart(built))
        built = withoutTrailingSlash(currentFolder() + built);
    if (built == "/")
        built.clear(); // the root's segments are none; '/' goes back in front of each
    for (const std::string_view segment : splitAt(Name, '/')) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!built.empty()) // at the root there is nothing left to remove
                built.erase(built.rfind('/'));
        } else {
            built += '/';
            built += segment;
        }
    }
    if (built.empty() || Name.ends_with('/') || Name.empty())
        built += '/';
    return built;
}

void SwapIntegers(std::int32_t &A, std::int32_t &B)
{
    std::swap(A, B);
}

} // namespace qvx
