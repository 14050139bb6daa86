// The bytes as a qvxc build list (BUILD=): its units, and the file read with the up-to-date
// checks of each unit.
#include <string>
#include <string_view>

#include "cli/core/buildlist.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzBuildList(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::size_t units = BuildUnits(text).size();
    if (units > size / 2 + 1)
        oracleFailed("more units than the list has lines");
    const BuildLists lists = ReadBuildFile(scratchFile("build.txt", data, size));
    if (!lists.error.empty() || lists.allUnits.size() != units || lists.linkList.size() != units)
        oracleFailed("the build file does not name the units of its text");
    if (lists.toCompile.size() > units)
        oracleFailed("more units to compile than the list names");
    return 0;
}

} // namespace qvx::fuzz
