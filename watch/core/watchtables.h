// The tables both loaders fill and the evaluator reads: type settings and the compare function,
// names, symbols, #defines, and the current scope.
#pragma once

#include <cstdint>
#include <string_view>

#include "watch/core/definetable.h"
#include "watch/core/nametable.h"
#include "watch/core/outputwriter.h"
#include "watch/core/symboltable.h"
#include "watch/core/typesettings.h"

namespace qvx::watch {

struct WatchTables {
    TypeSettings settings;
    CompareFunction compare;
    NameTable names;
    SymbolTable symbols;
    DefineTable defines;
    SymbolId currentScope = 0; // the function whose locals are visible; 0 none

    // Each load starts from the default settings and the case-sensitive compare function, so no
    // name is ever read without one.
    void resetSettings() { applySettings(TypeSettings{}); }
    // The settings of a loaded file; the case flag chooses the compare function.
    void applySettings(const TypeSettings &loaded)
    {
        settings = loaded;
        compare.SetCompareFunction(loaded.caseSensitive());
    }
    // The name and #define tables back to their state after a reset.
    void resetNames()
    {
        names.reset();
        defines.reset();
    }

    // Loaders: the name of the next symbol (dropped once the symbol table is full) ...
    void nameNextSymbol(std::string_view text)
    {
        if (!symbols.namingFull())
            symbols.nameNext(names.intern(text, compare));
    }
    // ... and a #define line.
    void Define(std::string_view line) { defines.Define(line, names, compare); }
};

// QVXWATCH_GET_SYMBOL_LIST's flags.
inline constexpr std::uint8_t kListGlobals = 1;
inline constexpr std::uint8_t kListLocalsOfScope = 2;
inline constexpr std::uint8_t kListLocals = 4;
inline constexpr std::uint8_t kListDefines = 8;

// The symbol list into the output, items in the order of the flags 1, 2/4, 8: global variables
// by name; locals (the static locals of the current scope, or of every function when there is
// none, and every automatic local with an address) as "name (Local to function)"; macros as
// "#define name  body". Each item is followed by the item line break.
void writeSymbolList(const WatchTables &tables, std::uint8_t flags, OutputWriter &out);

} // namespace qvx::watch
