// The COFF side of the watch library: a COFF debug file read into memory with the tables its
// queries use (source files, functions, lines, list lines, address maps, procedures), and the
// load that also fills the evaluator's tables from the symbol table appended to the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/coff/coff_dump.h"
#include "watch/core/watchtables.h"
#include "watch/lines/linetables.h"

namespace qvx::watch {

// A function of the COFF file with its code range (inclusive), known once its .ef is found.
struct CoffFunctionInfo {
    std::uint32_t symbol = 0; // index of the function symbol
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// A procedure of the embedded table: its symbol id and name.
struct TQvxProc {
    SymbolId id = 0;
    std::string name;
};

// One line entry of a section, by position.
struct CoffLineRef {
    std::uint32_t section = 0;
    std::uint32_t entry = 0;
};

// A code address with what stands there; the section and entry index in fields of their own,
// so files with many sections keep their lines apart.
struct CoffLineAt {
    std::uint32_t address = 0;
    CoffLineRef line;
};
struct CoffListLineAt {
    std::uint32_t address = 0;
    std::uint32_t index = 0; // in the sorted list lines
};

class CoffWatch {
public:
    // Frees the previous load, reads the file and builds every table; the evaluator's tables are
    // reset and filled once the file reads. Returns 1, 0x9000 for a malformed file, or the
    // system error number shifted left by 8; on failure nothing stays loaded.
    std::uint16_t load(const std::string &fileName, WatchTables &tables);
    // The same, reading source in place of the file system; fileName is what messages call it.
    std::uint16_t load(const std::string &fileName, std::shared_ptr<const ByteSource> source,
                       WatchTables &tables);
    void clear();
    bool loaded() const { return TCoffBase::IsLoaded(m_coff.get()); }
    const TCoff &coff() const { return *m_coff; }

    const std::vector<std::string> &fileNames() const { return m_fileNames; }
    const std::vector<std::uint32_t> &fileSymbols() const { return m_fileSymbols; }
    const std::vector<CoffFunctionInfo> &functions() const { return m_functions; }
    const std::vector<TQvxProc> &procedures() const { return m_procs; }

    // The first function (in function-list order) whose range holds address.
    const CoffFunctionInfo *functionAt(std::uint32_t address) const;
    // The first function of that name under the loaded compare function.
    const CoffFunctionInfo *functionNamed(std::string_view name, const CompareFunction &compare) const;
    // The function of a function symbol index; none when it has no .ef.
    const CoffFunctionInfo *functionOfSymbol(std::uint32_t symbol) const;
    // The procedure of that name; 0 when none.
    SymbolId procedureNamed(std::string_view name, const CompareFunction &compare) const;
    // The procedure whose locals are visible at (file index, line); 0 none.
    SymbolId scopeAt(std::uint32_t fileIndex, std::uint32_t line, const CompareFunction &compare) const;
    // QVXWATCH_FIND_LINE's kinds 1-3: 1 with place filled in, else 4.
    std::uint16_t findLine(std::uint8_t kind, LinePlace &place) const;

private:
    void readEmbeddedTable(const ByteSource &source, FileOffset at, WatchTables &tables);
    void buildFiles();
    void buildFunctions();
    void buildDefines(WatchTables &tables);
    void buildLines();
    void buildListLines();

    const CoffLineNumber &lineEntry(CoffLineRef ref) const;
    // Index in the line list of (file symbol, line), exact or the last below; -1 none.
    std::ptrdiff_t searchLines(std::uint32_t fileSymbol, std::uint32_t line, bool &found) const;
    // The line entry at an address: exact, or the last one below.
    std::optional<CoffLineRef> sourceLineAt(std::uint32_t address, bool &exact) const;
    // The list line at an address: exact, or the next one above.
    std::optional<std::uint32_t> listLineAt(std::uint32_t address, bool &exact) const;
    std::optional<std::uint32_t> fileIndexOf(std::uint32_t fileSymbol) const;

    std::unique_ptr<TCoff> m_coff;
    std::vector<std::string> m_fileNames;
    std::vector<std::uint32_t> m_fileSymbols;
    std::vector<CoffFunctionInfo> m_functions;
    std::vector<TQvxProc> m_procs;
    std::vector<CoffLineRef> m_lineList;
    std::vector<CoffLineAt> m_lineMap;
    std::vector<CoffListLineAt> m_listLineMap;
};

} // namespace qvx::watch
