#include "watch/cod/codtables.h"

namespace qvx::watch {

void CodTables::startLoad()
{
    header.fill(0);
    headerLength = 0;
    debuggerIoA = debuggerIoB = 0;
    for (ScopeTable &table : scopes)
        table.fill({});
    functions.clear();
    readComplete = false;
}

void CodTables::startReading()
{
    // The names of a previous file must not answer for file numbers this one leaves out.
    for (std::string &name : fileNames)
        name.clear();
    lastFileName = 0;
    listIndex.clear();
    sourceLines.clear();
    addressMapLength = 0;
}

SymbolId CodTables::scopeAt(std::uint32_t file, std::uint32_t line) const
{
    if (file > lastFileName)
        return 0;
    const ScopeTable &pairs = scopes[file];
    // The first pair k whose successor starts at or after the line (or is empty) holds it;
    // past the table every pair counts as empty.
    for (std::size_t k = 0; k < kScopePairs; ++k) {
        const std::uint16_t nextLine = k + 1 < kScopePairs ? pairs[k + 1].line : 0;
        if (nextLine == 0 || nextLine >= line)
            return pairs[k].function;
    }
    return 0; // not reached: the pair after the last is empty
}

} // namespace qvx::watch
