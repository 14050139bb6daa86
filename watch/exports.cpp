// The 15 exports of qvxwatch.dll: each forwards to the library's one WatchLibrary inside a
// frame that lets no exception reach the caller.
#include "platform/export.h"
// Before anything includes the header, so that its declarations carry the export mark.
#define QVXWATCH_API QVX_EXPORT
#include "common/abi/qvxwatch.h"

#include <exception>
#include <string>

#include "common/exportframe.h"
#include "watch/library/watchlibrary.h"

namespace {

using qvx::exportFrame;
using qvx::watch::WatchLibrary;

// Freed (with the COFF object and every table) when the library is unloaded.
WatchLibrary g_library;

// A query that fails unexpectedly, and a COD load, report a format error; a COFF load its own.
constexpr std::uint16_t kQueryFailed = QVXWATCH_COD_FORMAT;
// Holds the same value as kQueryFailed; a change here alters the COD load alone, since the query
// exports use the other constant.
constexpr std::uint16_t kCodLoadFailed = QVXWATCH_COD_FORMAT;
// Passed by QVXWATCH_LOAD_COFF alone; with the COD code there, a caller that tells the two formats
// apart by the result would be misled.
constexpr std::uint16_t kCoffLoadFailed = QVXWATCH_COFF_FORMAT;

} // namespace

extern "C" {

// The result is what loadCod returns; kCodLoadFailed stands in when the call fails unexpectedly.
// The load goes to g_library, the object that the queries below ask too, so a load and its queries
// must reach the same loaded copy of the DLL.
uint16_t QVXWATCH_LOAD_COD(uint16_t version, const char *fileName)
{
    // The lambda captures the parameters by reference, so it must run before this export returns;
    // keeping it for later would leave references to dead variables.
    return exportFrame("QVXWATCH_LOAD_COD", kCodLoadFailed,
                       [&] { return g_library.loadCod(version, fileName); });
}

uint16_t QVXWATCH_LOAD_COFF(const char *fileName)
{
    return exportFrame("QVXWATCH_LOAD_COFF", kCoffLoadFailed,
                       [&] { return g_library.loadCoff(fileName); });
}

// No size comes with dest, so the caller must provide room for the longest name it may get.
uint16_t QVXWATCH_GET_FILENAME(uint16_t index, char *dest)
{
    return exportFrame("QVXWATCH_GET_FILENAME", kQueryFailed,
                       [&] { return g_library.getFileName(index, dest); });
}

// size is 16 bits wide, so a caller can announce at most 65535 bytes; 65536 would arrive as 0.
uint16_t QVXWATCH_GET_SYMBOL_LIST(uint16_t fileIndex, uint16_t line, uint8_t flags, char *buffer,
                                  uint16_t size)
{
    return exportFrame("QVXWATCH_GET_SYMBOL_LIST", kQueryFailed, [&] {
        return g_library.getSymbolList(fileIndex, line, flags, buffer, size);
    });
}

// Target memory comes as an image of ramSize bytes. ramImage is not const, so the signature does
// not promise the caller that its bytes stay as they were.
uint16_t QVXWATCH_EVALUATE(uint16_t fileIndex, uint16_t line, const char *expression,
                           char *buffer, uint16_t size, uint32_t flags, uint8_t *ramImage,
                           uint16_t ramSize)
{
    return exportFrame("QVXWATCH_EVALUATE", kQueryFailed, [&] {
        return g_library.evaluate(fileIndex, line, expression, buffer, size, flags, ramImage,
                                  ramSize);
    });
}

// Takes the same arguments as QVXWATCH_EVALUATE up to flags; a callback and its context then
// replace the image and its size.
uint16_t QVXWATCH_EVALUATE2(uint16_t fileIndex, uint16_t line, const char *expression,
                            char *buffer, uint16_t size, uint32_t flags,
                            TReadMemoryCallback readMemory, intptr_t context)
{
    return exportFrame("QVXWATCH_EVALUATE2", kQueryFailed, [&] {
        return g_library.evaluate2(fileIndex, line, expression, buffer, size, flags, readMemory,
                                   context);
    });
}

uint16_t QVXWATCH_ADD_DEFINE(const char *name, const char *body, uint8_t *result)
{
    return exportFrame("QVXWATCH_ADD_DEFINE", kQueryFailed,
                       [&] { return g_library.addDefine(name, body, result); });
}

// count is 8 bits wide, so one call covers at most 255 entries, and stack must hold at least count
// of them.
uint16_t QVXWATCH_INTERPRET_STACK(uint32_t pc, uint8_t count, const uint32_t *stack, char *buffer,
                                  uint16_t size, uint8_t *ramImage, uint16_t ramSize)
{
    return exportFrame("QVXWATCH_INTERPRET_STACK", kQueryFailed, [&] {
        return g_library.interpretStack(pc, count, stack, buffer, size, ramImage, ramSize);
    });
}

uint16_t QVXWATCH_INTERPRET_STACK2(uint32_t pc, uint8_t count, const uint32_t *stack,
                                   char *buffer, uint16_t size, TReadMemoryCallback readMemory,
                                   intptr_t context)
{
    return exportFrame("QVXWATCH_INTERPRET_STACK2", kQueryFailed, [&] {
        return g_library.interpretStack2(pc, count, stack, buffer, size, readMemory, context);
    });
}

uint16_t QVXWATCH_FIND_FUNCTION(uint32_t address, uint32_t *endAddress, char *name,
                                char *returnWatch)
{
    return exportFrame("QVXWATCH_FIND_FUNCTION", kQueryFailed, [&] {
        return g_library.findFunction(address, endAddress, name, returnWatch);
    });
}

uint16_t QVXWATCH_DEBUGGER_IO(uint32_t *a, uint32_t *b)
{
    return exportFrame("QVXWATCH_DEBUGGER_IO", kQueryFailed,
                       [&] { return g_library.debuggerIo(a, b); });
}

uint16_t QVXWATCH_FIND_LINE(uint8_t kind, uint32_t *fileIndex, uint32_t *line, uint32_t *listLine,
                            uint32_t *address, uint8_t *exact)
{
    return exportFrame("QVXWATCH_FIND_LINE", kQueryFailed, [&] {
        return g_library.findLine(kind, fileIndex, line, listLine, address, exact);
    });
}

uint16_t QVXWATCH_GET_FUNCTION_ADDR(const char *name, uint32_t *address)
{
    return exportFrame("QVXWATCH_GET_FUNCTION_ADDR", kQueryFailed,
                       [&] { return g_library.getFunctionAddr(name, address); });
}

uint16_t QVXWATCH_GET_FUNCTION_PARAMETERS(const char *name, char *buffer, uint16_t size)
{
    return exportFrame("QVXWATCH_GET_FUNCTION_PARAMETERS", kQueryFailed,
                       [&] { return g_library.getFunctionParameters(name, buffer, size); });
}

// The second parameter has no name and is not passed on, but it belongs to the signature that
// callers are built against. The type and the failure code share the one return value.
uint16_t QVXWATCH_GET_FUNCTION_RETURNTYPE(uint32_t address, uint32_t)
{
    return exportFrame("QVXWATCH_GET_FUNCTION_RETURNTYPE", kQueryFailed,
                       [&] { return g_library.getFunctionReturnType(address); });
}

} // extern "C"
