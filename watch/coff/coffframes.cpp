/*
 * Writes a call stack as text, one line for each function that covers an address. For each address
 * the printer starts at the function found there and goes on to its parents for as long as the
 * extension entry marks the function as inlined or jumped to. Parameter values come from the watch
 * evaluator, run in the scope of the function being printed. The extension must be known to exist
 * before the printer is built, because its constructor dereferences it.
 */
#include "watch/coff/coffframes.h"

#include <cstdio>
#include <string>

#include "watch/expr/evaluator.h"
#include "watch/lines/functiontable.h"

namespace qvx::watch {

namespace {

class FramePrinter {
public:
    FramePrinter(const CoffWatch &coff, WatchTables &tables, const MemorySource &memory,
                 OutputWriter &out)
        : m_coff(coff), m_ext(*coff.coff().Extension()), m_tables(tables), m_memory(memory),
          m_out(out)
    {
    }

    void frameAt(std::uint32_t address)
    {
        const CoffFunctionInfo *function = m_coff.functionAt(address);
        if (!function) {
            char text[64];
            std::snprintf(text, sizeof text, "Code 0x%X is outside all functions",
                          static_cast<unsigned>(address));
            m_out.WriteOutputItem(text);
            m_out.ItemLineBreak();
            return;
        }
        // An entry that names itself, or a loop of parents, ends after every entry had a turn.
        std::size_t parentsLeft = m_ext.FunctionCount();
        // With 2 entries, one of which names itself, the counter runs 2, 1, 0 and the walk returns
        // after the third line.
        for (const CoffFunctionInfo *f = function; f;) {
            const CoffFunctionEntry *entry = printFrame(*f);
            if (!entry || (entry->f_type != F_INLINEDIN && entry->f_type != F_GOTOFROM) ||
                parentsLeft-- == 0)
                return;
            const CoffFunctionEntry &parent =
                m_ext.FunctionEntry(static_cast<std::ptrdiff_t>(entry->f_parentfn));
            // A parent symbol that has no stored function gives null, which ends the loop.
            f = m_coff.functionOfSymbol(parent.f_symndx);
        }
    }

private:
    // The one line of a function; its extension entry, when it has one, says what follows.
    const CoffFunctionEntry *printFrame(const CoffFunctionInfo &function)
    {
        const SymbolId proc = m_coff.procedureNamed(function.name, m_tables.compare);
        // A function without a procedure in the symbol tables gets no line, and the null result
        // also ends the walk to its parents.
        if (proc == 0)
            return nullptr;
        // The evaluator receives each parameter as a bare name, so this function must be the
        // current scope while the values are worked out.
        const SymbolId previous = m_tables.currentScope;
        m_tables.currentScope = proc;
        std::string text = function.name + "(";
        bool first = true;
        for (SymbolId parameter : parametersOf(m_tables.symbols, proc)) {
            if (!first)
                text += ',';
            first = false;
            text += evaluateWatch(m_tables.symbols.nameOf(parameter, m_tables.names), m_tables,
                                  m_memory);
        }
        text += ')';
        m_tables.currentScope = previous;

        const CoffFunctionEntry *entry = nullptr;
        for (const CoffFunctionEntry &e : m_ext.Functions())
            if (e.f_symndx == function.symbol) {
                entry = &e;
                break;
            }
        if (entry && entry->f_type == F_ISR)
            text += " Interrupt";
        m_out.WriteOutputItem(text);
        m_out.ItemLineBreak();
        return entry;
    }

    const CoffWatch &m_coff;
    const TCoffExt &m_ext;
    WatchTables &m_tables;
    const MemorySource &m_memory;
    OutputWriter &m_out;
};

} // namespace

std::uint16_t writeCoffStack(const CoffWatch &coff, WatchTables &tables,
                             const MemorySource &memory, OutputWriter &out, std::uint32_t pc,
                             std::uint8_t count, const std::uint32_t *stack)
{
    if (!coff.coff().HasExtension())
        return QVXWATCH_NO_EXTENSION;
    FramePrinter printer(coff, tables, memory, out);
    printer.frameAt(pc);
    // Without a stack array only the frame of pc is written.
    if (stack)
        for (std::size_t i = count; i-- > 0;)
            printer.frameAt(stack[i]);
    return out.OutputTruncated() ? QVXWATCH_TRUNCATED : QVXWATCH_DONE;
}

} // namespace qvx::watch
