/*
 * Loads a COD or COFF file into shared symbol tables and answers queries about file names,
 * symbols, expressions and call stacks from them. A load first sets the format byte, then replaces
 * the tables, and only a successful COD read sets m_codLoaded. Queries that produce text point the
 * one shared writer at the caller's buffer, and those that read the target first choose the one
 * shared memory source. Writer, memory source and current scope are members that outlive a call,
 * so an operation must set those it uses before the work starts, and calls on one instance must
 * not overlap.
 */
#include "watch/library/watchlibrary.h"

#include <algorithm>
#include <string>

#include "common/coff/bytesource.h"
#include "common/coff/coff_dump.h"
#include "common/inouterror.h"
#include "watch/cod/codloader.h"
#include "watch/expr/evaluator.h"
#include "watch/lines/stackframes.h"

namespace qvx::watch {

// One byte is kept back for the zero: a 300-character name keeps its first 255 characters, and
// src\a.c arrives as src/a.c. A null dest is skipped, so a caller may leave the name out.
void copyName(std::string_view name, char *dest)
{
    if (!dest)
        return;
    const std::size_t length = std::min<std::size_t>(name.size(), QVXWATCH_NAME_SIZE - 1);
    // Stored names may come from files written on Windows.
    std::replace_copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length), dest,
                      '\\', '/');
    dest[length] = '\0';
}

WatchLibrary::WatchLibrary() = default;
WatchLibrary::~WatchLibrary() = default;

bool WatchLibrary::coffLoaded() const
{
    return m_coffSide.loaded();
}

// Both COD loads call this before touching their source. If the file then cannot be opened, the
// format is already COD with m_codLoaded false, so the exports that go through byFormat report
// QVXWATCH_NOTHING_LOADED and do not answer from the previous file.
void WatchLibrary::startCodLoad()
{
    m_loadedFormat = kFormatCod;
    m_codLoaded = false;
    m_cod.startLoad();
    m_functions.clear();
    m_lines.clear();
    m_tables.symbols.reset();
    m_tables.resetSettings();
}

std::uint16_t WatchLibrary::loadCod(std::uint16_t version, const char *fileName)
{
    startCodLoad();
    std::unique_ptr<FileByteSource> file;
    // Only the opening is covered by this try: its I/O error code is turned into the export's
    // result. The reading reports through the result of readCod.
    try {
        file = std::make_unique<FileByteSource>(fileName ? fileName : "");
    } catch (const InOutError &error) {
        return ioErrorResult(error.errorCode());
    }
    return readCod(version, *file);
}

std::uint16_t WatchLibrary::loadCod(std::uint16_t version, const ByteSource &source)
{
    startCodLoad();
    return readCod(version, source);
}

std::uint16_t WatchLibrary::readCod(std::uint16_t version, const ByteSource &source)
{
    const std::uint16_t result = CodLoader(source, version, m_tables, m_cod).load();
    // The flag must follow the loader's result exactly, since byFormat relies on it.
    // finishCodTables runs after a failed read as well, to settle what the function and line
    // tables hold.
    m_codLoaded = result == QVXWATCH_DONE;
    finishCodTables();
    return result;
}

// The format switches before the load, so even after a failed one byFormat asks the COFF side and
// no longer reaches the COD tables. A null name is passed on as an empty one.
std::uint16_t WatchLibrary::loadCoff(const char *fileName)
{
    m_loadedFormat = kFormatCoff;
    // The load resets the shared symbol tables: the COD file's symbols are gone with them.
    m_codLoaded = false;
    return m_coffSide.load(fileName ? fileName : "", m_tables);
}

std::uint16_t WatchLibrary::loadCoff(const std::string &fileName,
                                     std::shared_ptr<const ByteSource> source)
{
    m_loadedFormat = kFormatCoff;
    m_codLoaded = false;
    // The shared pointer is taken by value and moved on, so this function keeps no reference to
    // the source after the load.
    return m_coffSide.load(fileName, std::move(source), m_tables);
}

std::uint16_t WatchLibrary::getFileName(std::uint16_t index, char *dest)
{
    return byFormat(
        [&]() -> std::uint16_t {
            // lastFileName is itself a valid index, hence the strict comparison: with lastFileName
            // 3, indexes 0 to 3 have names and 4 gives an empty name and QVXWATCH_NOT_FOUND.
            if (index > m_cod.lastFileName) {
                copyName("", dest);
                return QVXWATCH_NOT_FOUND;
            }
            copyName(m_cod.fileNames[index], dest);
            return QVXWATCH_DONE;
        },
        [&] { return coffFileName(index, dest); });
}

// Returns 0, meaning no scope, when the format is COFF but no COFF file is loaded. The COD branch
// makes no such check of its own; its callers have tested somethingLoaded() first.
SymbolId WatchLibrary::scopeAt(std::uint16_t fileIndex, std::uint16_t line) const
{
    if (m_loadedFormat == kFormatCoff)
        return coffLoaded() ? m_coffSide.scopeAt(fileIndex, line, m_tables.compare) : 0;
    return m_cod.scopeAt(fileIndex, line);
}

std::uint16_t WatchLibrary::getSymbolList(std::uint16_t fileIndex, std::uint16_t line,
                                          std::uint8_t flags, char *buffer, std::uint16_t size)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    m_writer.SetOutputBuffer(buffer, size, kListOutput.lineBreakAfterItem, kListOutput.wrapColumn);
    // The scope counts only when kListLocalsOfScope is set and kListLocals is clear; with both
    // set, or neither, currentScope is 0. It must be stored before writeSymbolList, which gets it
    // through m_tables.
    const bool scoped = (flags & (kListLocalsOfScope | kListLocals)) == kListLocalsOfScope;
    m_tables.currentScope = scoped ? scopeAt(fileIndex, line) : 0;
    writeSymbolList(m_tables, flags, m_writer);
    return m_writer.OutputTruncated() ? QVXWATCH_TRUNCATED : QVXWATCH_DONE;
}

// The load check comes first, so a refused call leaves the memory source as it was. evaluate2
// differs only in reading the target through a callback.
std::uint16_t WatchLibrary::evaluate(std::uint16_t fileIndex, std::uint16_t line,
                                     const char *expression, char *buffer, std::uint16_t size,
                                     std::uint32_t flags, std::uint8_t *ramImage,
                                     std::uint16_t ramSize)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    m_memory.SetRamImage(ramImage, ramSize);
    return evaluateInto(fileIndex, line, expression, buffer, size, flags);
}

std::uint16_t WatchLibrary::evaluate2(std::uint16_t fileIndex, std::uint16_t line,
                                      const char *expression, char *buffer, std::uint16_t size,
                                      std::uint32_t flags, TReadMemoryCallback readMemory,
                                      std::intptr_t context)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    m_memory.SetRamCallback(readMemory, context);
    return evaluateInto(fileIndex, line, expression, buffer, size, flags);
}

// Evaluate takes scope, memory and output from the objects passed to it, so all three must be set
// before the call. The result is QVXWATCH_DONE whatever text was written; truncation is not part
// of it.
std::uint16_t WatchLibrary::evaluateInto(std::uint16_t fileIndex, std::uint16_t line,
                                         const char *expression, char *buffer,
                                         std::uint16_t size, std::uint32_t flags)
{
    const OutputSetup setup = evaluateOutput(flags);
    m_writer.SetOutputBuffer(buffer, size, setup.lineBreakAfterItem, setup.wrapColumn);
    m_tables.currentScope = scopeAt(fileIndex, line);
    Evaluate(expression ? expression : "", m_tables, m_memory, m_writer);
    return QVXWATCH_DONE;
}

// The memory source is set before the format is looked at, because the COD and the COFF form are
// both called without one and share m_memory.
std::uint16_t WatchLibrary::interpretStack(std::uint32_t pc, std::uint8_t count,
                                           const std::uint32_t *stack, char *buffer,
                                           std::uint16_t size, std::uint8_t *ramImage,
                                           std::uint16_t ramSize)
{
    m_memory.SetRamImage(ramImage, ramSize);
    return byFormat([&] { return interpretCodStack(pc, count, stack, buffer, size); },
                    [&] { return coffStack(pc, count, stack, buffer, size); });
}

std::uint16_t WatchLibrary::interpretStack2(std::uint32_t pc, std::uint8_t count,
                                            const std::uint32_t *stack, char *buffer,
                                            std::uint16_t size, TReadMemoryCallback readMemory,
                                            std::intptr_t context)
{
    m_memory.SetRamCallback(readMemory, context);
    return byFormat([&] { return interpretCodStack(pc, count, stack, buffer, size); },
                    [&] { return coffStack(pc, count, stack, buffer, size); });
}

std::uint16_t WatchLibrary::interpretCodStack(std::uint32_t pc, std::uint8_t count,
                                              const std::uint32_t *stack, char *buffer,
                                              std::uint16_t size)
{
    m_writer.SetOutputBuffer(buffer, size, kStackOutput.lineBreakAfterItem,
                             kStackOutput.wrapColumn);
    writeCallStack(pc, count, stack, m_functions, m_tables, m_memory, m_writer);
    return m_writer.OutputTruncated() ? QVXWATCH_TRUNCATED : QVXWATCH_DONE;
}

// Builds one definition line from the two parts: F(x) with body x+1 becomes "F (x) x+1", and a
// plain N with body 5 becomes "N 5". Only the first parenthesis of the name gets a blank. A null
// name or body counts as empty.
std::uint16_t WatchLibrary::addDefine(const char *name, const char *body, std::uint8_t *result)
{
    if (!somethingLoaded())
        return QVXWATCH_NOTHING_LOADED;
    std::string line = name ? name : "";
    // A name F(x) becomes F (x): the blank separates the name from its parameters.
    if (const std::size_t paren = line.find('('); paren != std::string::npos)
        line.insert(paren, 1, ' ');
    line += ' ';
    line += body ? body : "";
    m_tables.Define(line);
    if (result)
        *result = 0;
    return QVXWATCH_DONE;
}

std::uint16_t WatchLibrary::debuggerIo(std::uint32_t *a, std::uint32_t *b) const
{
    if (a)
        *a = m_cod.debuggerIoA;
    if (b)
        *b = m_cod.debuggerIoB;
    return QVXWATCH_DONE;
}

} // namespace qvx::watch
