// The bytes as the compiler's extended symbol file (".esym"): the load, then completion lists
// and hints for the names and chains the file itself holds.
#include <string>
#include <vector>

#include "ide/documents/core/esym/esymfiledata.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzEsym(const std::uint8_t *data, std::size_t size)
{
    TesymFileData symbols;
    if (!symbols.LoadSymbolFile(scratchFile("fuzz.esym", data, size)))
        oracleFailed("a readable symbol file did not load");
    std::vector<CompletionItem> list;
    std::string hint;
    symbols.GetCompletionList(list, "", 0, 0, 1);
    symbols.GetCompletionList(list, "", 1, 4, 20);
    // The first few entries: each as a word, as the head of a member chain and of a pointer
    // chain, where the file says it is visible.
    std::size_t count = 0;
    for (const TlineData &entry : symbols.All()) {
        if (++count > 16)
            break;
        for (const std::string &text :
             {entry.Name, entry.Name + ".", entry.Name + "->", entry.Name + "[1].x."}) {
            symbols.GetCompletionList(list, text, entry.FileNo, 0, entry.Line);
            symbols.GetSymbolHint(text, 0, entry.FileNo, hint,
                                  TesymPosition{0, entry.Line});
        }
        for (const TesymMember &member : entry.Members)
            symbols.GetSymbolHint(entry.Name + "." + member.Name, 0, entry.FileNo, hint,
                                  TesymPosition{0, entry.Line});
    }
    return 0;
}

} // namespace qvx::fuzz
