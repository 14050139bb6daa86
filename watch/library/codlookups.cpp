// The exports that read the COD function and line tables.
#include <string>

#include "watch/library/watchlibrary.h"

namespace qvx::watch {

// Runs after each COD read whatever its result, so both tables are replaced together. A partial
// read still keeps its function entries, unsorted, which works because functionOf and named scan
// the whole table and don't depend on its order.
void WatchLibrary::finishCodTables()
{
    if (m_cod.readComplete) {
        m_lines.build(m_cod);
        m_functions.finish(m_cod.functions);
    } else {
        // Half a file's lines must not answer for it, nor a previous file's.
        m_lines.clear();
        m_functions.assign(m_cod.functions);
    }
}

// An address outside all functions is still answered: the name becomes "@cinit", *endAddress
// becomes 0 and no watch item is written. endAddress may be null when the caller does not want it.
std::uint16_t WatchLibrary::findFunction(std::uint32_t address, std::uint32_t *endAddress,
                                         char *name, char *returnWatchBuffer)
{
    return byFormat(
        [&]() -> std::uint16_t {
            const CodFunctionEntry *function = m_functions.functionOf(address);
            const std::string text =
                function ? m_tables.symbols.nameOf(function->symbol, m_tables.names) : "@cinit";
            copyName(text, name);
            if (endAddress)
                *endAddress = function ? function->last : 0;
            // The writer is set up even when no function was found, so that OutputTruncated()
            // below speaks of this call's buffer and not of an earlier one.
            m_writer.SetOutputBuffer(returnWatchBuffer, QVXWATCH_RETURN_WATCH_SIZE,
                                     kReturnWatchOutput.lineBreakAfterItem,
                                     kReturnWatchOutput.wrapColumn);
            if (function)
                m_writer.WriteOutputItem(returnWatch(m_tables.symbols, function->symbol));
            return m_writer.OutputTruncated() ? QVXWATCH_TRUNCATED : QVXWATCH_DONE;
        },
        [&] { return coffFindFunction(address, endAddress, name, returnWatchBuffer); });
}

std::uint16_t WatchLibrary::findLine(std::uint8_t kind, std::uint32_t *fileIndex,
                                     std::uint32_t *line, std::uint32_t *listLine,
                                     std::uint32_t *address, std::uint8_t *exact)
{
    return byFormat(
        [&]() -> std::uint16_t {
            if (kind < 1 || kind > 3)
                return QVXWATCH_NOTHING_LOADED;
            // A missing value cannot be read or written: nothing to find.
            if (!fileIndex || !line || !listLine || !address || !exact)
                return QVXWATCH_NOT_FOUND;
            // The lookup works on a copy filled by position, so this order must match the fields
            // of LinePlace. The copy is written back on failure too, because LineTables::findLine
            // has then zeroed the fields it could not answer.
            LinePlace place{*fileIndex, *line, *listLine, *address, *exact};
            const std::uint16_t result = m_lines.findLine(kind, place);
            *fileIndex = place.file;
            *line = place.line;
            *listLine = place.listLine;
            *address = place.address;
            *exact = place.exact;
            return result;
        },
        [&] { return coffFindLine(kind, fileIndex, line, listLine, address, exact); });
}

// An unknown name also returns QVXWATCH_DONE and leaves *address untouched, so a caller can tell
// only by the value it stored there beforehand.
std::uint16_t WatchLibrary::getFunctionAddr(const char *name, std::uint32_t *address)
{
    return byFormat(
        [&]() -> std::uint16_t {
            const CodFunctionEntry *function = m_functions.named(name ? name : "", m_tables);
            if (function && address)
                *address = function->first;
            return QVXWATCH_DONE;
        },
        [&] { return coffFunctionAddr(name, address); });
}

// The comma is part of each item: parameters a and b reach the writer as "a," and "b,". An unknown
// name writes no item and still returns QVXWATCH_DONE.
std::uint16_t WatchLibrary::getFunctionParameters(const char *name, char *buffer,
                                                  std::uint16_t size)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    m_writer.SetOutputBuffer(buffer, size, kListOutput.lineBreakAfterItem, kListOutput.wrapColumn);
    if (const CodFunctionEntry *function = m_functions.named(name ? name : "", m_tables))
        for (SymbolId parameter : parametersOf(m_tables.symbols, function->symbol))
            m_writer.WriteOutputItem(m_tables.symbols.nameOf(parameter, m_tables.names) + ",");
    return QVXWATCH_DONE;
}

// Keeps two cases apart: no function at the address gives nullopt, while a function whose return
// type has no code of its own gives 8.
std::optional<std::uint8_t> WatchLibrary::returnTypeCodeAt(std::uint32_t address) const
{
    const CodFunctionEntry *function = m_functions.functionOf(address);
    if (!function)
        return std::nullopt;
    return returnTypeCode(returnBaseType(m_tables.symbols, function->symbol));
}

std::uint16_t WatchLibrary::getFunctionReturnType(std::uint32_t address)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    // The code has no way out: the export's result is 1 and its second argument is not written.
    static_cast<void>(returnTypeCodeAt(address));
    return QVXWATCH_DONE;
}

} // namespace qvx::watch
