// The bytes as the compiler's statistics file, call-tree file and COD file, read by the IDE's
// viewers and its COD dump. The dump must stay in proportion to the file, whatever its chain
// and ranges say.
#include <string>
#include <string_view>

#include "ide/documents/core/coddump.h"
#include "ide/documents/core/stafile.h"
#include "ide/documents/core/trefile.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzViewers(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const StaModel statistics = ParseStaFile(bytes);
    if (!statistics.Error.empty() && !statistics.Files.empty())
        oracleFailed("a statistics error left rows behind");
    const TreModel calls = ParseTreFile(bytes);
    if (!calls.Message.empty() && !calls.Roots.empty())
        oracleFailed("a call-tree message left nodes behind");
    const std::string dump = CodDumpText(bytes, {}, true);
    if (dump.size() > 64 * size + (1u << 20))
        oracleFailed("the COD dump grew out of proportion to the file");
    return 0;
}

} // namespace qvx::fuzz
