// The engine binding: one compiler engine library loaded at a time, its three entry points
// bound by name, and its state recorded in the compiler table. The IDE and qvxc use the same
// binding (qvxc over entries 0-5).
#pragma once

#include <string>

#include "common/engine/compilertable.h"
#include "common/engine/engine_abi.h"
#include "platform/dynlib.h"

namespace qvx {

class EngineBinding {
public:
    // dllDir: the folder of the engine libraries, ending in '/'.
    EngineBinding(CompilerTable &table, std::string dllDir);
    EngineBinding(const EngineBinding &) = delete;
    EngineBinding &operator=(const EngineBinding &) = delete;

    // Makes the engine of entry index the loaded one. Asking for the loaded index binds again
    // and reads the version without loading; otherwise the loaded library is freed first. The
    // entry's Status then says whether the engine may be used (2), or why not (Status 1 with
    // Code and Message). An index outside 0-25 changes nothing.
    void LoadCompilerDll(int index);

    // Start-up: Id, Description and Listed of entries 0-5, then each engine loaded in turn.
    // Each load frees the one before, so only entry 5's engine stays loaded (when it loaded).
    void FillCompilerTable();

    // The library path of an entry: the library folder + Id + ".dll".
    std::string libraryPath(int index) const;

    int loadedIndex() const { return m_loadedIndex; }
    bool engineLoaded() const { return m_loadedIndex != kNoEngineIndex; }

    // The bound entry points; null when no engine is loaded.
    GET_DLL_VERSION_PROC getDllVersion() const { return m_getDllVersion; }
    COMPILE_PROC compile() const { return m_compile; }
    GET_VERSION32_PROC getVersion32() const { return m_getVersion32; }

    // The cancel request GET_DLL_VERSION (0, 0); nothing when no engine is loaded.
    void sendCancelRequest() const;

    // Frees the loaded library; afterwards no engine is loaded.
    void unload();

    const std::string &dllDir() const { return m_dllDir; }
    // The folder of later loads; a loaded engine stays loaded.
    void setDllDir(std::string dllDir) { m_dllDir = std::move(dllDir); }

private:
    void bindAndReadVersion(tsoftware_information &entry);
    bool bind();
    void readVersion(tsoftware_information &entry);
    void markNotUsable(tsoftware_information &entry, std::uint8_t code, std::string message);

    CompilerTable &m_table;
    std::string m_dllDir;
    DynamicLibrary m_library;
    int m_loadedIndex = kNoEngineIndex;
    GET_DLL_VERSION_PROC m_getDllVersion = nullptr;
    COMPILE_PROC m_compile = nullptr;
    GET_VERSION32_PROC m_getVersion32 = nullptr;
};

} // namespace qvx
