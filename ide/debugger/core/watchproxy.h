// The IDE's binding of the symbol and watch library: loaded by full path, thirteen exports bound
// by name with the types of the library's C header. The library keeps one set of tables and no
// locks, so its calls must not overlap; yet a watch call can reach the driver through the
// memory callback, the driver pumps messages, and a handler may start a second watch call. The
// proxy's methods mark a call as active and refuse one made while another runs.
#pragma once

#include <cstdint>
#include <string>

#include "common/abi/qvxwatch.h"
#include "platform/dynlib.h"

namespace qvx {

struct WatchEntries {
    decltype(&::QVXWATCH_LOAD_COD) QVXWATCH_LOAD_COD = nullptr;
    decltype(&::QVXWATCH_LOAD_COFF) QVXWATCH_LOAD_COFF = nullptr;
    decltype(&::QVXWATCH_GET_FILENAME) QVXWATCH_GET_FILENAME = nullptr;
    decltype(&::QVXWATCH_GET_SYMBOL_LIST) QVXWATCH_GET_SYMBOL_LIST = nullptr;
    decltype(&::QVXWATCH_EVALUATE) QVXWATCH_EVALUATE = nullptr;
    decltype(&::QVXWATCH_EVALUATE2) QVXWATCH_EVALUATE2 = nullptr;
    decltype(&::QVXWATCH_ADD_DEFINE) QVXWATCH_ADD_DEFINE = nullptr;
    decltype(&::QVXWATCH_INTERPRET_STACK) QVXWATCH_INTERPRET_STACK = nullptr;
    decltype(&::QVXWATCH_INTERPRET_STACK2) QVXWATCH_INTERPRET_STACK2 = nullptr;
    decltype(&::QVXWATCH_FIND_FUNCTION) QVXWATCH_FIND_FUNCTION = nullptr;
    decltype(&::QVXWATCH_DEBUGGER_IO) QVXWATCH_DEBUGGER_IO = nullptr;
    decltype(&::QVXWATCH_FIND_LINE) QVXWATCH_FIND_LINE = nullptr;
    decltype(&::QVXWATCH_GET_FUNCTION_ADDR) QVXWATCH_GET_FUNCTION_ADDR = nullptr;
};

// Each method calls its export with the same arguments and returns its result code. A call
// made while another is active returns 0 and leaves its text outputs empty.
class WatchProxy {
public:
    // std::runtime_error with the user's message when the file cannot be loaded or an export
    // is missing; the library is freed again then.
    explicit WatchProxy(const std::string &libraryName);
    WatchProxy(const WatchProxy &) = delete;
    WatchProxy &operator=(const WatchProxy &) = delete;

    const std::string &LibraryName() const { return m_libraryName; }
    // A watch call is on the stack.
    bool CallActive() const { return m_callActive; }

    std::uint16_t LoadCod(std::uint16_t version, const char *fileName);
    std::uint16_t LoadCoff(const char *fileName);
    std::uint16_t GetFilename(std::uint16_t index, char *dest);
    std::uint16_t GetSymbolList(std::uint16_t fileIndex, std::uint16_t line, std::uint8_t flags,
                                char *buffer, std::uint16_t size);
    std::uint16_t Evaluate(std::uint16_t fileIndex, std::uint16_t line, const char *expression,
                           char *buffer, std::uint16_t size, std::uint32_t flags,
                           std::uint8_t *ramImage, std::uint16_t ramSize);
    std::uint16_t Evaluate2(std::uint16_t fileIndex, std::uint16_t line, const char *expression,
                            char *buffer, std::uint16_t size, std::uint32_t flags,
                            TReadMemoryCallback readMemory, std::intptr_t context);
    std::uint16_t AddDefine(const char *name, const char *body, std::uint8_t *result);
    std::uint16_t InterpretStack(std::uint32_t pc, std::uint8_t count, const std::uint32_t *stack,
                                 char *buffer, std::uint16_t size, std::uint8_t *ramImage,
                                 std::uint16_t ramSize);
    std::uint16_t InterpretStack2(std::uint32_t pc, std::uint8_t count,
                                  const std::uint32_t *stack, char *buffer, std::uint16_t size,
                                  TReadMemoryCallback readMemory, std::intptr_t context);
    std::uint16_t FindFunction(std::uint32_t address, std::uint32_t *endAddress, char *name,
                               char *returnWatch);
    std::uint16_t DebuggerIo(std::uint32_t *a, std::uint32_t *b);
    std::uint16_t FindLine(std::uint8_t kind, std::uint32_t *fileIndex, std::uint32_t *line,
                           std::uint32_t *listLine, std::uint32_t *address, std::uint8_t *exact);
    std::uint16_t GetFunctionAddr(const char *name, std::uint32_t *address);

private:
    template <class Function>
    void bind(Function &entry, const char *name);
    // The export with these arguments while the call is marked active; refused (0) when a call
    // is active already, after emptying each text output.
    template <class Function, class... Args>
    std::uint16_t call(Function entry, std::initializer_list<char *> textOutputs, Args... args);

    std::string m_libraryName;
    DynamicLibrary m_library;
    WatchEntries m_entries;
    bool m_callActive = false;
};

} // namespace qvx
