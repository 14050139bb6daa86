// The bytes as the compiler's statistics file, call-tree file and COD file, read by the IDE's
// viewers and its COD dump, and as the listing file the dump joins with the line table. The
// dump must stay in proportion to the files, whatever the chain and ranges say.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/documents/core/cod/coddump.h"
#include "ide/documents/core/viewers/stafile.h"
#include "ide/documents/core/viewers/trefile.h"
#include "testing/coff/demo.h"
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
    // The dump joins each line entry with the next listing line: the same bytes as the listing
    // of themselves and of the demo COD file.
    const std::string listing = scratchFile("fuzz.lst", data, size);
    static const std::vector<std::uint8_t> demo = test::demo::demoCod();
    const std::string_view demoBytes(reinterpret_cast<const char *>(demo.data()), demo.size());
    for (const auto &[cod, listingFile] : {std::pair{bytes, std::string()},
                                           std::pair{bytes, listing},
                                           std::pair{demoBytes, listing}}) {
        const std::string dump = CodDumpText(cod, listingFile, true);
        if (dump.size() > 64 * cod.size() + size + (1u << 20))
            oracleFailed("the COD dump grew out of proportion to the file");
    }
    return 0;
}

} // namespace qvx::fuzz
