/*
 * Prints the symbol tables as text items, in up to three passes chosen by flag bits. The first two
 * walk the stored symbol ids upward from 24, and the third walks the macros. Items go through the
 * output writer, which handles wrapping and truncation.
 */
#include "watch/core/watchtables.h"

namespace qvx::watch {

namespace {

void item(OutputWriter &out, std::string_view text)
{
    out.WriteOutputItem(text);
    out.ItemLineBreak();
}

bool listedLocal(const SymbolEntry &e, SymbolId currentScope)
{
    if (e.scope == 0)
        return false;
    // A static local is held to the current scope, while an automatic one is listed whichever
    // function owns it.
    if (e.cls == kClassVariable)
        return currentScope == 0 || currentScope == e.scope;
    return e.cls == kClassAuto && e.location != kNoAddress;
}

} // namespace

void writeSymbolList(const WatchTables &tables, std::uint8_t flags, OutputWriter &out)
{
    const SymbolTable &symbols = tables.symbols;
    const NameTable &names = tables.names;
    if (flags & kListGlobals)
        for (SymbolId id = kFirstSymbolId; symbols.has(id); ++id) {
            const SymbolEntry &e = symbols.entry(id);
            if (e.cls == kClassVariable && e.scope == 0)
                item(out, names.nameText(e.nameId()));
        }
    // Both bits share one pass, so setting 2 and 4 together lists no local twice.
    if (flags & (kListLocalsOfScope | kListLocals))
        for (SymbolId id = kFirstSymbolId; symbols.has(id); ++id) {
            const SymbolEntry &e = symbols.entry(id);
            if (listedLocal(e, tables.currentScope))
                item(out, names.nameText(e.nameId()) + " (Local to " +
                              symbols.nameOf(e.scope, names) + ")");
        }
    if (flags & kListDefines)
        for (const DefineEntry &define : tables.defines.entries())
            item(out, "#define " + names.nameText(define.name) + "  " + define.body);
}

} // namespace qvx::watch
