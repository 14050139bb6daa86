/*
 * The constructor loads the library and resolves every export before the object can be used, so
 * the public methods never test an entry for null. Those methods only forward: each hands its
 * entry, its text outputs and its arguments to call(), which uses the one flag m_callActive to
 * keep calls from nesting. The flag is shared by all exports, so an evaluation in progress also
 * blocks a line lookup.
 */
#include "ide/debugger/core/watchproxy.h"

#include <stdexcept>

#include "ide/debugger/core/proxylibrary.h"

namespace qvx {

WatchProxy::WatchProxy(const std::string &libraryName) : m_libraryName(libraryName)
{
    std::optional<DynamicLibrary> loaded = loadProxyLibrary(libraryName);
    // A missing file and one that does not load both come back as nothing and end in this message.
    if (!loaded)
        throw std::runtime_error("Couldn't load the watch library. " + fileInQuotes(libraryName) +
                                 " couldn't be found.");
    // The library moves into the member before any binding, because the bound pointers are valid
    // only while it stays loaded.
    m_library = std::move(*loaded);
    WatchEntries &e = m_entries;
    // A throw leaves m_library to free the library again.
    bind(e.QVXWATCH_LOAD_COD, "QVXWATCH_LOAD_COD");
    bind(e.QVXWATCH_LOAD_COFF, "QVXWATCH_LOAD_COFF");
    bind(e.QVXWATCH_GET_FILENAME, "QVXWATCH_GET_FILENAME");
    bind(e.QVXWATCH_GET_SYMBOL_LIST, "QVXWATCH_GET_SYMBOL_LIST");
    bind(e.QVXWATCH_EVALUATE, "QVXWATCH_EVALUATE");
    bind(e.QVXWATCH_EVALUATE2, "QVXWATCH_EVALUATE2");
    bind(e.QVXWATCH_ADD_DEFINE, "QVXWATCH_ADD_DEFINE");
    bind(e.QVXWATCH_INTERPRET_STACK, "QVXWATCH_INTERPRET_STACK");
    bind(e.QVXWATCH_INTERPRET_STACK2, "QVXWATCH_INTERPRET_STACK2");
    bind(e.QVXWATCH_FIND_FUNCTION, "QVXWATCH_FIND_FUNCTION");
    bind(e.QVXWATCH_DEBUGGER_IO, "QVXWATCH_DEBUGGER_IO");
    bind(e.QVXWATCH_FIND_LINE, "QVXWATCH_FIND_LINE");
    bind(e.QVXWATCH_GET_FUNCTION_ADDR, "QVXWATCH_GET_FUNCTION_ADDR");
}

// Function is deduced from the entry's declared type, so the compiler cannot check that the name
// fits the field; the two must be kept in step by hand. The first missing export ends
// construction.
template <class Function>
void WatchProxy::bind(Function &entry, const char *name)
{
    entry = m_library.function<Function>(name);
    if (!entry)
        throw std::runtime_error(fileInQuotes(m_libraryName) +
                                 " doesn't seem to be a valid watch library.");
}

// textOutputs lists the buffers to empty on refusal and is not passed to the library; args holds
// what the export receives, so a text buffer appears in both. Numeric outputs are not listed and
// stay as the caller left them when a call is refused.
template <class Function, class... Args>
std::uint16_t WatchProxy::call(Function entry, std::initializer_list<char *> textOutputs,
                               Args... args)
{
    // The flag is a plain bool that detects a nested call on the same stack, so all calls must
    // come from one thread.
    if (m_callActive) {
        // A caller that shows the buffer without looking at the result then gets an empty string,
        // not stale text.
        for (char *text : textOutputs)
            if (text)
                *text = '\0';
        return QVXWATCH_NOTHING_LOADED;
    }
    // The destructor clears the flag on every way out, an exception included; without that, one
    // failed call would block all later ones. The initializer sets the flag and binds the
    // reference to it in one step.
    struct Active {
        bool &flag;
        ~Active() { flag = false; }
    } active{m_callActive = true};
    return entry(args...);
}

std::uint16_t WatchProxy::LoadCod(std::uint16_t version, const char *fileName)
{
    return call(m_entries.QVXWATCH_LOAD_COD, {}, version, fileName);
}

std::uint16_t WatchProxy::LoadCoff(const char *fileName)
{
    return call(m_entries.QVXWATCH_LOAD_COFF, {}, fileName);
}

std::uint16_t WatchProxy::GetFilename(std::uint16_t index, char *dest)
{
    return call(m_entries.QVXWATCH_GET_FILENAME, {dest}, index, dest);
}

std::uint16_t WatchProxy::GetSymbolList(std::uint16_t fileIndex, std::uint16_t line,
                                        std::uint8_t flags, char *buffer, std::uint16_t size)
{
    // With size 0 there is no room even for the terminator, so null is listed and the refusal
    // leaves the buffer alone. The export still gets the real pointer and size.
    return call(m_entries.QVXWATCH_GET_SYMBOL_LIST, {size ? buffer : nullptr}, fileIndex, line,
                flags, buffer, size);
}

std::uint16_t WatchProxy::Evaluate(std::uint16_t fileIndex, std::uint16_t line,
                                   const char *expression, char *buffer, std::uint16_t size,
                                   std::uint32_t flags, std::uint8_t *ramImage,
                                   std::uint16_t ramSize)
{
    // This form reads values from the caller's RAM image, so it needs no memory callback.
    return call(m_entries.QVXWATCH_EVALUATE, {size ? buffer : nullptr}, fileIndex, line,
                expression, buffer, size, flags, ramImage, ramSize);
}

std::uint16_t WatchProxy::Evaluate2(std::uint16_t fileIndex, std::uint16_t line,
                                    const char *expression, char *buffer, std::uint16_t size,
                                    std::uint32_t flags, TReadMemoryCallback readMemory,
                                    std::intptr_t context)
{
    // The library may call readMemory before this returns, and whatever that sets off finds the
    // flag still set.
    return call(m_entries.QVXWATCH_EVALUATE2, {size ? buffer : nullptr}, fileIndex, line,
                expression, buffer, size, flags, readMemory, context);
}

std::uint16_t WatchProxy::AddDefine(const char *name, const char *body, std::uint8_t *result)
{
    // A refused call does not write result, so the return code must be checked first.
    return call(m_entries.QVXWATCH_ADD_DEFINE, {}, name, body, result);
}

std::uint16_t WatchProxy::InterpretStack(std::uint32_t pc, std::uint8_t count,
                                         const std::uint32_t *stack, char *buffer,
                                         std::uint16_t size, std::uint8_t *ramImage,
                                         std::uint16_t ramSize)
{
    return call(m_entries.QVXWATCH_INTERPRET_STACK, {size ? buffer : nullptr}, pc, count, stack,
                buffer, size, ramImage, ramSize);
}

std::uint16_t WatchProxy::InterpretStack2(std::uint32_t pc, std::uint8_t count,
                                          const std::uint32_t *stack, char *buffer,
                                          std::uint16_t size, TReadMemoryCallback readMemory,
                                          std::intptr_t context)
{
    return call(m_entries.QVXWATCH_INTERPRET_STACK2, {size ? buffer : nullptr}, pc, count,
                stack, buffer, size, readMemory, context);
}

std::uint16_t WatchProxy::FindFunction(std::uint32_t address, std::uint32_t *endAddress,
                                       char *name, char *returnWatch)
{
    // Both texts are emptied on refusal, and either may be null there; endAddress is left as it
    // was.
    return call(m_entries.QVXWATCH_FIND_FUNCTION, {name, returnWatch}, address, endAddress, name,
                returnWatch);
}

std::uint16_t WatchProxy::DebuggerIo(std::uint32_t *a, std::uint32_t *b)
{
    return call(m_entries.QVXWATCH_DEBUGGER_IO, {}, a, b);
}

std::uint16_t WatchProxy::FindLine(std::uint8_t kind, std::uint32_t *fileIndex,
                                   std::uint32_t *line, std::uint32_t *listLine,
                                   std::uint32_t *address, std::uint8_t *exact)
{
    // All outputs here are numbers, so after a 0 from a refused call they still hold the caller's
    // old values.
    return call(m_entries.QVXWATCH_FIND_LINE, {}, kind, fileIndex, line, listLine, address,
                exact);
}

std::uint16_t WatchProxy::GetFunctionAddr(const char *name, std::uint32_t *address)
{
    return call(m_entries.QVXWATCH_GET_FUNCTION_ADDR, {}, name, address);
}

} // namespace qvx
