// A watch library for the IDE's tests: its exports forward to the real library's core, so every
// answer is the real one, and it records what the IDE must not do (calls that overlap) with a
// call log and forced results for exact failures.
#include "platform/export.h"
// Puts recording around the watch exports: each one passes its own name and a lambda to watched(),
// which logs the call, notes nesting, and then either returns a forced code or runs the lambda on
// g_library. The FAKE_ controls work on g_fake alone and do not go through watched(), so reading
// or clearing the records leaves no trace in them. The macro stands ahead of qvxwatch.h because a
// header sees only what is defined before its inclusion.
#define QVXWATCH_API QVX_EXPORT
#include "common/abi/qvxwatch.h"

#include <map>
#include <string>
#include <vector>

#include "common/exportframe.h"
#include "testing/fakewatch/fakewatch.h"
#include "watch/library/watchlibrary.h"

namespace {

using qvx::watch::WatchLibrary;

// Everything the controls can read or reset. It is kept apart from the library so that one
// assignment clears the records and leaves loaded symbols alone.
struct FakeWatch {
    std::vector<std::string> running; // the calls on the stack, outermost first
    std::string log;
    std::string overlaps;
    // Holds at most one pending code for each export name. The transparent std::less<> lets find()
    // take a const char * without building a std::string.
    std::map<std::string, std::uint16_t, std::less<>> forced;
    // Backs the pointers that both text getters return, so a call to either getter replaces what
    // the other one handed out.
    std::string text;
};

WatchLibrary g_library;
FakeWatch g_fake;

// The order of the steps matters: log, overlap check, forced result, then the real call. If the
// memory callback of QVXWATCH_EVALUATE2 calls QVXWATCH_FIND_LINE, running holds the outer name and
// overlaps gains "QVXWATCH_FIND_LINE inside QVXWATCH_EVALUATE2".
template <class Body>
std::uint16_t watched(const char *name, Body &&body)
{
    return qvx::exportFrame(name, std::uint16_t(QVXWATCH_COD_FORMAT), [&]() -> std::uint16_t {
        FakeWatch &f = g_fake;
        f.log += std::string(name) + "\n";
        // Checked before the forced result, so a forced call that nests is still reported. Only
        // the innermost running call is named: with A running B and B calling C, the line is "C
        // inside B".
        if (!f.running.empty())
            f.overlaps += std::string(name) + " inside " + f.running.back() + "\n";
        if (const auto forced = f.forced.find(name); forced != f.forced.end()) {
            // Copied first, because erase() destroys the entry that holds it.
            const std::uint16_t code = forced->second;
            f.forced.erase(forced);
            return code;
        }
        // Pushed only once the forced branch is past, so that early return leaves nothing on the
        // stack to pop.
        f.running.emplace_back(name);
        // Pops on a normal return and on an exception alike. Nested calls have popped their own
        // names by then, so the last entry is this call's.
        struct Leave {
            ~Leave() { g_fake.running.pop_back(); }
        } leave;
        return body();
    });
}

} // namespace

extern "C" {

uint16_t QVXWATCH_LOAD_COD(uint16_t version, const char *fileName)
{
    return watched("QVXWATCH_LOAD_COD", [&] { return g_library.loadCod(version, fileName); });
}

uint16_t QVXWATCH_LOAD_COFF(const char *fileName)
{
    return watched("QVXWATCH_LOAD_COFF", [&] { return g_library.loadCoff(fileName); });
}

uint16_t QVXWATCH_GET_FILENAME(uint16_t index, char *dest)
{
    return watched("QVXWATCH_GET_FILENAME", [&] { return g_library.getFileName(index, dest); });
}

uint16_t QVXWATCH_GET_SYMBOL_LIST(uint16_t fileIndex, uint16_t line, uint8_t flags, char *buffer,
                                  uint16_t size)
{
    return watched("QVXWATCH_GET_SYMBOL_LIST", [&] {
        return g_library.getSymbolList(fileIndex, line, flags, buffer, size);
    });
}

uint16_t QVXWATCH_EVALUATE(uint16_t fileIndex, uint16_t line, const char *expression,
                           char *buffer, uint16_t size, uint32_t flags, uint8_t *ramImage,
                           uint16_t ramSize)
{
    return watched("QVXWATCH_EVALUATE", [&] {
        return g_library.evaluate(fileIndex, line, expression, buffer, size, flags, ramImage,
                                  ramSize);
    });
}

// The name stays on the running stack while readMemory is called back from the core, so an export
// called from that callback counts as an overlap.
uint16_t QVXWATCH_EVALUATE2(uint16_t fileIndex, uint16_t line, const char *expression,
                            char *buffer, uint16_t size, uint32_t flags,
                            TReadMemoryCallback readMemory, intptr_t context)
{
    return watched("QVXWATCH_EVALUATE2", [&] {
        return g_library.evaluate2(fileIndex, line, expression, buffer, size, flags, readMemory,
                                   context);
    });
}

uint16_t QVXWATCH_ADD_DEFINE(const char *name, const char *body, uint8_t *result)
{
    return watched("QVXWATCH_ADD_DEFINE", [&] { return g_library.addDefine(name, body, result); });
}

uint16_t QVXWATCH_INTERPRET_STACK(uint32_t pc, uint8_t count, const uint32_t *stack, char *buffer,
                                  uint16_t size, uint8_t *ramImage, uint16_t ramSize)
{
    return watched("QVXWATCH_INTERPRET_STACK", [&] {
        return g_library.interpretStack(pc, count, stack, buffer, size, ramImage, ramSize);
    });
}

uint16_t QVXWATCH_INTERPRET_STACK2(uint32_t pc, uint8_t count, const uint32_t *stack,
                                   char *buffer, uint16_t size, TReadMemoryCallback readMemory,
                                   intptr_t context)
{
    return watched("QVXWATCH_INTERPRET_STACK2", [&] {
        return g_library.interpretStack2(pc, count, stack, buffer, size, readMemory, context);
    });
}

uint16_t QVXWATCH_FIND_FUNCTION(uint32_t address, uint32_t *endAddress, char *name,
                                char *returnWatch)
{
    return watched("QVXWATCH_FIND_FUNCTION", [&] {
        return g_library.findFunction(address, endAddress, name, returnWatch);
    });
}

uint16_t QVXWATCH_DEBUGGER_IO(uint32_t *a, uint32_t *b)
{
    return watched("QVXWATCH_DEBUGGER_IO", [&] { return g_library.debuggerIo(a, b); });
}

uint16_t QVXWATCH_FIND_LINE(uint8_t kind, uint32_t *fileIndex, uint32_t *line, uint32_t *listLine,
                            uint32_t *address, uint8_t *exact)
{
    return watched("QVXWATCH_FIND_LINE", [&] {
        return g_library.findLine(kind, fileIndex, line, listLine, address, exact);
    });
}

#ifndef FAKE_WITHOUT_FUNCTION_ADDR
// A build that defines FAKE_WITHOUT_FUNCTION_ADDR has no such export, so a lookup of the name in
// that library fails.
uint16_t QVXWATCH_GET_FUNCTION_ADDR(const char *name, uint32_t *address)
{
    return watched("QVXWATCH_GET_FUNCTION_ADDR",
                   [&] { return g_library.getFunctionAddr(name, address); });
}
#endif

uint16_t QVXWATCH_GET_FUNCTION_PARAMETERS(const char *name, char *buffer, uint16_t size)
{
    return watched("QVXWATCH_GET_FUNCTION_PARAMETERS",
                   [&] { return g_library.getFunctionParameters(name, buffer, size); });
}

// The second argument is unnamed and does not reach the core; the answer depends on the address
// alone.
uint16_t QVXWATCH_GET_FUNCTION_RETURNTYPE(uint32_t address, uint32_t)
{
    return watched("QVXWATCH_GET_FUNCTION_RETURNTYPE",
                   [&] { return g_library.getFunctionReturnType(address); });
}

// Call it while no watched export is running: it empties the running stack, from which Leave later
// pops.
void FAKE_WATCH_RESET(void)
{
    g_fake = FakeWatch{};
}

const char *FAKE_WATCH_LOG(void)
{
    g_fake.text = g_fake.log;
    return g_fake.text.c_str();
}

const char *FAKE_WATCH_OVERLAPS(void)
{
    g_fake.text = g_fake.overlaps;
    return g_fake.text.c_str();
}

// The name must match the string the export gives to watched(); another name just waits until a
// reset. Forcing the same export twice before it is called keeps the second code. With 5 forced,
// the next call returns 5 and the one after it runs normally.
void FAKE_WATCH_FORCE_RESULT(const char *exportName, uint16_t code)
{
    g_fake.forced[exportName] = code;
}

} // extern "C"
