/*
 * Turns a program counter and saved stack words into text by looking up the function holding each
 * address and writing its name with its parameters' current values. Control runs from the stack
 * walk to one frame, then along that frame's chain of parents, one line per function. The output
 * writer is shared by every step, and its truncated state ends the loops early. Evaluation depends
 * on the current scope in the shared tables, which is switched for each parameter and put back.
 */
#include "watch/lines/stackframes.h"

#include "watch/expr/evaluator.h"

namespace qvx::watch {

namespace {

// Linear search in table order, so the first entry with the symbol wins; null ends the caller's
// parent walk.
const CodFunctionEntry *entryOfSymbol(const FunctionTable &functions, SymbolId id)
{
    for (const CodFunctionEntry &e : functions.entries())
        if (e.symbol == id)
            return &e;
    return nullptr;
}

// Restoring in the destructor keeps the caller's scope intact however the block is left.
class ScopeGuard {
public:
    ScopeGuard(WatchTables &tables, SymbolId scope) : m_tables(tables), m_saved(tables.currentScope)
    {
        tables.currentScope = scope;
    }
    ~ScopeGuard() { m_tables.currentScope = m_saved; }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    WatchTables &m_tables;
    SymbolId m_saved;
};

void writeFunctionLine(const CodFunctionEntry &e, WatchTables &tables, const MemorySource &memory,
                       OutputWriter &out)
{
    out.WriteOutputItem(tables.symbols.nameOf(e.symbol, tables.names) + "(");
    bool first = true;
    for (const SymbolId parameter : parametersOf(tables.symbols, e.symbol)) {
        // A truncated line ends here without its closing parenthesis.
        if (out.OutputTruncated())
            return;
        if (!first)
            out.WriteOutputItem(",");
        first = false;
        const ScopeGuard scope(tables, e.symbol);
        // No line breaks inside a frame: the frame is one line.
        out.WriteOutputItem(evaluateWatch(tables.symbols.nameOf(parameter, tables.names), tables,
                                          memory, {false, out.room()}));
    }
    out.WriteOutputItem(")");
}

} // namespace

void writeFrame(std::uint32_t address, const FunctionTable &functions, WatchTables &tables,
                const MemorySource &memory, OutputWriter &out)
{
    const CodFunctionEntry *e = functions.functionOf(address);
    if (!e) {
        out.WriteOutputItem(kOutsideAllFunctions);
        out.ItemLineBreak();
        return;
    }
    // A damaged file can make an entry its own parent, or parents a loop: no frame has more
    // parents than the table has entries.
    for (std::size_t parents = 0; e && !out.OutputTruncated(); ++parents) {
        writeFunctionLine(*e, tables, memory, out);
        // Tested before the parent flags, so an interrupt entry ends the frame even if it also has
        // a parent.
        if (e->relation & kRelationInterrupt) {
            out.WriteOutputItem(" Interrupt");
            out.ItemLineBreak();
            return;
        }
        out.ItemLineBreak();
        // With 3 entries in a loop, parents runs from 0 to 3, so at most 4 lines are written.
        if (!(e->relation & (kRelationNested | kRelationContinues)) ||
            parents >= functions.entries().size())
            return;
        e = entryOfSymbol(functions, static_cast<SymbolId>(e->relation & kRelationParent));
    }
}

void writeCallStack(std::uint32_t pc, std::uint8_t count, const std::uint32_t *stack,
                    const FunctionTable &functions, WatchTables &tables,
                    const MemorySource &memory, OutputWriter &out)
{
    writeFrame(pc, functions, tables, memory, out);
    if (!stack)
        return;
    // The index is signed so that a count of 0 starts at -1 and writes nothing.
    for (int i = count - 1; i >= 0 && !out.OutputTruncated(); --i)
        writeFrame(stack[i], functions, tables, memory, out);
}

} // namespace qvx::watch
