// All library-wide state of qvxwatch.dll in one object: the loaded format, the COD and COFF
// loads, the symbol tables, the output writer, the memory source. Each export forwards to one
// operation here; the library holds one instance and tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/abi/qvxwatch.h"
#include "common/coff/bytesource.h"
#include "watch/cod/codtables.h"
#include "watch/coff/coffwatch.h"
#include "watch/core/memorysource.h"
#include "watch/core/outputwriter.h"
#include "watch/core/watchtables.h"
#include "watch/lines/functiontable.h"
#include "watch/lines/linetables.h"

namespace qvx::watch {

// The loaded-format byte: 1 means COFF, any other value COD.
inline constexpr std::uint8_t kFormatCod = 0;
inline constexpr std::uint8_t kFormatCoff = 1;


// Copies a file or function name into a caller's buffer of QVXWATCH_NAME_SIZE bytes: at most
// 255 characters and the zero, every "\" turned into "/".
void copyName(std::string_view name, char *dest);

class WatchLibrary {
public:
    WatchLibrary();
    ~WatchLibrary();
    WatchLibrary(const WatchLibrary &) = delete;
    WatchLibrary &operator=(const WatchLibrary &) = delete;

    std::uint16_t loadCod(std::uint16_t version, const char *fileName);
    std::uint16_t loadCoff(const char *fileName);
    // The loads reading a byte source in place of a named file (fuzzing, tests).
    std::uint16_t loadCod(std::uint16_t version, const ByteSource &source);
    std::uint16_t loadCoff(const std::string &fileName, std::shared_ptr<const ByteSource> source);
    std::uint16_t getFileName(std::uint16_t index, char *dest);
    std::uint16_t getSymbolList(std::uint16_t fileIndex, std::uint16_t line, std::uint8_t flags,
                                char *buffer, std::uint16_t size);
    std::uint16_t evaluate(std::uint16_t fileIndex, std::uint16_t line, const char *expression,
                           char *buffer, std::uint16_t size, std::uint32_t flags,
                           std::uint8_t *ramImage, std::uint16_t ramSize);
    std::uint16_t evaluate2(std::uint16_t fileIndex, std::uint16_t line, const char *expression,
                            char *buffer, std::uint16_t size, std::uint32_t flags,
                            TReadMemoryCallback readMemory, std::intptr_t context);
    std::uint16_t addDefine(const char *name, const char *body, std::uint8_t *result);
    std::uint16_t interpretStack(std::uint32_t pc, std::uint8_t count, const std::uint32_t *stack,
                                 char *buffer, std::uint16_t size, std::uint8_t *ramImage,
                                 std::uint16_t ramSize);
    std::uint16_t interpretStack2(std::uint32_t pc, std::uint8_t count,
                                  const std::uint32_t *stack, char *buffer, std::uint16_t size,
                                  TReadMemoryCallback readMemory, std::intptr_t context);
    std::uint16_t findFunction(std::uint32_t address, std::uint32_t *endAddress, char *name,
                               char *returnWatch);
    std::uint16_t debuggerIo(std::uint32_t *a, std::uint32_t *b) const;
    std::uint16_t findLine(std::uint8_t kind, std::uint32_t *fileIndex, std::uint32_t *line,
                           std::uint32_t *listLine, std::uint32_t *address, std::uint8_t *exact);
    std::uint16_t getFunctionAddr(const char *name, std::uint32_t *address);
    std::uint16_t getFunctionParameters(const char *name, char *buffer, std::uint16_t size);
    std::uint16_t getFunctionReturnType(std::uint32_t address);
    // GET_FUNCTION_RETURNTYPE's code for the function of an address (none outside them all).
    std::optional<std::uint8_t> returnTypeCodeAt(std::uint32_t address) const;

    // State, for the loaders to come and for tests.
    std::uint8_t loadedFormat() const { return m_loadedFormat; }
    bool codLoaded() const { return m_codLoaded; }
    bool coffLoaded() const;
    bool somethingLoaded() const { return m_codLoaded || coffLoaded(); }
    const WatchTables &tables() const { return m_tables; }
    const CodTables &cod() const { return m_cod; }
    const MemorySource &memory() const { return m_memory; }
    const FunctionTable &functionTable() const { return m_functions; }
    const LineTables &lineTables() const { return m_lines; }
    const CoffWatch &coffSide() const { return m_coffSide; }

private:
    // Exports that look at the loaded format first: the COFF form when it is COFF, else the COD
    // form, which needs a COD load.
    template <class Cod, class Coff>
    std::uint16_t byFormat(Cod &&cod, Coff &&coff)
    {
        if (m_loadedFormat == kFormatCoff)
            return coffLoaded() ? coff() : QVXWATCH_NOTHING_LOADED;
        return m_codLoaded ? cod() : QVXWATCH_NOTHING_LOADED;
    }
    // After a COD load: the function and line tables finished when the load read all its
    // blocks; otherwise the function entries as read and no lines.
    void finishCodTables();
    // What every COD load resets before the file opens; then the reading of the opened file.
    void startCodLoad();
    std::uint16_t readCod(std::uint16_t version, const ByteSource &source);
    // EVALUATE and EVALUATE2 once the memory source is in place.
    std::uint16_t evaluateInto(std::uint16_t fileIndex, std::uint16_t line,
                               const char *expression, char *buffer, std::uint16_t size,
                               std::uint32_t flags);
    // The COD call stack once the memory source is in place.
    std::uint16_t interpretCodStack(std::uint32_t pc, std::uint8_t count,
                                    const std::uint32_t *stack, char *buffer, std::uint16_t size);
    // The function whose locals are visible at (file, line), by the loaded format.
    SymbolId scopeAt(std::uint16_t fileIndex, std::uint16_t line) const;

    // The COFF forms of the by-format exports (cofflookups.cpp); each catches TCoffError.
    std::uint16_t coffFileName(std::uint16_t index, char *dest);
    std::uint16_t coffFindFunction(std::uint32_t address, std::uint32_t *endAddress, char *name,
                                   char *returnWatch);
    std::uint16_t coffFindLine(std::uint8_t kind, std::uint32_t *fileIndex, std::uint32_t *line,
                               std::uint32_t *listLine, std::uint32_t *address,
                               std::uint8_t *exact);
    std::uint16_t coffFunctionAddr(const char *name, std::uint32_t *address);
    std::uint16_t coffStack(std::uint32_t pc, std::uint8_t count, const std::uint32_t *stack,
                            char *buffer, std::uint16_t size);

    std::uint8_t m_loadedFormat = kFormatCod;
    bool m_codLoaded = false;
    CoffWatch m_coffSide;
    WatchTables m_tables;
    CodTables m_cod;
    // The COD function and line tables, finished after each COD load.
    FunctionTable m_functions;
    LineTables m_lines;
    OutputWriter m_writer;
    MemorySource m_memory;
};

} // namespace qvx::watch
